/*
 * Drives the mainframe display: opening it shows the canvas, freezes the level and types out a
 * text, and closing it hides the canvas, lifts the freeze and stops the routines. The texts and
 * the backup are coroutines sharing one slot, _sequence, so starting one replaces the other.
 * _backingUp keeps a running backup from being restarted or reopened over, and _paused records
 * whether this object holds a freeze, so that a release follows only a freeze. AllServersOnline
 * chooses which text an opening plays.
 */
#include "game/facility/MainframeUIController.hpp"

#include <cmath>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/GameEvent.hpp"
#include "framework/managers/FeedbackPlayer.hpp"
#include "framework/managers/LevelManager.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/core/KepLevelManager.hpp"
#include "ui/Button.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Slider.hpp"
#include "ui/Text.hpp"

namespace kep {

void MainframeUIController::Reflect(TypeBuilder<MainframeUIController>& t) {
    t.Field("displayCanvas", &MainframeUIController::displayCanvas);
    t.Field("ExitButton", &MainframeUIController::ExitButton);
    t.Field("BackupButton", &MainframeUIController::BackupButton);
    t.Field("detailsText", &MainframeUIController::detailsText);
    t.Field("companyLogo", &MainframeUIController::companyLogo);
    t.Field("rebootTextContent", &MainframeUIController::rebootTextContent);
    t.Field("serverFixTextContent", &MainframeUIController::serverFixTextContent);
    t.Field("textDrawDelay", &MainframeUIController::textDrawDelay);
    t.Field("serverErrorVisual", &MainframeUIController::serverErrorVisual);
    t.Field("progressBarSlider", &MainframeUIController::progressBarSlider);
    t.Field("progressText", &MainframeUIController::progressText);
    t.Field("OnBackupStarted", &MainframeUIController::OnBackupStarted);
    t.Field("OnBackupComplete", &MainframeUIController::OnBackupComplete);
    t.Field("OnServersFixed", &MainframeUIController::OnServersFixed);
    t.Field("BackupCompleteFeedback", &MainframeUIController::BackupCompleteFeedback);
    t.Field("freezeCharacters", &MainframeUIController::freezeCharacters);
    t.Operation("OpenMainFrameDisplay", &MainframeUIController::OpenMainFrameDisplay);
    t.Operation("HideMainFrameDisplay", &MainframeUIController::HideMainFrameDisplay);
    t.Operation("ServersFixed", &MainframeUIController::ServersFixed);
    t.Operation("AllowDataBackup", &MainframeUIController::AllowDataBackup);
    t.Operation("StartDataBackup", &MainframeUIController::StartDataBackup);
}

void MainframeUIController::Start() {
    if (CanvasGroup* display = displayCanvas.Get()) display->Hide();
    if (FeedbackPlayer* feedback = BackupCompleteFeedback.Get()) feedback->Initialization(&GetObject());
}

void MainframeUIController::OnDisable() {
    // A display that goes away (scene change) must not leave anyone frozen.
    UnPause();
    _open = false;
    _backingUp = false;
}

void MainframeUIController::OpenMainFrameDisplay() {
    // A backup under way is not cut off by the terminal being operated again.
    if (_backingUp) return;
    if (CanvasGroup* display = displayCanvas.Get()) display->Show();
    _open = true;
    PauseGame();
    PlayRebootAnimations();
}

void MainframeUIController::HideMainFrameDisplay() {
    if (CanvasGroup* display = displayCanvas.Get()) display->Hide();
    _open = false;
    UnPause();
    // Reads _backingUp to learn whether a backup had locked the buttons, since the stopped routine
    // will not get to give them back.
    ResetOnClose();
    StopAllRoutines();
    // Cleared so that the next RunSequence does not try to stop a routine that has already ended.
    _sequence = {};
}

void MainframeUIController::PauseGame() {
    if (!freezeCharacters || _paused) return;
    LevelManager* level = LevelManager::Current();
    // Returning before _paused is set means that a later UnPause has nothing to lift.
    if (!level) return;
    _paused = true;
    level->FreezeCharacters(FreezeReasons::MainframeDisplay);
    if (KepLevelManager* kep = KepLevelManager::Current()) kep->FreezeEnemies(FreezeReasons::MainframeDisplay);
}

// Looks at _paused and not at freezeCharacters, so a freeze is still lifted if that option is
// switched off while the display is open. Both managers are fetched again and tested, as either
// may be gone by then.
void MainframeUIController::UnPause() {
    if (!_paused) return;
    _paused = false;
    if (LevelManager* level = LevelManager::Current()) level->UnFreezeCharacters(FreezeReasons::MainframeDisplay);
    if (KepLevelManager* kep = KepLevelManager::Current()) kep->UnFreezeEnemies(FreezeReasons::MainframeDisplay);
}

void MainframeUIController::RunSequence(Routine routine) {
    // Two sequences at once would write over each other's text and visuals, so the running one is
    // stopped first.
    if (_sequence) StopRoutine(_sequence);
    _sequence = StartRoutine(std::move(routine));
}

void MainframeUIController::PlayRebootAnimations() {
    // The boot text ends by showing the error visual, the repaired text by hiding it.
    RunSequence(AllServersOnline ? ServerFixAnimation() : InitialBootAnimation());
}

// The flag takes effect at the next opening; a text already being typed runs on unchanged.
void MainframeUIController::ServersFixed() {
    AllServersOnline = true;
    OnServersFixed.Invoke();
}

// The button stays on after the display is closed, because closing resets the buttons only when it
// cuts off a backup.
void MainframeUIController::AllowDataBackup() {
    if (_backingUp) return;  // the sequence gives the buttons back when it ends
    if (Button* backup = BackupButton.Get()) backup->SetInteractable(true);
}

void MainframeUIController::StartDataBackup() {
    if (_backingUp) return;
    // A text still being typed is stopped here, so its closing change to the error visual does not
    // happen.
    RunSequence(BackupAnimation());
}

void MainframeUIController::SetButtonsInteractable(bool exitOn, bool backupOn) {
    if (Button* exit = ExitButton.Get()) exit->SetInteractable(exitOn);
    if (Button* backup = BackupButton.Get()) backup->SetInteractable(backupOn);
}

void MainframeUIController::ResetOnClose() {
    if (SceneObject* error = serverErrorVisual.Get()) error->SetActive(false);
    // A finished backup leaves its bar showing, and it is hidden only here, on closing.
    if (Slider* bar = progressBarSlider.Get()) bar->GetObject().SetActive(false);
    // A backup cut off by closing would otherwise leave both buttons dead.
    if (_backingUp) {
        _backingUp = false;
        // Exit comes back on, while the backup button returns to the state it had before the
        // backup began.
        SetButtonsInteractable(true, _backupWasInteractable);
    }
}

// The lines are held by reference while the routine is suspended, so the vector must outlive it.
// Both callers pass member fields, not temporaries.
Routine MainframeUIController::TypeLines(const std::vector<std::string>& lines) {
    if (Text* text = detailsText.Get()) text->SetText("");
    for (const std::string& line : lines) {
        // Each line goes in behind a line break, so "A" and "B" give a text that starts with an
        // empty line, then A, then B.
        if (Text* text = detailsText.Get()) text->SetText(text->text + "\n" + line);
        co_await Wait(textDrawDelay);
    }
}

Routine MainframeUIController::InitialBootAnimation() {
    // Waits for the whole text, including the delay after its last line. A sequence stopped before
    // that never shows the error visual.
    co_await TypeLines(rebootTextContent);
    if (SceneObject* error = serverErrorVisual.Get()) error->SetActive(true);
}

Routine MainframeUIController::ServerFixAnimation() {
    co_await TypeLines(serverFixTextContent);
    if (SceneObject* error = serverErrorVisual.Get()) error->SetActive(false);
}

Routine MainframeUIController::BackupAnimation() {
    OnBackupStarted.Invoke();
    const Button* backup = BackupButton.Get();
    // Must be read before both buttons are switched off below; otherwise a backup cut off by
    // closing would always bring the backup button back as off.
    _backupWasInteractable = backup && backup->interactable;
    _backingUp = true;
    SetButtonsInteractable(false, false);
    _progress = 0;
    if (Text* text = progressText.Get()) text->SetText("0");
    if (Slider* bar = progressBarSlider.Get()) {
        bar->GetObject().SetActive(true);
        bar->SetMinValue(0.0f);
        bar->SetMaxValue(100.0f);
        bar->SetValue(0.0f);
    }
    // Each round adds 5 to 30 whole percent after a one-second wait. Three rounds reach 90 at
    // most, so a backup takes at least 4 rounds, and at 5 a round no more than 20.
    while (_progress < 100) {
        co_await Wait(1.0f);
        // nearbyint rounds halves to the even neighbour in the default rounding mode.
        _progress += static_cast<int>(std::nearbyint(GetRuntime().GetRandom().Range(5.0f, 30.0f)));
        if (Text* text = progressText.Get()) text->SetText("Copying... " + std::to_string(_progress) + "%");
        // The bar covers half of its gap to the progress in each round: from 0 with progress 20 it
        // moves to 10, then with progress 40 to 25. As it lags behind, it is set to 100 after the
        // loop.
        if (Slider* bar = progressBarSlider.Get())
            bar->SetValue(bar->Value() + (static_cast<float>(_progress) - bar->Value()) * 0.5f);
        co_await NextFrame();
    }
    if (Text* text = progressText.Get()) text->SetText("Complete");
    if (Slider* bar = progressBarSlider.Get()) bar->SetValue(100.0f);
    // Cleared before the feedback, hook and event, so that an action they set off can open the
    // display or start a backup without being turned away.
    _backingUp = false;
    // A finished backup turns both buttons on, whatever state the backup button had before.
    SetButtonsInteractable(true, true);
    if (FeedbackPlayer* feedback = BackupCompleteFeedback.Get()) feedback->PlayFeedbacks(GetTransform().Position());
    OnBackupComplete.Invoke();
    GameEvent::Trigger("BackupComplete");
}

}  // namespace kep
