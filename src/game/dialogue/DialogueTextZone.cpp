/*
 * Plays the zone's lines one at a time through a borrowed dialogue box. A button action reaches
 * StartDialogue, which freezes the level, sets up the box on the first step and starts
 * PlayNextDialogue; that routine shows the line at _currentIndex or, past the last line, closes
 * the dialogue. In timed mode AutoNextDialogue calls it again after each line. _playing,
 * _activable, _activated and _ending decide which calls are accepted, and the two frozen flags
 * record what Release has to give back.
 */
#include "game/dialogue/DialogueTextZone.hpp"

#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/GameEvent.hpp"
#include "framework/character/Character.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/zones/CharacterButtonActivation.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/core/KepLevelManager.hpp"
#include "game/dialogue/DialogueTextBox.hpp"
#include "physics/Collider2D.hpp"
#include "ui/Text.hpp"

namespace kep {

void DialogueElement::Reflect(TypeBuilder<DialogueElement>& t) {
    t.Field("DialogueLine", &DialogueElement::DialogueLine);
}

DialogueTextZone::DialogueTextZone() : Alignment(TextAnchor::UpperLeft) {}

void DialogueTextZone::Reflect(TypeBuilder<DialogueTextZone>& t) {
    t.Base<ButtonActivatedZone>();
    t.Field("requiresCollider", &DialogueTextZone::requiresCollider);
    t.Field("pauseOnInteraction", &DialogueTextZone::pauseOnInteraction);
    t.Field("OnDialogueComplete", &DialogueTextZone::OnDialogueComplete);
    t.Field("TextBackgroundColor", &DialogueTextZone::TextBackgroundColor);
    t.Field("TextColor", &DialogueTextZone::TextColor);
    t.Field("TextFont", &DialogueTextZone::TextFont);
    t.Field("TextSize", &DialogueTextZone::TextSize);
    t.Field("Alignment", &DialogueTextZone::Alignment);
    t.Field("DialogueBoxPrefab", &DialogueTextZone::DialogueBoxPrefab);
    t.Field("FadeDuration", &DialogueTextZone::FadeDuration);
    t.Field("TransitionTime", &DialogueTextZone::TransitionTime);
    t.Field("Offset", &DialogueTextZone::Offset);
    t.Field("BoxesFollowZone", &DialogueTextZone::BoxesFollowZone);
    t.Field("CanMoveWhileTalking", &DialogueTextZone::CanMoveWhileTalking);
    t.Field("ButtonHandled", &DialogueTextZone::ButtonHandled);
    t.Field("MessageDuration", &DialogueTextZone::MessageDuration);
    t.Field("ActivableMoreThanOnce", &DialogueTextZone::ActivableMoreThanOnce);
    t.Field("InactiveTime", &DialogueTextZone::InactiveTime);
    t.Field("Dialogue", &DialogueTextZone::Dialogue);
    t.Operation("ToggleAutoActivation", &DialogueTextZone::ToggleAutoActivation);
    t.Operation("SkipDialogues", &DialogueTextZone::SkipDialogues);
}

void DialogueTextZone::Initialization() {
    ButtonActivatedZone::Initialization();
    // A box assigned in the data is kept; the search only fills an empty reference.
    if (!DialogueBoxPrefab) DialogueBoxPrefab = GetRuntime().FindObjectOfType<DialogueTextBox>(true);
}

void DialogueTextZone::OnEnable() {
    ButtonActivatedZone::OnEnable();
    _currentIndex = 0;
}

void DialogueTextZone::OnDisable() {
    // A zone switched off mid-dialogue (scene change) lets go of what it froze.
    Release();
    ButtonActivatedZone::OnDisable();
}

void DialogueTextZone::TriggerExit(SceneObject& object) {
    ButtonActivatedZone::TriggerExit(object);
    // The base handles the exit first, so _currentCharacter is tested as the base left it. A
    // character still held there keeps the dialogue going.
    if (_playing && !_ending && ButtonHandled && !_currentCharacter) SkipDialogues();
}

bool DialogueTextZone::HasCollider() const {
    return GetObject().GetComponent<Collider2D>() != nullptr;
}

void DialogueTextZone::EnableCollider(bool status) {
    SetCollidersEnabled(status);
}

// Runs on every step of a dialogue, but the flags let each freeze be taken only once. A flag is
// set only if a level was there to freeze, so Release undoes exactly what was done.
void DialogueTextZone::Freeze() {
    if (!CanMoveWhileTalking && !_charactersFrozen) {
        if (LevelManager* level = LevelManager::Current()) {
            level->FreezeCharacters(FreezeReasons::Dialogue);
            _charactersFrozen = true;
        }
    }
    if (pauseOnInteraction && !_enemiesFrozen) {
        if (KepLevelManager* level = KepLevelManager::Current()) {
            level->FreezeEnemies(FreezeReasons::Dialogue);
            _enemiesFrozen = true;
        }
    }
}

// Can be called repeatedly: each flag is cleared as its freeze is given back, so the later call
// from OnDisable finds nothing left to do.
void DialogueTextZone::Release() {
    if (_charactersFrozen) {
        _charactersFrozen = false;
        if (LevelManager* level = LevelManager::Current()) level->UnFreezeCharacters(FreezeReasons::Dialogue);
    }
    if (_enemiesFrozen) {
        _enemiesFrozen = false;
        if (KepLevelManager* level = KepLevelManager::Current()) level->UnFreezeEnemies(FreezeReasons::Dialogue);
    }
}

void DialogueTextZone::TriggerButtonAction() {
    if (!CheckNumberOfUses()) return;
    if (_playing && !ButtonHandled) return;  // timed dialogues cannot be hurried
    ButtonActivatedZone::TriggerButtonAction();
    StartDialogue();
}

void DialogueTextZone::StartDialogue() {
    if (requiresCollider && !HasCollider()) return;
    // A one-shot zone that has played stays refused, even if its object is switched on again.
    if (_activated && !ActivableMoreThanOnce) return;
    if (!_activable) return;
    GameEvent::Trigger("DialogueStart");
    Freeze();
    if (!CanMoveWhileTalking)
        if (Character* character = _currentCharacter.Get()) character->MovementState.ChangeState(MovementStates::Idle);
    // Only the first step places and styles the box; later steps reuse it as it stands.
    if (!_playing) {
        _dialogueBox = DialogueBoxPrefab;
        if (DialogueTextBox* box = _dialogueBox.Get()) {
            box->ActivateDisplayHUD();
            Vec3 centre = GetTransform().Position();
            if (const Collider2D* collider = GetObject().GetComponent<Collider2D>()) {
                const Vec2 c = collider->Bounds().center;
                // Takes x and y from the collider, which may sit away from the transform, and
                // keeps the transform's depth.
                centre = Vec3{c.x, c.y, centre.z};
            }
            // When the box follows the zone, it tracks the transform plus Offset, so the collider
            // centre matters only for a fixed box.
            box->PlaceAt(centre + Offset, BoxesFollowZone ? Ref<Transform>(&GetTransform()) : Ref<Transform>{},
                         Offset);
            box->ChangeColor(TextBackgroundColor, TextColor);
            box->ButtonActive(ButtonHandled);
            box->ApplyFont(TextFont, TextSize, Alignment);
        }
        _playing = true;
    }
    StartRoutine(PlayNextDialogue());
}

// Each run handles one step. With three button-driven lines, the first three presses show indices
// 0, 1 and 2 and leave _currentIndex at 3; the fourth finds no line there and takes the closing
// path. An empty list closes on the first press.
Routine DialogueTextZone::PlayNextDialogue() {
    DialogueTextBox* box = _dialogueBox.Get();
    if (!box) co_return;
    if (_currentIndex != 0) {
        box->FadeOut(FadeDuration);
        co_await Wait(TransitionTime);
        // The box may have been destroyed during the wait, so the pointer from before it must not
        // be reused.
        box = _dialogueBox.Get();
        if (!box) co_return;
    }
    if (_currentIndex < static_cast<int>(Dialogue.size())) {
        if (box->DialogueText && box->DialogueText->GetObject().ActiveInHierarchy()) {
            box->FadeIn(FadeDuration);
            box->ChangeText(Dialogue[static_cast<std::size_t>(_currentIndex)].DialogueLine);
        }
        ++_currentIndex;
        if (!ButtonHandled) StartRoutine(AutoNextDialogue());
        co_return;
    }
    _currentIndex = 0;
    // Must be set before the colliders go off, because the exits this sends would otherwise start
    // a skip from TriggerExit.
    _ending = true;
    box->DeactivateDisplayHUD();
    EnableCollider(false);
    _activated = true;
    GameEvent::Trigger("DialogueEnd");
    Character* character = _currentCharacter.Get();
    if (!CanMoveWhileTalking && character) character->MovementState.ChangeState(MovementStates::Running);
    Release();
    // Runs after Release, so listeners are called once this dialogue has given up its own freezes.
    OnDialogueComplete.Invoke();
    LeaveButtonActivation();
    _ending = false;
    if (ActivableMoreThanOnce) {
        // _activable blocks a new start until Reactivate has run, while clearing _playing makes
        // the next start set up the box again.
        _activable = false;
        _playing = false;
        StartRoutine(Reactivate());
    } else {
        GetObject().SetActive(false);
    }
}

// The wait starts when a line is shown, and the next step adds the transition. With the defaults,
// lines appear 3.0 + 0.2 = 3.2 seconds apart.
Routine DialogueTextZone::AutoNextDialogue() {
    co_await Wait(MessageDuration);
    StartRoutine(PlayNextDialogue());
}

Routine DialogueTextZone::Reactivate() {
    co_await Wait(InactiveTime);
    EnableCollider(true);
    _activable = true;
    _playing = false;
    _currentIndex = 0;
    // Lifts the permanent hiding of the prompt, which would otherwise keep a replayable zone from
    // offering itself again.
    SetPromptHiddenForever(false);
    if (AlwaysShowPrompt) ShowPrompt();
}

void DialogueTextZone::SkipDialogues() {
    if (!_playing || _ending) return;
    // Drops a pending timer or transition that could advance the dialogue a second time. It has to
    // come before StartRoutine, or it would stop the closing step as well.
    StopAllRoutines();
    // Points past the last line, so PlayNextDialogue goes through its normal ending, with the
    // fade-out first if there are any lines.
    _currentIndex = static_cast<int>(Dialogue.size());
    StartRoutine(PlayNextDialogue());
    GameEvent::Trigger("SkipDialogues");
}

}  // namespace kep
