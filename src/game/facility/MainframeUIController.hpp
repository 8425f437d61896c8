#pragma once
// The mainframe's full-screen terminal display, one per scene. Opening it types out the boot text
// (servers broken: ending on the error picture) or the fix text (all servers online); the backup
// button, once the zone allows it, runs a copy sequence that ends with "BackupComplete".
//
// One sequence runs at a time: opening the display again restarts the text, and a running backup
// is not cut off by it. Closing stops whatever runs and puts both buttons back as they were before
// a backup that was cut short. With freezeCharacters the display holds characters and enemies for
// its own freeze reason while open.
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneObject.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Button;
class CanvasGroup;
class FeedbackPlayer;
class Slider;
class Text;

class MainframeUIController : public Behaviour {
  public:
    static void Reflect(TypeBuilder<MainframeUIController>& t);

    Ref<CanvasGroup> displayCanvas;
    Ref<Button> ExitButton;
    Ref<Button> BackupButton;
    Ref<Text> detailsText;
    Ref<Text> companyLogo;
    std::vector<std::string> rebootTextContent;
    std::vector<std::string> serverFixTextContent;
    float textDrawDelay = 0.0f;
    Ref<SceneObject> serverErrorVisual;
    Ref<Slider> progressBarSlider;
    Ref<Text> progressText;
    bool AllServersOnline = false;
    Hook OnBackupStarted;
    Hook OnBackupComplete;
    Hook OnServersFixed;
    Ref<FeedbackPlayer> BackupCompleteFeedback;
    bool freezeCharacters = false;

    void OpenMainFrameDisplay();
    void HideMainFrameDisplay();
    void PauseGame();
    void UnPause();
    void PlayRebootAnimations();
    void ServersFixed();
    void AllowDataBackup();
    void StartDataBackup();
    void ResetOnClose();

    Routine InitialBootAnimation();
    Routine ServerFixAnimation();
    Routine BackupAnimation();

    [[nodiscard]] bool DisplayOpen() const { return _open; }
    [[nodiscard]] bool BackingUp() const { return _backingUp; }
    [[nodiscard]] int BackupProgress() const { return _progress; }

    void Start() override;
    void OnDisable() override;

  private:
    Routine TypeLines(const std::vector<std::string>& lines);
    void RunSequence(Routine routine);
    void SetButtonsInteractable(bool exitOn, bool backupOn);

    bool _open = false;
    bool _paused = false;
    bool _backingUp = false;
    bool _backupWasInteractable = false;
    int _progress = 0;
    RoutineHandle _sequence{};
};

}  // namespace kep
