#pragma once
// Game components that hold a look as a model only, shown through the renderers before each frame is
// drawn: a hide-out's material handler tints its sprite (the handler's `rend`, else the renderer on
// its object; a clear colour, the handler's unset default, leaves the sprite as it is), and the volume
// indicator moves the slider on its object (without running the slider's change event).
namespace kep {
class FrameRenderer;
class Runtime;
}  // namespace kep

namespace kep::app {

void ShowModelLooks(Runtime& runtime);
void InstallModelLooks(FrameRenderer& renderer);

}  // namespace kep::app
