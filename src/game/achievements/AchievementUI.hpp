#pragma once
// The achievements window: one tile per achievement of the manager (made once, in designer order,
// laid out from the top left of buttonParent downwards in `columns` columns of tileSize), shown and hidden with "ShowAchievements" /
// "HideAchievements", kept up to date by the manager's events, and a message line for claims that
// were refused. A message stays displayDuration seconds (unscaled, so it also counts in the pause
// menu); a newer message restarts that time instead of being hidden by the older one's end. Leaving
// the pause menu closes the window too, so it never stays over a running game.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/PrefabRef.hpp"
#include "engine/Routine.hpp"
#include "engine/Vec.hpp"
#include "framework/GameFlowEvent.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AchievementThumbnailButton;
class CanvasGroup;
class Text;

class AchievementUI : public Behaviour, public GameFlowEventListener {
  public:
    static void Reflect(TypeBuilder<AchievementUI>& t);

    static constexpr const char* InventoryFullMessage = "To claim make space in Inventory.";
    static constexpr const char* GameSaveMessage =
        "Inventories will be deleted on creating new Game. Create new Game First.";

    Ref<CanvasGroup> parent;
    Ref<SceneObject> buttonParent;
    PrefabRef buttonPrefab;
    std::vector<Ref<AchievementThumbnailButton>> buttons;
    Ref<CanvasGroup> errorMessagePanel;
    Ref<Text> errorMessageText;
    float displayDuration = 2.0f;
    int columns = 2;
    Vec2 tileSize{440.0f, 96.0f};
    Vec2 tileSpacing{16.0f, 12.0f};

    void CreateButtons();
    void UpdateUI(std::string_view achievementID);
    void ShowErrorMessage(const std::string& message);
    void ShowWindow();
    void HideWindow();
    [[nodiscard]] bool WindowShown() const;

    void GameEvent(std::string_view eventName);
    void GameEvent(std::string_view eventName, bool state);
    void GameEvent(std::string_view eventName, std::string_view achievementID);

    void OnGameFlowEvent(const GameFlowEvent& event) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    Routine DisplayMessage(std::string message);
    std::uint64_t _messageGeneration = 0;
    bool _listening = false;
};

}  // namespace kep
