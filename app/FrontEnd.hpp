#pragma once
// `kep play` in a window. Keyboard: WASD or the arrows move (axes "Horizontal", "Vertical"), Shift
// runs ("Run"), E interacts, C crouches, I opens the inventory, Esc pauses, Space is "Action";
// F1–F6 switch the debug overlays (see DebugDraw), F12 all of them. The mouse drives the UI; while an
// input field takes text the keys go to it instead of the game. One game step of 1/60 s per frame,
// paced to 60 frames a second, so a window run plays like a headless one.
#include "PlayOptions.hpp"

namespace kep::app {

// The process exit code: 0, or 1 when no window could be opened or a frame could not be written.
int RunWindowed(const PlayOptions& options);

}  // namespace kep::app
