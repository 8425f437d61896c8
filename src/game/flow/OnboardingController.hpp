#pragma once
// Lets the player skip the opening level's introduction: the introduction area is hidden and the
// player is put at the real start position. It does not release the first-play pause itself; the
// skip button's actions call UnPause() as well.
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class OnboardingController : public Behaviour {
  public:
    static void Reflect(TypeBuilder<OnboardingController>& t);

    Ref<SceneObject> OnboardingParent;
    Ref<Transform> startPosition;

    // The object tagged "Player", found on first use and remembered; null when there is none.
    [[nodiscard]] SceneObject* Player();

    void SkipOnboarding();
    void SetStartPosition(Vec3 newPosition);

  private:
    Ref<SceneObject> _player;
};

}  // namespace kep
