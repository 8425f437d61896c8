#pragma once
// Timed fades shared by the dialogue box (and anything else that fades a panel): each frame t grows
// by the frame time over the duration, the value eases from where it started to the target along
// 3t² − 2t³, and at t = 1 the target is set exactly. Start them on a behaviour (StartRoutine); a
// target that goes away ends the fade.
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Vec.hpp"

namespace kep {

class CanvasGroup;
class Graphic;

namespace Fades {

[[nodiscard]] float SmoothStep(float t);
Routine FadeCanvasGroup(Ref<CanvasGroup> target, float duration, float targetAlpha, bool unscaled);
// Takes the target colour's red, green and blue at once and eases only the alpha (text, images).
Routine FadeGraphic(Ref<Graphic> target, float duration, Color targetColor, bool unscaled);

}  // namespace Fades
}  // namespace kep
