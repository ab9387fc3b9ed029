/*
 * Gives PlayerAbs its fallback behaviour: asking for an id throws std::logic_error, while
 * placement forwards to transform().
 */
#include "core/util/BaseClasses.h"

#include "engine/Transform.h"

#include <stdexcept>

namespace core {

int PlayerAbs::Id() const {
    throw std::logic_error("PlayerAbs::Id is not implemented");
}

engine::Transform& PlayerAbs::Placement() const {
    return transform();
}

}  // namespace core
