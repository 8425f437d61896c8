#pragma once
// Hides the on-screen controls while a dialogue runs: on "DialogueStart" every canvasItems object
// is switched off (and the on-screen stick let go of), on "DialogueEnd" they come back.
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"
#include "framework/GameEvent.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CanvasGroup;
class Text;

class DialogueUIActivationHandler : public Behaviour, public GameEventListener {
  public:
    static void Reflect(TypeBuilder<DialogueUIActivationHandler>& t);

    std::vector<Ref<CanvasGroup>> canvasItems;
    // The on-screen movement stick, switched off and on again so it lets go of a held direction.
    Ref<SceneObject> joyStick;

    void OnEnable() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent& gameEvent) override;

  private:
    void SetItemsActive(bool active);
};

// A holder of split dialogue lines for designers; nothing in the game calls it.
class DialougeHandler : public Behaviour {
  public:
    static void Reflect(TypeBuilder<DialougeHandler>& t);

    Ref<Text> dialougeText;
    std::vector<std::string> dialougeSplits;

    void RegisterDialougeZone(std::vector<std::string> _dialougeSplits) { dialougeSplits = std::move(_dialougeSplits); }
};

}  // namespace kep
