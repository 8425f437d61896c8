/*
 * Opens something after a timed wait and closes it again once the place has been empty for a
 * while. Trigger enters and exits keep two lists, players and enemies, and Update turns them into
 * progress: an enemy's presence is enough, while a player has to use the interact button.
 * isActivating says that the wait is running and activationComplete that the thing is open; Update
 * handles the open state first and returns, so the two timers do not run in the same frame.
 */
#include "game/facility/TimeConsumingActivation.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/InputManager.hpp"
#include "physics/Collider2D.hpp"
#include "ui/Slider.hpp"

namespace kep {

void TimeConsumingActivation::Reflect(TypeBuilder<TimeConsumingActivation>& t) {
    t.Field("activationTime", &TimeConsumingActivation::activationTime);
    t.Field("_activatorLayer", &TimeConsumingActivation::_activatorLayer);
    t.Field("_autoOpenFor", &TimeConsumingActivation::_autoOpenFor);
    t.Field("_sliderUI", &TimeConsumingActivation::_sliderUI);
    t.Field("OnActivation", &TimeConsumingActivation::OnActivation);
    t.Field("OnDeactivation", &TimeConsumingActivation::OnDeactivation);
    t.Field("autoCloseDelay", &TimeConsumingActivation::autoCloseDelay);
    t.Operation("ActivateObject", &TimeConsumingActivation::ActivateObject);
    t.Operation("DeactivateObject", &TimeConsumingActivation::DeactivateObject);
}

void TimeConsumingActivation::Start() {
    if (Slider* slider = _sliderUI.Get()) {
        // The slider's range matches the timer, so activationTimer can be shown as it is, without
        // scaling.
        slider->SetMinValue(0.0f);
        slider->SetMaxValue(activationTime);
    }
    activationComplete = false;
    _closeTimer = autoCloseDelay;
}

void TimeConsumingActivation::ShowSlider(bool shown) {
    if (Slider* slider = _sliderUI.Get()) slider->GetObject().SetActive(shown);
}

bool TimeConsumingActivation::SliderShown() const {
    const Slider* slider = _sliderUI.Get();
    return slider && slider->GetObject().ActiveSelf();
}

// Also refreshes playerInRange and AIInRange, so it must follow each change to the lists. Update
// calls it first because PlayerHoldsInteract uses the listed objects without a null check.
void TimeConsumingActivation::Prune() {
    // A character destroyed inside sends no exit.
    std::erase_if(_players, [](const Ref<SceneObject>& o) { return !o; });
    std::erase_if(_enemies, [](const Ref<SceneObject>& o) { return !o; });
    playerInRange = !_players.empty();
    AIInRange = !_enemies.empty();
}

void TimeConsumingActivation::OnTriggerEnter2D(Collider2D& collider) {
    SceneObject& object = collider.GetObject();
    const bool player = _activatorLayer.Contains(object.Layer());
    const bool enemy = _autoOpenFor.Contains(object.Layer());
    // One entry is added per collider, and an exit removes one entry, so an object with two
    // colliders inside counts as present until both have left. An object whose layer is in both
    // masks goes into both lists.
    if (player) _players.emplace_back(&object);
    if (enemy) _enemies.emplace_back(&object);
    if (!player && !enemy) return;
    Prune();
    // Any new arrival starts the wait over, even when someone else had it half done.
    activationTimer = 0.0f;
    if (Slider* slider = _sliderUI.Get()) slider->SetValue(0.0f);
}

void TimeConsumingActivation::OnTriggerExit2D(Collider2D& collider) {
    SceneObject& object = collider.GetObject();
    const Ref<SceneObject> ref(&object);
    bool left = false;
    for (auto* list : {&_players, &_enemies}) {
        auto it = std::find(list->begin(), list->end(), ref);
        if (it != list->end()) {
            list->erase(it);
            left = true;
        }
    }
    if (!left) return;
    Prune();
    // Stops the wait even if others remain, but keeps activationTimer. An enemy still inside sets
    // isActivating again on the next Update, and the wait goes on from where it stood.
    isActivating = false;
    ShowSlider(false);
}

// One player with the button down outweighs another who lets go in the same frame, as the loop
// returns true at once. released is meaningful only when the result is false. Players without a
// character or a linked input manager are skipped.
bool TimeConsumingActivation::PlayerHoldsInteract(bool& released) const {
    released = false;
    for (const Ref<SceneObject>& o : _players) {
        Character* character = o->GetComponentInParent<Character>(true);
        InputManager* input = character ? character->LinkedInputManager() : nullptr;
        if (!input) continue;
        if (input->InteractButton.IsDown()) return true;
        if (input->InteractButton.IsUp()) released = true;
    }
    return false;
}

void TimeConsumingActivation::Update() {
    Prune();
    const float dt = GetRuntime().GetTime().deltaTime;
    if (activationComplete) {
        // Open while anyone stands in it; the delay counts from the moment the last one left.
        if (playerInRange || AIInRange) {
            _closeTimer = autoCloseDelay;
            return;
        }
        // With autoCloseDelay 2 and frames of 0.5, the timer reads 1.5, 1, 0.5 and 0, so it closes
        // on the fourth empty frame. Closing needs both lists empty, so the next opening begins
        // with an enter, which sets activationTimer back to 0.
        _closeTimer -= dt;
        if (_closeTimer <= 0.0f) {
            DeactivateObject();
            activationComplete = false;
            _closeTimer = autoCloseDelay;
        }
        return;
    }
    if (AIInRange) {
        isActivating = true;
        if (!SliderShown() && _sliderUI) {
            ShowSlider(true);
            // The frame that brings up the slider adds no progress; without a slider the count
            // starts in this same frame.
            return;
        }
    }
    if (playerInRange) {
        bool released = false;
        if (PlayerHoldsInteract(released)) {
            isActivating = true;
            if (!SliderShown() && _sliderUI) {
                ShowSlider(true);
                return;
            }
        } else if (released && !AIInRange) {
            isActivating = false;
            if (SliderShown()) {
                ShowSlider(false);
                return;
            }
        }
    }
    // Once set, isActivating lasts until a release, an exit or completion, so progress does not
    // depend on a fresh button report in each frame.
    if (!isActivating) return;
    activationTimer += dt;
    if (Slider* slider = _sliderUI.Get()) slider->SetValue(activationTimer);
    if (activationTimer >= activationTime) {
        ActivateObject();
        activationComplete = true;
        isActivating = false;
        ShowSlider(false);
    }
}

}  // namespace kep
