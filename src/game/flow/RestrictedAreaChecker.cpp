/*
 * Times the player's stay in a trigger and joins the results of the enabled areas into one flag on
 * the game manager. Enter and exit keep _occupants, Update() advances the timer while the player
 * is inside, and _reached records that this area's time is up. Publish() reads _reached through
 * the shared _areas list, so it is called after a change there.
 */
#include "game/flow/RestrictedAreaChecker.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/Health.hpp"
#include "game/core/KepGameManager.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

void RestrictedAreaChecker::Reflect(TypeBuilder<RestrictedAreaChecker>& t) {
    t.Field("player", &RestrictedAreaChecker::player);
    t.Field("rectrictionDuration", &RestrictedAreaChecker::rectrictionDuration);
}

void RestrictedAreaChecker::OnEnable() {
    _areas.push_back(this);
}

void RestrictedAreaChecker::OnDisable() {
    // Zeroed before Clear(), which derives the inside flag from the count. The area also leaves
    // the list before Publish(), which must not read it any more.
    _occupants = 0;
    Clear();
    _areas.erase(std::remove(_areas.begin(), _areas.end(), this), _areas.end());
    Publish();
}

bool RestrictedAreaChecker::IsPlayer(const Collider2D& other) const {
    return player.Contains(other.GetObject().Layer());
}

void RestrictedAreaChecker::OnTriggerEnter2D(Collider2D& other) {
    if (!IsPlayer(other)) return;
    ++_occupants;
    isPlayerInsideRestrictedArea = true;
}

void RestrictedAreaChecker::OnTriggerExit2D(Collider2D& other) {
    // Ignores an exit with no counted enter, such as one that comes after OnDisable() zeroed the
    // count.
    if (!IsPlayer(other) || _occupants == 0) return;
    if (--_occupants > 0) return;
    Clear();
    Publish();
}

void RestrictedAreaChecker::Clear() {
    isPlayerInsideRestrictedArea = _occupants > 0;
    timer = 0.0f;
    _reached = false;
}

void RestrictedAreaChecker::Update() {
    if (!isPlayerInsideRestrictedArea) return;
    // A dead player lying in the area counts nothing; one who gets up again starts from zero.
    if (PlayerDead()) {
        timer = 0.0f;
        if (_reached) {
            _reached = false;
            Publish();
        }
        return;
    }
    timer += GetRuntime().GetTime().deltaTime;
    // Frame times summed in floats fall a hair short (250 frames of 0.02 s add up to 4.999996):
    // a player who stayed the full time must count.
    constexpr float kSumSlack = 1e-4f;
    // With the default 5 s, 4.999996 + 0.0001 passes. The timer keeps growing, so later frames
    // pass too and publish again.
    if (timer + kSumSlack >= rectrictionDuration) {
        _reached = true;
        Publish();
    }
}

// Without a manager, character or health the player counts as alive, so the timer runs.
bool RestrictedAreaChecker::PlayerDead() {
    KepGameManager* gm = KepGameManager::Instance();
    const Character* character = gm ? gm->PlayerCharacter() : nullptr;
    const Health* health = character ? character->GetHealth() : nullptr;
    return health && health->IsDead();
}

void RestrictedAreaChecker::Publish() {
    KepGameManager* gm = KepGameManager::Instance();
    if (!gm) return;
    gm->isPlayerWithinRestrictedArea =
        std::any_of(_areas.begin(), _areas.end(), [](const RestrictedAreaChecker* a) { return a->_reached; });
}

}  // namespace kep
