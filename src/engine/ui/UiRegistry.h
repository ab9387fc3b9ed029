#pragma once
// Registers the UI, rendering, animation and audio component types (and the RectTransform
// transform) under their names, so scenes, templates and layouts can declare them.
// The program's boot calls it once; calling it again is harmless.

namespace engine {

void RegisterUiComponents();

}  // namespace engine
