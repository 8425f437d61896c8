#pragma once
// One tile of the achievements window: title, description, progress (as "2/5" and a bar), reward
// count, icon, and a claim button while the reward can be claimed. A tile that is done (claimed, or
// complete without reward) turns to its disabled colours and reads "Claimed".
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AchievementSO;
class Button;
class Image;
class Slider;
class Text;

class AchievementThumbnailButton : public Behaviour {
  public:
    static void Reflect(TypeBuilder<AchievementThumbnailButton>& t);

    // The manager's record; set by the window.
    AchievementSO* achievement = nullptr;

    Ref<Text> title;
    Ref<Text> description;
    Ref<Text> progressCount;
    Ref<Text> rewardCount;
    Ref<Slider> slider;
    Ref<Image> icon;
    Ref<Image> thumbnailBG;
    Ref<Button> ClaimButton;
    Color titleDisabled{0, 0, 0, 0};
    Color descriptionDisabled{0, 0, 0, 0};
    Color progressCountDisabled{0, 0, 0, 0};
    Color rewardCountDisabled{0, 0, 0, 0};
    Color iconDisabled{0, 0, 0, 0};
    Color thumbnailBGDisabled{0, 0, 0, 0};

    void UpdateUI();
    void InitUI();
    void DisabledUI();
    void ClaimAchievement();

    [[nodiscard]] bool ClaimShown() const;

  private:
    void ShowClaimButton(bool shown);
    bool shouldGiveReward = false;
    // The disabled colours stay once shown (a reset does not bring the tile back to life).
    bool _disabledShown = false;
};

}  // namespace kep
