#pragma once
// `kep play --headless`: the game at a fixed 1/60 s a frame with no display, input from a script,
// frames drawn into a software surface and written as PNG files (frame_000030.png, or the name a
// `shot` line gives). Only frames that are written are drawn. Same seed, scene and script give the
// same run and the same pictures.
#include "PlayOptions.hpp"

namespace kep::app {

// The process exit code: 0, 1 when the run could not start or a frame could not be written, 2 for
// bad options or a bad script.
int RunHeadless(const PlayOptions& options);

}  // namespace kep::app
