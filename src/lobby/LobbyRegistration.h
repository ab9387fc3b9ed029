#pragma once
// Makes the lobby known to the program: its component and view types by name (so scenes and
// layouts can declare them) and its windows in the window manager's table. Stand-in views are
// registered under the view names of the lobby windows other libraries own, unless those
// libraries registered theirs first. Calling it again is harmless.

namespace lobby {

void RegisterLobby();

// Makes the live engine's lobby scene ("Scene_Ui_New") start the lobby: after its description
// is built, an object with the start-up component is added, which places the layout
// "Ui_Offline" under the scene's "Canvas".
void RegisterLobbyScene();

// The view class a window's view object carries in the lobby layout.
const char* ViewClassOf(const char* windowName);

}  // namespace lobby
