#pragma once
// Turns play into achievement progress: a start on a new calendar day ("DailyPlayer"), unbroken
// running ("Runner": stepSize per stepDistInDelay seconds, credited when the run ends), surviving at
// exactly 1 health while moving outside restricted areas ("Survivor"), photos ("Photographer"), the
// two endings ("EscapeEnding", "TrappedEnding"), dying ("OnDeath") and rating the game ("RateUs").
// All progress goes through the manager's IncreaseProgress; most of it is saved right away with the
// "SaveAchievements" game event.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "framework/GameFlowEvent.hpp"
#include "framework/character/HealthChangeEvent.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AchievementSO;

class AchievementTracker : public Behaviour, public HealthChangeEventListener, public GameFlowEventListener {
  public:
    static void Reflect(TypeBuilder<AchievementTracker>& t);

    static constexpr std::string_view LastPlayDateKey = "LastPlayDate";
    static constexpr float survivalThresholdHealth = 1.0f;

    bool isPlayerRunning = false;
    float survivalTimeThreshold = 300.0f;
    float survivalTime = 0.0f;
    bool isTimerPaused = false;
    std::int32_t currentProgress = 0;
    float stepDistInDelay = 0.0f;
    std::int32_t stepSize = 0;

    void CheckDailyPlay();
    void TryRunningMarathon();
    void OnPlayerRatingsReceived();
    void StartSurvivalTimer();
    void StopSurvivalTimer();
    void CompleteEscapeEnding();
    void CompleteTrappedEnding();
    void UpdatePhotoProgress();
    void OnNewDay();
    void OnDeath();

    [[nodiscard]] bool SurvivalTimerRunning() const { return static_cast<bool>(_survivalTimerCoroutine); }
    [[nodiscard]] bool RunningRoutineActive() const { return static_cast<bool>(_runnerCoroutine); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void OnHealthChangeEvent(const HealthChangeEvent& event) override;
    void OnGameFlowEvent(const GameFlowEvent& event) override;
    void GameEvent(std::string_view eventName);
    void GameEvent(std::string_view eventName, std::int32_t value);

  private:
    void Progress(const std::string& achievementID, int amount, bool saveNow);
    Routine RunningRoutine();
    Routine SurvivalRoutine();

    AchievementSO* _runnerAchievement = nullptr;
    RoutineHandle _runnerCoroutine;
    RoutineHandle _survivalTimerCoroutine;
    bool _listening = false;
};

}  // namespace kep
