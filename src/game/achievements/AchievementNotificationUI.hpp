#pragma once
// The pop-up that slides in when an achievement completes: from x -500 to 0 in half a second, stays
// stayDuration seconds, slides out again and goes back to the pool. Everything runs on unscaled time
// so a completion in the pause menu still shows and leaves. One pop-up is on screen at a time;
// completions while it shows get none. Whatever ends a pop-up early (no pop-up left in the pool, no
// such record, the pop-up destroyed, this component switched off) clears isAnimating, so the next
// completion shows again.
#include <deque>
#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/PrefabRef.hpp"
#include "engine/Routine.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AchievementSO;
class Image;
class Text;

class AchievementNotifierWindow : public Behaviour {
  public:
    static void Reflect(TypeBuilder<AchievementNotifierWindow>& t);

    Ref<Image> iconRenderer;
    Ref<Text> headingText;

    void UpdateUI(const AchievementSO& completedAchievement);
};

class AchievementNotificationUI : public Behaviour {
  public:
    static void Reflect(TypeBuilder<AchievementNotificationUI>& t);

    static constexpr float SlideOffset = -500.0f;
    static constexpr float SlideDuration = 0.5f;

    int maxNotifiers = 3;
    float slideSpeed = 1000.0f;
    float stayDuration = 1.0f;
    Ref<SceneObject> notifierParent;
    PrefabRef notifierPrefab;
    std::deque<Ref<AchievementNotifierWindow>> notifierPool;
    bool isAnimating = false;

    void CreateNotifiers();
    void ShowAchievement(std::string_view achievementID);
    // A pop-up from the pool, shown; null when the pool is empty (destroyed ones are dropped).
    AchievementNotifierWindow* GetAvailableNotifier();
    void GameEvent(std::string_view eventName, std::string_view achievementID);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    Routine Play(Ref<AchievementNotifierWindow> notifier);
    // Slides the pop-up's x to `x`; false when the pop-up went away meanwhile.
    Routine Slide(Ref<AchievementNotifierWindow> notifier, float x, bool easeOut, bool* arrived);
    void Finish(AchievementNotifierWindow* notifier);
    Ref<AchievementNotifierWindow> _showing;
    bool _listening = false;
};

}  // namespace kep
