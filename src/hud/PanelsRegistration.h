#pragma once
// Puts the HUD's panels in place: their component types, the joining window among the
// lobby's windows (and the launcher's hooks pointed at it), and the kill banner's view in
// every battle scene that has a "Canvas" but no banner of its own. Call once after the
// engine exists and after the lobby has registered its windows.

namespace hud {

void RegisterPanels();

// Binds the kill banner, unless it is bound to a view that still exists, to one built from
// its layout under the scene's "Canvas" (nothing without a canvas).
void BindKillBanner();

}  // namespace hud
