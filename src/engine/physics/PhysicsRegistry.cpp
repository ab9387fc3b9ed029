/*
 * Ties component types to the names they are registered under, through ComponentRegistry's static
 * interface.
 */
#include "engine/physics/PhysicsRegistry.h"

#include "engine/Serialization.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsComponents() {
    // Each name is a literal of its own, so renaming a class leaves it as it was, while editing
    // the string changes what the type is registered as.
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<CharacterController>("CharacterController");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<NavMeshSurface>("NavMeshSurface");
    ComponentRegistry::Register<NavRegion>("NavRegion");
}

}  // namespace engine
