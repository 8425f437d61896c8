#pragma once
// The toast of the HUD. On the game event "GameSaved" (raised by save points) it waits for the save
// point's outcome and then shows savedMessage, or failedMessage when the save did not reach the disk
// (a failed save is never announced as a success), for displayDuration seconds. Designer actions may
// show any message through ShowMessage. A new toast replaces the one showing and restarts its time.
#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneObject.hpp"
#include "framework/GameEvent.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Text;

class KepGameSavedDisplayUI : public Behaviour, public GameEventListener {
  public:
    static void Reflect(TypeBuilder<KepGameSavedDisplayUI>& t);

    // Kept switched off in the scene; a Text on it or its children shows the message.
    Ref<SceneObject> saveText;
    float displayDuration = 1.0f;  // seconds, scaled
    std::string savedMessage = "Game saved";
    std::string failedMessage = "Save failed: the last save is kept";

    void ShowMessage(std::string message);

    [[nodiscard]] bool Showing() const;
    [[nodiscard]] std::string Message() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent& gameEvent) override;

  private:
    Routine AfterSave();
    Routine Display(float seconds);

    bool _listening = false;
    RoutineHandle _display;
};

}  // namespace kep
