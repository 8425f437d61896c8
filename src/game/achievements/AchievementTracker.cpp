/*
 * Listens to game events, health changes and game flow, and turns them into progress on
 * achievements named by fixed ids. One-off events go straight through Progress, which feeds the
 * manager and can ask for a save. Running and surviving take time, so each has a routine whose
 * handle tells whether it is active: Update starts and stops the running one, health events the
 * survival one. The daily check runs once, from Start.
 */
#include "game/achievements/AchievementTracker.hpp"

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/GameEvent.hpp"
#include "framework/character/Health.hpp"
#include "game/achievements/AchievementManager.hpp"
#include "game/achievements/PlayDate.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/EventNames.hpp"
#include "game/core/KepGameManager.hpp"

namespace kep {

void AchievementTracker::Awake() {
    // Beside a manager that lost to the run's first one, it would count everything twice until its
    // object is gone at the end of the frame.
    if (const auto* manager = GetObject().GetComponent<AchievementManager>(); manager && manager->IsDuplicate())
        SetEnabled(false);
}

void AchievementTracker::OnEnable() {
    using Self = AchievementTracker;
    // GameEvent is overloaded, so the cast picks the version whose parameters fit each bus.
    // Unsubscribing has to name the same overload.
    EventManager::EventTriggerByName.Subscribe({this, static_cast<void (Self::*)(std::string_view)>(&Self::GameEvent)});
    EventManager::EventTriggerByNameAndInt.Subscribe(
        {this, static_cast<void (Self::*)(std::string_view, std::int32_t)>(&Self::GameEvent)});
    HealthChangeEventManager::AddListener(this);
    GameFlowEventManager::AddListener(this);
    _listening = true;
}

void AchievementTracker::OnDisable() {
    // OnDisable can come without a matching OnEnable, for instance when Awake switched the
    // component off.
    if (!_listening) return;
    using Self = AchievementTracker;
    EventManager::EventTriggerByName.Unsubscribe({this, static_cast<void (Self::*)(std::string_view)>(&Self::GameEvent)});
    EventManager::EventTriggerByNameAndInt.Unsubscribe(
        {this, static_cast<void (Self::*)(std::string_view, std::int32_t)>(&Self::GameEvent)});
    HealthChangeEventManager::RemoveListener(this);
    GameFlowEventManager::RemoveListener(this);
    _listening = false;
    // Routines stop with the behaviour.
    _runnerCoroutine = {};
    // An old handle would look like a routine still running, and TryRunningMarathon would not
    // start a new one after the component is enabled again.
    _survivalTimerCoroutine = {};
}

void AchievementTracker::Start() { CheckDailyPlay(); }

// Progress is added before the save is triggered, so the save can include it. The kep:: prefix is
// needed because the member functions named GameEvent hide the type.
void AchievementTracker::Progress(const std::string& achievementID, int amount, bool saveNow) {
    if (AchievementManager* manager = AchievementManager::Instance()) manager->IncreaseProgress(achievementID, amount);
    if (saveNow) kep::GameEvent::Trigger(EventNames::SaveAchievements);
}

// The first start ever finds no date and only stores today's. Later, a different date counts as
// one new day however long the gap: coming back after three days adds 1, a second start on the
// same day adds nothing.
void AchievementTracker::CheckDailyPlay() {
    Prefs& prefs = GetRuntime().GetPrefs();
    const std::string stored = prefs.GetString(LastPlayDateKey);
    const std::chrono::year_month_day today = LocalToday();
    if (!stored.empty()) {
        const std::optional<std::chrono::year_month_day> last = ParsePlayDate(stored);
        if (!last)
            Log::Warning("LastPlayDate '" + stored.substr(0, 40) + "' is no date; counted as absent");
        else if (*last != today)
            OnNewDay();
    }
    // Written after the comparison, which would otherwise always find today's date. This also
    // replaces a stored text that could not be read.
    prefs.SetString(LastPlayDateKey, FormatPlayDate(today));
    prefs.Save();
}

void AchievementTracker::OnNewDay() { Progress("DailyPlayer", 1, true); }

void AchievementTracker::Update() {
    TryRunningMarathon();
}

// Called every frame. A run starts the routine once, and the held handle keeps later frames from
// starting another. When running stops or the achievement is complete, the routine is stopped and
// its total credited in one go: with stepSize 2, three finished steps add 6.
void AchievementTracker::TryRunningMarathon() {
    if (KepGameManager* game = KepGameManager::Instance()) isPlayerRunning = game->isPlayerRunning;
    AchievementManager* manager = AchievementManager::Instance();
    // Looked up until found, then kept, so the search does not repeat every frame.
    if (!_runnerAchievement && manager) _runnerAchievement = manager->GetAchievementFromMainList("Runner");
    if (!_runnerAchievement) return;
    if (_runnerAchievement->IsComplete() || !isPlayerRunning) {
        if (_runnerCoroutine) {
            StopRoutine(_runnerCoroutine);
            // Clearing the handle makes sure a run is credited once, not again on each frame spent
            // standing still.
            _runnerCoroutine = {};
            Progress("Runner", currentProgress, true);
        }
        return;
    }
    if (!_runnerCoroutine) _runnerCoroutine = StartRoutine(RunningRoutine());
}

// A step counts only after its full delay; a part of a step is lost when the run ends. The total
// restarts at 0 so that steps already credited are not added again with the next run.
Routine AchievementTracker::RunningRoutine() {
    currentProgress = 0;
    while (isPlayerRunning) {
        co_await Wait(stepDistInDelay);
        currentProgress += stepSize;
        co_await NextFrame();
    }
}

void AchievementTracker::OnHealthChangeEvent(const HealthChangeEvent& event) {
    SceneObject* player = GetRuntime().FindWithTag("Player");
    Health* health = player ? player->GetComponent<Health>() : nullptr;
    if (!health) {
        Log::Info("No Player Health Component found");
        return;
    }
    // Health events arrive for other characters too; only the player's own Health may start or
    // stop the timer.
    if (event.AffectedHealth != health) return;
    // An exact match: 2 or 0.5 health stops the timer just as full health does.
    if (event.NewHealth == survivalThresholdHealth) {
        StartSurvivalTimer();
    } else {
        Log::Info("Survivor Timer Stopped");
        StopSurvivalTimer();
    }
}

// Another event at 1 health replaces the routine, so two never count side by side. The seconds in
// survivalTime are kept; only StopSurvivalTimer sets them back to 0.
void AchievementTracker::StartSurvivalTimer() {
    if (_survivalTimerCoroutine) StopRoutine(_survivalTimerCoroutine);
    _survivalTimerCoroutine = StartRoutine(SurvivalRoutine());
}

void AchievementTracker::StopSurvivalTimer() {
    if (!_survivalTimerCoroutine) return;
    StopRoutine(_survivalTimerCoroutine);
    _survivalTimerCoroutine = {};
    survivalTime = 0.0f;
}

// Counts in whole seconds and looks at the player's state only before each one. Standing still or
// being in a restricted area pauses the count without losing it: 10 seconds of moving, a rest and
// 5 more give 15.
Routine AchievementTracker::SurvivalRoutine() {
    for (;;) {
        if (survivalTime >= survivalTimeThreshold) {
            Log::Info("Player survived for 5 minutes on 1HP!");
            // The routine is about to end by itself, so the handle is dropped here and
            // SurvivalTimerRunning turns false.
            _survivalTimerCoroutine = {};
            if (AchievementManager* manager = AchievementManager::Instance())
                manager->ForceCompleteAchievement("Survivor");
            co_return;
        }
        const KepGameManager* game = KepGameManager::Instance();
        const bool moving = game && (game->isPlayerWalking || game->isPlayerRunning);
        // moving can be true only when there is a game manager, so the right-hand side is never
        // read through a null pointer.
        isTimerPaused = !moving || game->isPlayerWithinRestrictedArea;
        if (isTimerPaused) {
            co_await NextFrame();
        } else {
            co_await Wait(1.0f);
            survivalTime += 1.0f;
        }
    }
}

void AchievementTracker::OnGameFlowEvent(const GameFlowEvent& event) {
    if (event.EventType == GameFlowEventType::PlayerDeath) OnDeath();
}

void AchievementTracker::OnDeath() { Progress("OnDeath", 1, true); }
void AchievementTracker::CompleteEscapeEnding() { Progress("EscapeEnding", 1, true); }
void AchievementTracker::CompleteTrappedEnding() { Progress("TrappedEnding", 1, true); }
void AchievementTracker::UpdatePhotoProgress() { Progress("Photographer", 1, true); }
// Unlike the other one-off events, this one does not ask for a save.
void AchievementTracker::OnPlayerRatingsReceived() { Progress("RateUs", 1, false); }

void AchievementTracker::GameEvent(std::string_view eventName) {
    if (eventName == "Escape_Game")
        CompleteEscapeEnding();
    else if (eventName == "End_Game")
        CompleteTrappedEnding();
    else if (eventName == EventNames::RateUsComplete)
        OnPlayerRatingsReceived();
}

// Only the event's name matters; the number sent with it is ignored, so each captured photo adds
// 1.
void AchievementTracker::GameEvent(std::string_view eventName, std::int32_t) {
    if (eventName == EventNames::PhotoCaptured) UpdatePhotoProgress();
}

// stepDistInDelay and stepSize start at 0 in the class, so running earns nothing until the data
// sets a stepSize.
void AchievementTracker::Reflect(TypeBuilder<AchievementTracker>& t) {
    t.Field("survivalTimeThreshold", &AchievementTracker::survivalTimeThreshold);
    t.Field("stepDistInDelay", &AchievementTracker::stepDistInDelay);
    t.Field("stepSize", &AchievementTracker::stepSize);
    t.Operation("OnPlayerRatingsReceived", &AchievementTracker::OnPlayerRatingsReceived);
    t.Operation("CompleteEscapeEnding", &AchievementTracker::CompleteEscapeEnding);
    t.Operation("CompleteTrappedEnding", &AchievementTracker::CompleteTrappedEnding);
}

}  // namespace kep
