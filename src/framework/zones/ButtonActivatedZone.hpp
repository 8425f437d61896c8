#pragma once
// A trigger area that a character operates with the interact button (or just by entering it, with
// AutoActivation). Pieces, each overridable by the zones built on it:
//
// - Entry handling: a collider that passes CheckConditions is recorded, the prompt shows, and the
//   character's CharacterButtonActivation is told it stands here (it calls TriggerButtonAction when
//   interact goes down). Exit handling undoes the last two once no collider of that character is
//   left inside; _collidingObject keeps the last object that entered.
// - Use check (CheckNumberOfUses): activable, DelayBetweenUses passed since the last activation,
//   and activations unlimited or some left.
// - Activation step (ActivateZone): OnActivation, ActivationFeedback, time stamp, prompt hidden for
//   good if HidePromptAfterUse, one activation counted, DisableZone when that was the last one
//   allowed and DisableAfterUse is set.
// - Refusal step (PromptError): the prompt's error animation and DeniedFeedback.
// - Disable step (DisableZone): not activable, the object's colliders disabled (their exits arrive
//   at once), the prompt hidden, the character's button activation told it left.
// - TriggerButtonAction: use check, then the activation step or the refusal step.
//
// The prompt is model state (visible, text, last error) that the renderer draws.
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Character;
class CharacterButtonActivation;
class FeedbackPlayer;

struct ButtonPrompt {
    bool visible = false;
    std::string text;
    // Unscaled time of the last error animation; negative when there was none.
    double errorTime = -1.0;
    int errorCount = 0;
};

class ButtonActivatedZone : public Behaviour {
  public:
    static void Reflect(TypeBuilder<ButtonActivatedZone>& t);

    static constexpr float PromptErrorDuration = 0.5f;  // unscaled seconds the error animation runs

    // Conditions on who may use the zone.
    bool Activable = true;
    bool AutoActivation = false;
    LayerMask TargetLayerMask = LayerMask::Everything();
    bool RequiresPlayerType = true;
    bool RequiresButtonActivationAbility = true;

    // Prompt.
    bool UseVisualPrompt = true;
    std::string ButtonPromptText = "E";
    bool AlwaysShowPrompt = false;
    bool HidePromptAfterUse = false;

    // Uses.
    float DelayBetweenUses = 0.0f;  // scaled seconds
    bool UnlimitedActivations = true;
    int MaxNumberOfActivations = 0;
    // Set from MaxNumberOfActivations at initialisation; counts down with limited activations.
    int NumberOfActivationsLeft = 0;
    bool DisableAfterUse = false;

    Hook OnActivation;
    Ref<FeedbackPlayer> ActivationFeedback;
    Ref<FeedbackPlayer> DeniedFeedback;

    [[nodiscard]] virtual bool CheckConditions(SceneObject& object) const;
    [[nodiscard]] virtual bool CheckNumberOfUses() const;
    virtual void TriggerButtonAction();
    virtual void ActivateZone();
    virtual void PromptError();
    virtual void DisableZone();
    virtual void EnableZone();
    void MakeActivable() { Activable = true; }
    void MakeUnactivable() { Activable = false; }

    virtual void ShowPrompt();
    virtual void HidePrompt();
    [[nodiscard]] const ButtonPrompt& Prompt() const { return _prompt; }
    [[nodiscard]] bool PromptErrorShowing() const;
    [[nodiscard]] bool PromptHiddenForever() const { return _promptHiddenForever; }
    void SetPromptHiddenForever(bool hidden) { _promptHiddenForever = hidden; }

    [[nodiscard]] int NumberOfActivations() const { return _numberOfActivations; }
    [[nodiscard]] double LastActivationTime() const { return _lastActivationTimestamp; }
    [[nodiscard]] SceneObject* CollidingObject() const { return _collidingObject.Get(); }
    // The button activation of the character standing in the zone, if any.
    [[nodiscard]] CharacterButtonActivation* CurrentButtonActivation() const;

    // Entry and exit handling for an object (the object of the collider that came or went);
    // OnTriggerEnter2D / OnTriggerExit2D pass theirs here.
    virtual void TriggerEnter(SceneObject& object);
    virtual void TriggerExit(SceneObject& object);

    void OnTriggerEnter2D(Collider2D& collider) override;
    void OnTriggerExit2D(Collider2D& collider) override;

    void Start() override;
    void OnDisable() override;

  protected:
    // Runs once at start: activations left, the always-shown prompt.
    virtual void Initialization();
    [[nodiscard]] static Character* CharacterOf(SceneObject& object);
    void SetCollidersEnabled(bool enabled);
    void LeaveButtonActivation();

    Ref<SceneObject> _collidingObject;
    Ref<CharacterButtonActivation> _characterButtonActivation;
    Ref<Character> _currentCharacter;
    double _lastActivationTimestamp = -1e300;
    int _numberOfActivations = 0;
    bool _promptHiddenForever = false;
    ButtonPrompt _prompt;

  private:
    // One entry per collider inside that passed the conditions, so a character with two colliders
    // (body and a child trigger) stays in the zone until both have left.
    std::vector<Ref<SceneObject>> _inside;
};

}  // namespace kep
