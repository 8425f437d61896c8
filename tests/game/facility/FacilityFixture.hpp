#pragma once
// A player standing by the devices under test: a character with button activation and an
// inventory ability, its main inventory, an input manager, and a record of the game events heard.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/GameEvent.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterInventory.hpp"
#include "framework/character/InputManager.hpp"
#include "framework/managers/FeedbackPlayer.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"
#include "framework/zones/CharacterButtonActivation.hpp"
#include "game/GameTypes.hpp"
#include "inventory/InventoryFixture.hpp"
#include "physics/BoxCollider2D.hpp"

namespace kep::test {

class HeardEvents : public GameEventListener {
  public:
    HeardEvents() { GameEventManager::AddListener(this); }
    ~HeardEvents() override { GameEventManager::RemoveListener(this); }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;
    void OnGameEvent(const GameEvent& e) override { names.push_back(e.EventName); }
    [[nodiscard]] int Count(const std::string& name) const {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    std::vector<std::string> names;
};

class FacilityFixture : public InventoryFixture {
  protected:
    FacilityFixture() {
        EnsureTypesRegistered();
        WriteItem("Key", R"("MaximumStack": 2, "MaximumQuantity": 20)");
        WriteItem("Fuse", R"("MaximumStack": 3, "MaximumQuantity": 9, "Usable": true)");
        WriteItem("Stuck", R"("MaximumStack": 1, "MaximumQuantity": 9)");  // a fuse that cannot be used
        WriteItem("Fuel", R"("MaximumStack": 5, "MaximumQuantity": 10)");
        WriteItem("Drive", R"("MaximumStack": 1, "MaximumQuantity": 1)");
    }

    // A zone on a trigger of its own, with feedbacks so refusals can be counted.
    template <class TZone>
    TZone& MakeZone(const std::string& name = "Zone") {
        SceneObject& o = rt.CreateObject(name);
        o.AddComponent<BoxCollider2D>().isTrigger = true;
        TZone& zone = o.AddComponent<TZone>();
        zone.ActivationFeedback = &o.AddComponent<FeedbackPlayer>();
        zone.DeniedFeedback = &o.AddComponent<FeedbackPlayer>();
        return zone;
    }
    SceneObject& MakePlayer() {
        SceneObject& o = rt.CreateObject("Player");
        o.AddComponent<Character>().CharacterType = CharacterTypes::Player;
        o.AddComponent<CharacterButtonActivation>();
        o.AddComponent<CharacterInventory>();
        return o;
    }
    void Give(const std::string& id, int quantity) { main.AddItem(*ItemOf(id), quantity); }
    static int Refusals(const ButtonActivatedZone& zone) { return zone.Prompt().errorCount; }

    Inventory& main = MakeInventory("MainInventory", 8);
    InputManager& input = rt.CreateObject("Input").AddComponent<InputManager>();
    SceneObject& player = MakePlayer();
    HeardEvents heard;
};

}  // namespace kep::test
