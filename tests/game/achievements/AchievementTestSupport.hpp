/*
 * Builds achievement records, a manager and a stash in code, and collects the events raised while
 * a test runs. Each object is put together inactive and switched on last, so its components start
 * with their fields already set. The manager looks for its stash under the name that MakeStash
 * gives its object, so the two strings have to stay equal. The recorder listens from construction
 * to destruction, which lets a test choose where counting begins.
 */
#pragma once
// A runtime with item records and the achievement manager made in code, and a recorder of what the
// achievement code raises on the event bus.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.hpp"
#include "framework/GameEvent.hpp"
#include "game/GameTypes.hpp"
#include "game/achievements/AchievementsSaveLoadSettings.hpp"
#include "game/achievements/KepAchievementManager.hpp"
#include "game/core/EventManager.hpp"
#include "game/items/PermanentInventoryKep.hpp"
#include "inventory/InventoryFixture.hpp"

namespace kep::test {

struct AchievementEvents : GameEventListener {
    std::vector<std::pair<std::string, std::string>> named;  // (event, id or text)
    std::vector<std::string> full;
    std::vector<std::string> game;

    AchievementEvents() {
        EventManager::EventTriggerByNameAndName.Subscribe({this, &AchievementEvents::Named});
        EventManager::EventTriggerByNameAndBool.Subscribe({this, &AchievementEvents::Bool});
        GameEventManager::AddListener(this);
    }
    ~AchievementEvents() override {
        EventManager::EventTriggerByNameAndName.Unsubscribe({this, &AchievementEvents::Named});
        EventManager::EventTriggerByNameAndBool.Unsubscribe({this, &AchievementEvents::Bool});
        GameEventManager::RemoveListener(this);
    }
    // The subscriptions hold this object's address, so a copy would receive nothing, and its
    // destructor would unsubscribe handlers it never added.
    AchievementEvents(const AchievementEvents&) = delete;
    AchievementEvents& operator=(const AchievementEvents&) = delete;

    void Named(std::string_view e, std::string_view id) { named.emplace_back(e, id); }
    // False states are dropped, and the event's name is kept whatever it is, so `full` can hold
    // more than inventory events.
    void Bool(std::string_view e, bool state) {
        if (state) full.emplace_back(e);
    }
    void OnGameEvent(const GameEvent& e) override { game.push_back(e.EventName); }
    // An empty id counts the event with any argument. Events raised with a bool are not in this
    // list; look for them in `full`.
    [[nodiscard]] int Count(std::string_view e, std::string_view id = {}) const {
        int n = 0;
        for (const auto& [name, arg] : named)
            if (name == e && (id.empty() || arg == id)) ++n;
        return n;
    }
};

class AchievementFixture : public InventoryFixture {
  protected:
    AchievementFixture() { EnsureTypesRegistered(); }

    // An achievement record: reward `count` units of `rewardId` (none when empty).
    static std::shared_ptr<const AchievementSO> Record(const std::string& id, int required,
                                                       std::shared_ptr<const InventoryItem> reward = nullptr,
                                                       int count = 0) {
        auto r = std::make_shared<KepAchievementSO>();
        r->achievementID = id;
        r->achievementName = id + " title";
        r->requiredProgress = required;
        r->rewardItem = std::move(reward);
        r->rewardCount = count;
        // The flag follows from the item alone: a count passed without an item still makes a
        // record that gives no reward.
        r->shouldGiveReward = r->rewardItem != nullptr;
        return r;
    }

    KepAchievementManager& MakeManager(std::vector<std::shared_ptr<const AchievementSO>> records,
                                       bool withSaver = false) {
        SceneObject& o = rt.CreateObject("Achievements");
        o.SetActive(false);
        auto& m = o.AddComponent<KepAchievementManager>();
        m.allAchievementList = std::move(records);
        m.TargetInventoryName = "StashInventory";
        if (withSaver) saver = &o.AddComponent<AchievementsSaveLoadSettings>();
        o.SetActive(true);
        return m;
    }
    PermanentInventoryKep& MakeStash(int slots) {
        SceneObject& o = rt.CreateObject("StashInventory");
        o.SetActive(false);
        auto& s = o.AddComponent<PermanentInventoryKep>();
        s.NumberOfSlots = slots;
        o.SetActive(true);
        return s;
    }
    // A second runtime on `dir`/data, as a later launch of the game would be.
    static RuntimeOptions DataAt(const std::filesystem::path& dir) {
        RuntimeOptions o;
        o.dataDirectory = dir / "data";
        return o;
    }
    // Runs whole ticks and so may go a little over: 0.05 s at 0.02 s a tick makes three ticks,
    // 0.06 s in all. Tests leave a margin for this.
    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds; t += dt) rt.Tick(dt);
    }

    AchievementsSaveLoadSettings* saver = nullptr;
};

}  // namespace kep::test
