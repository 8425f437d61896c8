#pragma once
// A zone that plays a list of lines in the scene's dialogue box, placed over the zone. Lines
// advance on interact (ButtonHandled) or every MessageDuration; "DialogueStart" is announced on
// every step and "DialogueEnd" once at the end. Meanwhile enemies are frozen (pauseOnInteraction)
// and, unless CanMoveWhileTalking, every character, each for the dialogue's own freeze reason so a
// dialogue ending never releases what another freeze holds. A played zone switches itself off, or
// with ActivableMoreThanOnce can be played again InactiveTime seconds after it ended.
#include <string>
#include <vector>

#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Vec.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class DialogueTextBox;
enum class TextAnchor;

struct DialogueElement {
    static void Reflect(TypeBuilder<DialogueElement>& t);
    std::string DialogueLine;
};

class DialogueTextZone : public ButtonActivatedZone {
  public:
    static void Reflect(TypeBuilder<DialogueTextZone>& t);

    DialogueTextZone();

    bool requiresCollider = true;
    bool pauseOnInteraction = true;
    Hook OnDialogueComplete;
    Color TextBackgroundColor{0, 0, 0, 1};
    Color TextColor{1, 1, 1, 1};
    std::string TextFont;
    int TextSize = 40;
    TextAnchor Alignment;
    Ref<DialogueTextBox> DialogueBoxPrefab;  // the scene's first box when not set
    float FadeDuration = 0.2f;
    float TransitionTime = 0.2f;
    Vec3 Offset{};
    bool BoxesFollowZone = false;
    bool CanMoveWhileTalking = true;
    bool ButtonHandled = true;
    float MessageDuration = 3.0f;
    bool ActivableMoreThanOnce = false;
    float InactiveTime = 2.0f;
    std::vector<DialogueElement> Dialogue;

    void ToggleAutoActivation(bool state) { AutoActivation = state; }
    void TriggerButtonAction() override;
    virtual void StartDialogue();
    virtual void EnableCollider(bool status);
    virtual Routine PlayNextDialogue();
    virtual Routine AutoNextDialogue();
    virtual Routine Reactivate();
    void SkipDialogues();

    [[nodiscard]] bool Playing() const { return _playing; }
    [[nodiscard]] bool Activated() const { return _activated; }
    [[nodiscard]] int CurrentIndex() const { return _currentIndex; }

    void OnEnable() override;
    void OnDisable() override;
    // A player who walks off in the middle of a dialogue read line by line could never finish it
    // (and the enemies would stay frozen): it ends as a skip would.
    void TriggerExit(SceneObject& object) override;

  protected:
    void Initialization() override;

  private:
    [[nodiscard]] bool HasCollider() const;
    void Freeze();
    void Release();

    Ref<DialogueTextBox> _dialogueBox;
    bool _activated = false;
    bool _playing = false;
    int _currentIndex = 0;
    bool _activable = true;
    bool _ending = false;  // switching its colliders off at the end sends exits, which must not end it twice
    bool _charactersFrozen = false;
    bool _enemiesFrozen = false;
};

}  // namespace kep
