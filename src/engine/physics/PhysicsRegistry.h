#pragma once
// Makes the physics and navigation components describable in scenes and templates:
// "SphereCollider", "BoxCollider", "CapsuleCollider", "CharacterController", "Rigidbody",
// "NavMeshSurface" and "NavRegion". The program's boot calls it once.

namespace engine {

void RegisterPhysicsComponents();

}  // namespace engine
