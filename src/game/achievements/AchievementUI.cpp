/*
 * Fills a window with one tile per achievement record and keeps it in step with three event bus
 * channels and the game flow events. The tiles are built from the manager's list in Start; after
 * that, an update event carrying an achievement ID redraws the tile with that ID. Showing and
 * hiding only switch the parent's canvas group, so the component stays enabled and keeps hearing
 * events while the window is hidden. Messages go to a separate panel, where a generation counter
 * shared by the running routines decides which of them may hide it.
 */
#include "game/achievements/AchievementUI.hpp"

#include "engine/Instantiate.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/achievements/AchievementManager.hpp"
#include "game/achievements/AchievementThumbnailButton.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/EventNames.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

using Self = AchievementUI;
// GameEvent is overloaded, so each cast picks the overload for one bus channel. Subscribing and
// unsubscribing use the same constants and therefore name the same pair of object and method.
constexpr auto kByName = static_cast<void (Self::*)(std::string_view)>(&Self::GameEvent);
constexpr auto kByBool = static_cast<void (Self::*)(std::string_view, bool)>(&Self::GameEvent);
constexpr auto kByNameAndName = static_cast<void (Self::*)(std::string_view, std::string_view)>(&Self::GameEvent);

}  // namespace

void AchievementUI::OnEnable() {
    EventManager::EventTriggerByName.Subscribe({this, kByName});
    EventManager::EventTriggerByNameAndBool.Subscribe({this, kByBool});
    EventManager::EventTriggerByNameAndName.Subscribe({this, kByNameAndName});
    GameFlowEventManager::AddListener(this);
    _listening = true;
}

void AchievementUI::OnDisable() {
    // Listeners are taken off only if OnEnable put them on, so a repeated call does nothing.
    if (!_listening) return;
    EventManager::EventTriggerByName.Unsubscribe({this, kByName});
    EventManager::EventTriggerByNameAndBool.Unsubscribe({this, kByBool});
    EventManager::EventTriggerByNameAndName.Unsubscribe({this, kByNameAndName});
    GameFlowEventManager::RemoveListener(this);
    _listening = false;
    // The panel is cleared here, without relying on a waiting DisplayMessage to reach its last
    // line.
    if (CanvasGroup* panel = errorMessagePanel.Get()) panel->SetAlpha(0.0f);
}

void AchievementUI::Start() {
    CreateButtons();
}

void AchievementUI::CreateButtons() {
    // Existing tiles mean the work is done, so a second call adds no second set. When the manager
    // was missing, the list is still empty and a later call can try again.
    if (!buttons.empty() || buttonPrefab.Empty()) return;
    AchievementManager* manager = AchievementManager::Instance();
    if (!manager) {
        Log::Warning("AchievementUI: no achievement manager; the window stays empty");
        return;
    }
    SceneObject* under = buttonParent.Get() ? buttonParent.Get() : &GetObject();
    // A column count of zero would make the modulo and the division below divide by zero, so at
    // least one column is used.
    const int perRow = columns < 1 ? 1 : columns;
    int index = 0;
    for (AchievementSO* record : manager->AllAchievements()) {
        SceneObject* object = InstantiatePrefab(GetRuntime(), buttonPrefab.name, Vec3{}, 0.0f, under);
        if (!object) return;
        AchievementThumbnailButton* tile = object->GetComponentInChildren<AchievementThumbnailButton>(true);
        if (!tile) {
            Log::Error("AchievementUI: " + buttonPrefab.name + " has no AchievementThumbnailButton");
            // The instance without a tile would stay in the window as a stray object, so it is
            // destroyed. The loop ends because every further instance would come from the same
            // prefab.
            GetRuntime().Destroy(*object);
            return;
        }
        if (RectTransform* rect = object->GetComponent<RectTransform>()) {
            rect->sizeDelta = tileSize;
            // With the default two columns, index 3 falls in column 1 and row 1, which gives x = 1
            // * (440 + 16) = 456 and y = 1 * (96 + 12) = 108.
            rect->anchoredPosition = {static_cast<float>(index % perRow) * (tileSize.x + tileSpacing.x),
                                      static_cast<float>(index / perRow) * (tileSize.y + tileSpacing.y)};
        }
        // Named after its achievement, so scripts and tests can reach each tile by path.
        object->SetName(record->achievementID);
        // The tile points at the manager's own record, and UpdateUI(achievementID) later finds the
        // tile through it.
        tile->achievement = record;
        // Drawn now: the records were sorted (and their update events raised) before the tiles existed.
        tile->UpdateUI();
        buttons.emplace_back(*tile);
        ++index;
    }
}

