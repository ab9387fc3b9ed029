/*
 * Binds NetworkView to its type name in the engine's component registry.
 */
#include "net/NetComponents.h"

#include "engine/Serialization.h"
#include "net/NetworkView.h"

namespace net {

void RegisterNetComponents() { engine::ComponentRegistry::Register<NetworkView>(NetworkView::kTypeName); }

}  // namespace net
