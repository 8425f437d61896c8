/*
 * Ends the introduction by hiding its area and moving the player to a marker in the scene.
 * SetStartPosition moves that marker, not the player, so it has an effect only on a later
 * SkipOnboarding.
 */
#include "game/flow/OnboardingController.hpp"

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterOrientation2D.hpp"

namespace kep {

void OnboardingController::Reflect(TypeBuilder<OnboardingController>& t) {
    t.Field("OnboardingParent", &OnboardingController::OnboardingParent);
    t.Field("startPosition", &OnboardingController::startPosition);
    t.Operation("SkipOnboarding", &OnboardingController::SkipOnboarding);
}

SceneObject* OnboardingController::Player() {
    // A missing player is not remembered, so the search runs again on the next call.
    if (!_player) _player = Ref<SceneObject>(GetRuntime().FindWithTag("Player"));
    return _player.Get();
}

void OnboardingController::SkipOnboarding() {
    if (SceneObject* area = OnboardingParent.Get()) area->SetActive(false);
    SceneObject* player = Player();
    const Transform* start = startPosition.Get();
    if (!player || !start) {
        // Nothing to move: the area is hidden all the same.
        if (!player) Log::Warning("OnboardingController: no object tagged \"Player\" to move to the start position");
        return;
    }
    const Vec3 to = start->Position();
    if (Character* character = player->GetComponent<Character>()) {
        const CharacterOrientation2D* orientation = character->FindAbility<CharacterOrientation2D>();
        // A character is moved through its own respawn, keeping the direction it faces, or East
        // when it has no orientation ability. An object without a Character just has its position
        // set.
        character->RespawnAt(to, orientation ? orientation->CurrentFacingDirection() : FacingDirections::East);
    } else
        player->GetTransform().SetPosition(to);
}

void OnboardingController::SetStartPosition(Vec3 newPosition) {
    // Only x and y are taken over; z is forced to 0.
    if (Transform* start = startPosition.Get()) start->SetPosition({newPosition.x, newPosition.y, 0.0f});
}

}  // namespace kep
