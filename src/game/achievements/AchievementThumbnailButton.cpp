/*
 * Draws one achievement record on its tile and passes a press on the claim button to the manager.
 * UpdateUI is the entry point: it lets InitUI fill in the normal look, then picks by the record's
 * flags between no button, a claim button and the disabled look. The record stays the source of
 * truth; the tile itself keeps only whether a reward is given and whether it was ever disabled.
 */
#include "game/achievements/AchievementThumbnailButton.hpp"

#include <string>

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/achievements/AchievementManager.hpp"
#include "ui/Button.hpp"
#include "ui/Image.hpp"
#include "ui/Slider.hpp"
#include "ui/Text.hpp"

namespace kep {

void AchievementThumbnailButton::UpdateUI() {
    if (!achievement) return;
    // Has to come first: it sets shouldGiveReward, which the choice below reads, and DisabledUI
    // then overwrites some of the texts it fills in.
    InitUI();
    if (achievement->IsClaimed()) {
        DisabledUI();
    } else if (!achievement->IsComplete()) {
        ShowClaimButton(false);
    } else if (shouldGiveReward) {
        ShowClaimButton(true);
    } else {
        // Complete without a reward: there is nothing to claim, so the tile looks the same as a
        // claimed one.
        DisabledUI();
    }
}

void AchievementThumbnailButton::InitUI() {
    if (!achievement) return;
    // Only a KepAchievementSO carries the reward switch; for a plain record the cast gives null
    // and shouldGiveReward keeps its value, false at first.
    if (auto* kep = dynamic_cast<const KepAchievementSO*>(achievement)) shouldGiveReward = kep->shouldGiveReward;
    if (Image* i = icon.Get()) {
        i->SetSprite(shouldGiveReward ? achievement->rewardIcon : achievement->achievementIcon);
        // Once the tile has been disabled, its icon keeps the disabled tint through later
        // refreshes.
        if (!_disabledShown) i->color = achievement->IconColor;
    }
    if (Text* t = title.Get()) t->SetText(achievement->achievementName);
    if (Text* t = description.Get()) t->SetText(achievement->description);
    if (Text* t = rewardCount.Get()) t->SetText(std::to_string(achievement->rewardCount));
    if (Text* t = progressCount.Get())
        t->SetText(std::to_string(achievement->currentProgress) + "/" + std::to_string(achievement->requiredProgress));
    if (Slider* s = slider.Get()) {
        s->SetMinValue(0.0f);
        s->SetMaxValue(static_cast<float>(achievement->requiredProgress));
        // The bar runs in progress units: 2 of 5 puts the value at 2 on a scale from 0 to 5.
        // Setting it without notice keeps a redraw from looking like a change made by the player.
        s->SetValueWithoutNotify(static_cast<float>(achievement->currentProgress));
    }
}

// Runs after InitUI, replacing the description and the progress text. The flag is set here and not
// cleared again in this class.
void AchievementThumbnailButton::DisabledUI() {
    _disabledShown = true;
    if (Text* t = title.Get()) t->color = titleDisabled;
    if (Text* t = description.Get()) {
        t->color = descriptionDisabled;
        t->SetText("Claimed");
    }
    if (Text* t = progressCount.Get()) {
        t->color = progressCountDisabled;
        t->SetText("claimed");
    }
    if (Text* t = rewardCount.Get()) t->color = rewardCountDisabled;
    if (Slider* s = slider.Get()) s->GetObject().SetActive(false);
    if (Image* i = icon.Get()) i->color = iconDisabled;
    if (Image* i = thumbnailBG.Get()) i->color = thumbnailBGDisabled;
    ShowClaimButton(false);
}

// Goes through the manager by id, not through the record's own ClaimAchievement, which would set
// the flag but leave the manager's lists and the reward untouched.
void AchievementThumbnailButton::ClaimAchievement() {
    if (!achievement) return;
    if (AchievementManager* manager = AchievementManager::Instance()) manager->ClaimAchievement(achievement->achievementID);
}

// Also false when the tile has no claim button assigned.
bool AchievementThumbnailButton::ClaimShown() const {
    const Button* b = ClaimButton.Get();
    return b && b->GetObject().ActiveSelf();
}

void AchievementThumbnailButton::ShowClaimButton(bool shown) {
    if (Button* b = ClaimButton.Get()) b->GetObject().SetActive(shown);
}

void AchievementThumbnailButton::Reflect(TypeBuilder<AchievementThumbnailButton>& t) {
    t.Field("title", &AchievementThumbnailButton::title);
    t.Field("description", &AchievementThumbnailButton::description);
    t.Field("progressCount", &AchievementThumbnailButton::progressCount);
    t.Field("rewardCount", &AchievementThumbnailButton::rewardCount);
    t.Field("slider", &AchievementThumbnailButton::slider);
    t.Field("icon", &AchievementThumbnailButton::icon);
    t.Field("thumbnailBG", &AchievementThumbnailButton::thumbnailBG);
    t.Field("ClaimButton", &AchievementThumbnailButton::ClaimButton);
    t.Field("titleDisabled", &AchievementThumbnailButton::titleDisabled);
    t.Field("descriptionDisabled", &AchievementThumbnailButton::descriptionDisabled);
    t.Field("progressCountDisabled", &AchievementThumbnailButton::progressCountDisabled);
    t.Field("rewardCountDisabled", &AchievementThumbnailButton::rewardCountDisabled);
    t.Field("iconDisabled", &AchievementThumbnailButton::iconDisabled);
    t.Field("thumbnailBGDisabled", &AchievementThumbnailButton::thumbnailBGDisabled);
    t.Operation("ClaimAchievement", &AchievementThumbnailButton::ClaimAchievement);
}

}  // namespace kep
