#pragma once
// How zones show on screen. Always: a zone's prompt, while the zone shows it, as a key cap above the
// zone ("E"; "E  (denied)" on a dark red cap while the refusal animation runs). With the "zones"
// overlay on: every button-activated zone outlined (solid while it can be used, dashed when not),
// labelled with its name, prompt and uses left.
namespace kep {
class FrameRenderer;
class Runtime;
}  // namespace kep

namespace kep::app {

void InstallZoneDrawing(Runtime& runtime, FrameRenderer& renderer);

}  // namespace kep::app
