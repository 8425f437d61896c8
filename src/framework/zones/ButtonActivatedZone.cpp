/*
 * Runs the whole cycle of a trigger area: who stands in it, whether a use is allowed, what a use
 * does and when the prompt shows. Physics contacts become entries in _inside; uses come in through
 * TriggerButtonAction, from the character's ability or straight from TriggerEnter with
 * AutoActivation. The activation and disable steps write the count, the time stamp and Activable,
 * which the next use check reads. Initialization has to run first, since it fills the count that
 * limited zones spend.
 */
#include "framework/zones/ButtonActivatedZone.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/zones/CharacterButtonActivation.hpp"
#include "framework/managers/FeedbackPlayer.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

// NumberOfActivationsLeft is left out because Initialization overwrites it from
// MaxNumberOfActivations.
void ButtonActivatedZone::Reflect(TypeBuilder<ButtonActivatedZone>& t) {
    t.Field("Activable", &ButtonActivatedZone::Activable);
    t.Field("AutoActivation", &ButtonActivatedZone::AutoActivation);
    t.Field("TargetLayerMask", &ButtonActivatedZone::TargetLayerMask);
    t.Field("RequiresPlayerType", &ButtonActivatedZone::RequiresPlayerType);
    t.Field("RequiresButtonActivationAbility", &ButtonActivatedZone::RequiresButtonActivationAbility);
    t.Field("UseVisualPrompt", &ButtonActivatedZone::UseVisualPrompt);
    t.Field("ButtonPromptText", &ButtonActivatedZone::ButtonPromptText);
    t.Field("AlwaysShowPrompt", &ButtonActivatedZone::AlwaysShowPrompt);
    t.Field("HidePromptAfterUse", &ButtonActivatedZone::HidePromptAfterUse);
    t.Field("DelayBetweenUses", &ButtonActivatedZone::DelayBetweenUses);
    t.Field("UnlimitedActivations", &ButtonActivatedZone::UnlimitedActivations);
    t.Field("MaxNumberOfActivations", &ButtonActivatedZone::MaxNumberOfActivations);
    t.Field("DisableAfterUse", &ButtonActivatedZone::DisableAfterUse);
    t.Field("OnActivation", &ButtonActivatedZone::OnActivation);
    t.Field("ActivationFeedback", &ButtonActivatedZone::ActivationFeedback);
    t.Field("DeniedFeedback", &ButtonActivatedZone::DeniedFeedback);
    t.Operation("TriggerButtonAction", &ButtonActivatedZone::TriggerButtonAction);
    t.Operation("ActivateZone", &ButtonActivatedZone::ActivateZone);
    t.Operation("PromptError", &ButtonActivatedZone::PromptError);
    t.Operation("DisableZone", &ButtonActivatedZone::DisableZone);
    t.Operation("EnableZone", &ButtonActivatedZone::EnableZone);
    t.Operation("MakeActivable", &ButtonActivatedZone::MakeActivable);
    t.Operation("MakeUnactivable", &ButtonActivatedZone::MakeUnactivable);
    t.Operation("ShowPrompt", &ButtonActivatedZone::ShowPrompt);
    t.Operation("HidePrompt", &ButtonActivatedZone::HidePrompt);
}

void ButtonActivatedZone::Start() {
    Initialization();
}

void ButtonActivatedZone::Initialization() {
    NumberOfActivationsLeft = MaxNumberOfActivations;
    if (AlwaysShowPrompt) ShowPrompt();
}

Character* ButtonActivatedZone::CharacterOf(SceneObject& object) {
    // Colliders often sit on a child of the character's object.
    return object.GetComponentInParent<Character>(true);
}

// The character tests run only for the flags that are set. With both flags off, an object without
// any Character passes on its layer alone, so callers must still expect CharacterOf to return
// null.
bool ButtonActivatedZone::CheckConditions(SceneObject& object) const {
    if (!TargetLayerMask.Contains(object.Layer())) return false;
    Character* character = CharacterOf(object);
    if (RequiresPlayerType && (!character || character->CharacterType != CharacterTypes::Player))
        return false;
    if (RequiresButtonActivationAbility &&
        (!character || !character->FindAbility<CharacterButtonActivation>()))
        return false;
    return true;
}

bool ButtonActivatedZone::CheckNumberOfUses() const {
    if (!Activable) return false;
    const double now = GetRuntime().GetTime().time;
    // Measured in scaled time. With a delay of 2 and a last activation at 10.0, a use at 11.5 is
    // refused (1.5 < 2) and one at 12.0 passes. The huge negative initial time stamp lets the
    // first use through whatever the delay.
    if (now - _lastActivationTimestamp < static_cast<double>(DelayBetweenUses)) return false;
    return UnlimitedActivations || NumberOfActivationsLeft > 0;
}

void ButtonActivatedZone::TriggerButtonAction() {
    if (CheckNumberOfUses())
        ActivateZone();
    else
        PromptError();
}

