#pragma once
// What the player sees of the game's state in the world, besides the sprites:
// - over each enemy that investigates, a ring with "?"; over one that has seen the player, a
//   solid triangle with "!" (shapes that read without colour; colours from the palette setting);
// - each level exit as a marked floor: a hatched strip with "EXIT" and where it leads.
namespace kep {
class FrameRenderer;
class Runtime;
}  // namespace kep

namespace kep::app {

void InstallAlertMarkers(FrameRenderer& renderer);

}  // namespace kep::app