void AchievementUI::UpdateUI(std::string_view achievementID) {
    for (const Ref<AchievementThumbnailButton>& ref : buttons) {
        AchievementThumbnailButton* tile = ref.Get();
        // Entries whose tile is gone or has no record are passed over; the first matching ID ends
        // the search.
        if (tile && tile->achievement && tile->achievement->achievementID == achievementID) {
            tile->UpdateUI();
            return;
        }
    }
}

void AchievementUI::ShowErrorMessage(const std::string& message) {
    // A message raised while the component is inactive or disabled is dropped, not kept for later.
    if (!IsActiveAndEnabled()) return;
    StartRoutine(DisplayMessage(message));
}

// The text is taken by value so that the coroutine holds its own copy; for a refused claim the
// caller's string is a temporary.
Routine AchievementUI::DisplayMessage(std::string message) {
    // If message A takes number 1 and B takes number 2 after 1.5 seconds, A wakes at 2.0, sees 2
    // instead of 1 and leaves the panel alone; B hides it at 3.5.
    const std::uint64_t mine = ++_messageGeneration;
    if (Text* text = errorMessageText.Get()) text->SetText(message);
    if (CanvasGroup* panel = errorMessagePanel.Get()) panel->SetAlpha(1.0f);
    co_await WaitUnscaled(displayDuration);
    if (mine != _messageGeneration) co_return;
    if (CanvasGroup* panel = errorMessagePanel.Get()) panel->SetAlpha(0.0f);
}

void AchievementUI::ShowWindow() {
    if (CanvasGroup* group = parent.Get()) {
        group->SetAlpha(1.0f);
        group->SetBlocksRaycasts(true);
        group->SetInteractable(true);
    }
}

void AchievementUI::HideWindow() {
    if (CanvasGroup* group = parent.Get()) {
        // Alpha only affects drawing, so raycasts and interaction are switched off with it;
        // otherwise the invisible tiles could still catch clicks.
        group->SetAlpha(0.0f);
        group->SetBlocksRaycasts(false);
        group->SetInteractable(false);
    }
}

bool AchievementUI::WindowShown() const {
    const CanvasGroup* group = parent.Get();
    // The alpha itself is the state, with no flag beside it, and a window without a parent group
    // counts as hidden.
    return group && group->alpha > 0.0f;
}

void AchievementUI::OnGameFlowEvent(const GameFlowEvent& event) {
    if (event.EventType == GameFlowEventType::UnPause) HideWindow();
}

void AchievementUI::GameEvent(std::string_view eventName) {
    if (eventName == EventNames::ShowAchievements)
        ShowWindow();
    else if (eventName == EventNames::HideAchievements)
        HideWindow();
}

void AchievementUI::GameEvent(std::string_view eventName, bool state) {
    if (!state) return;
    if (eventName == EventNames::IsInventoryFull)
        ShowErrorMessage(InventoryFullMessage);
    else if (eventName == EventNames::IsGameSaveAvailable)
        ShowErrorMessage(GameSaveMessage);
}

// The meaning of the second string depends on the event: it is an achievement ID for the updates,
// but the text to show for "AchievementClaimRefused".
void AchievementUI::GameEvent(std::string_view eventName, std::string_view achievementID) {
    if (eventName == EventNames::UpdateAchievementUI || eventName == EventNames::OnAchievementClaimed) {
        UpdateUI(achievementID);
    } else if (eventName == EventNames::OnAchievementComplete) {
        Log::Info("Updating on complete");
        UpdateUI(achievementID);
    } else if (eventName == "AchievementClaimRefused") {
        ShowErrorMessage(std::string(achievementID));
    }
}

void AchievementUI::Reflect(TypeBuilder<AchievementUI>& t) {
    t.Field("parent", &AchievementUI::parent);
    t.Field("buttonParent", &AchievementUI::buttonParent);
    t.Field("buttonPrefab", &AchievementUI::buttonPrefab);
    t.Field("errorMessagePanel", &AchievementUI::errorMessagePanel);
    t.Field("errorMessageText", &AchievementUI::errorMessageText);
    t.Field("displayDuration", &AchievementUI::displayDuration);
    t.Field("columns", &AchievementUI::columns);
    t.Field("tileSize", &AchievementUI::tileSize);
    t.Field("tileSpacing", &AchievementUI::tileSpacing);
    t.Operation("ShowWindow", &AchievementUI::ShowWindow);
    t.Operation("HideWindow", &AchievementUI::HideWindow);
}

}  // namespace kep