// Makes no check of its own: TriggerButtonAction does that, and a direct call activates regardless
// of Activable, delay or count. The hook runs first, so its listeners still see the previous time
// stamp and count.
void ButtonActivatedZone::ActivateZone() {
    OnActivation.Invoke();
    if (FeedbackPlayer* feedback = ActivationFeedback.Get())
        feedback->PlayFeedbacks(GetTransform().Position());
    _lastActivationTimestamp = GetRuntime().GetTime().time;
    if (HidePromptAfterUse) {
        // Set apart from the visible flag because later entries and EnableZone call ShowPrompt
        // again, and this is what makes it refuse.
        _promptHiddenForever = true;
        HidePrompt();
    }
    ++_numberOfActivations;
    // With MaxNumberOfActivations at 2 the count goes 2, 1, 0; the second use reaches DisableZone
    // if DisableAfterUse is set, otherwise the third is refused by CheckNumberOfUses.
    if (!UnlimitedActivations) {
        --NumberOfActivationsLeft;
        if (DisableAfterUse && NumberOfActivationsLeft <= 0) DisableZone();
    }
}

void ButtonActivatedZone::PromptError() {
    _prompt.errorTime = GetRuntime().GetTime().unscaledTime;
    ++_prompt.errorCount;
    if (FeedbackPlayer* feedback = DeniedFeedback.Get()) feedback->PlayFeedbacks(GetTransform().Position());
}

bool ButtonActivatedZone::PromptErrorShowing() const {
    if (_prompt.errorTime < 0.0) return false;
    // An error at 10.0 still shows at 10.4 and is over at 10.5. Unscaled time lets it run out even
    // while the game's time scale is zero.
    return GetRuntime().GetTime().unscaledTime - _prompt.errorTime < static_cast<double>(PromptErrorDuration);
}

void ButtonActivatedZone::DisableZone() {
    Activable = false;
    SetCollidersEnabled(false);
    // Hides the prompt even with AlwaysShowPrompt, which the exit handling alone would leave
    // showing; EnableZone brings it back.
    HidePrompt();
    LeaveButtonActivation();
}

void ButtonActivatedZone::EnableZone() {
    Activable = true;
    SetCollidersEnabled(true);
    if (AlwaysShowPrompt) ShowPrompt();
}

void ButtonActivatedZone::SetCollidersEnabled(bool enabled) {
    for (Collider2D* collider : GetObject().GetComponents<Collider2D>()) collider->SetEnabled(enabled);
}

void ButtonActivatedZone::ShowPrompt() {
    if (!UseVisualPrompt || _promptHiddenForever) return;
    _prompt.visible = true;
    _prompt.text = ButtonPromptText;
}

void ButtonActivatedZone::HidePrompt() {
    _prompt.visible = false;
}

CharacterButtonActivation* ButtonActivatedZone::CurrentButtonActivation() const {
    return _characterButtonActivation.Get();
}

void ButtonActivatedZone::LeaveButtonActivation() {
    // Passes this zone so that a character who has already been handed to another zone keeps that
    // one.
    if (CharacterButtonActivation* activation = _characterButtonActivation.Get()) activation->ClearZone(this);
    _characterButtonActivation.Reset();
}

void ButtonActivatedZone::TriggerEnter(SceneObject& object) {
    // Contacts reach disabled behaviours too; a switched-off zone ignores newcomers.
    if (!IsActiveAndEnabled()) return;
    if (!CheckConditions(object)) return;
    _inside.emplace_back(&object);
    _collidingObject = Ref<SceneObject>(&object);

    ShowPrompt();
    if (Character* character = CharacterOf(object)) {
        _currentCharacter = Ref<Character>(character);
        if (auto* activation = character->FindAbility<CharacterButtonActivation>()) {
            activation->SetTriggerZone(this);
            _characterButtonActivation = Ref<CharacterButtonActivation>(activation);
        }
    }
    // Comes last because KeyOperatedZone's override reads _collidingObject, and because a
    // DisableZone reached from here must find the character's ability recorded in order to release
    // it.
    if (AutoActivation) TriggerButtonAction();
}

void ButtonActivatedZone::TriggerExit(SceneObject& object) {
    auto it = std::find(_inside.begin(), _inside.end(), Ref<SceneObject>(&object));
    // An object that was never recorded, such as one that failed CheckConditions on entry, must
    // not undo anything.
    if (it == _inside.end()) return;
    _inside.erase(it);
    // Entries whose object is gone are dropped first, since the search below dereferences each one
    // that remains.
    std::erase_if(_inside, [](const Ref<SceneObject>& o) { return !o; });

    Character* leaving = CharacterOf(object);
    // Compares characters, not objects: when the body leaves while a child trigger is still
    // inside, the remaining entry resolves to the same character and the zone stays theirs.
    const bool stillInside =
        leaving && std::any_of(_inside.begin(), _inside.end(),
                               [&](const Ref<SceneObject>& o) { return CharacterOf(*o) == leaving; });
    if (!stillInside && leaving && leaving == _currentCharacter.Get()) {
        LeaveButtonActivation();
        _currentCharacter.Reset();
    }
    // The prompt waits for the last collider of anyone inside, not just those of the character who
    // left.
    if (_inside.empty() && !AlwaysShowPrompt) HidePrompt();
}

void ButtonActivatedZone::OnTriggerEnter2D(Collider2D& collider) {
    TriggerEnter(collider.GetObject());
}

void ButtonActivatedZone::OnTriggerExit2D(Collider2D& collider) {
    TriggerExit(collider.GetObject());
}

void ButtonActivatedZone::OnDisable() {
    // A switched-off zone cannot be operated: nobody stands in it any more.
    LeaveButtonActivation();
    _inside.clear();
    if (!AlwaysShowPrompt) HidePrompt();
}

}  // namespace kep
