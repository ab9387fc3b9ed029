#pragma once
// Registers the networking layer's component types with the scene builder, so scenes and
// templates can name them ("NetworkView"). The program calls it once at boot.

namespace net {

void RegisterNetComponents();

}  // namespace net
