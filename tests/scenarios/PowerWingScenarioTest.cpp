// The shipped PowerWing level, played from content/scripts/powerwing.txt through the same script
// reader and player as `kep play --headless` (input reaches the game only through the input source).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/SceneObject.hpp"
#include "framework/character/Character.hpp"
#include "game/GameTypes.hpp"
#include "inventory/Inventory.hpp"

#include "InputScript.hpp"
#include "ScriptPlayer.hpp"

namespace kep {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class PowerWing : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureTypesRegistered();
        rt = std::make_unique<Runtime>(RuntimeOptions{1, ::testing::TempDir() + "kep-powerwing"});
        ASSERT_GT(RegisterContentScenes(rt->Scenes(), "content"), 0);
        ASSERT_TRUE(rt->Scenes().LoadSceneNow("PowerWing"));
    }

    // Runs the script to its end; `each` sees every frame after it ran.
    template <class F>
    void Play(const char* file, F&& each) {
        std::string error;
        auto script = app::LoadInputScript(file, error);
        ASSERT_TRUE(script) << error;
        app::ScriptPlayer input(std::move(*script));
        const bool dump = std::getenv("KEP_POWERWING_DUMP") != nullptr;  // for retuning the level
        for (long f = 1; f <= 20000; ++f) {
            input.BeforeFrame(f, *rt);
            ASSERT_TRUE(input.Failure().empty()) << input.Failure();
            rt->Tick(kStep);
            if (!player) player = rt->FindWithTag("Player");
            ASSERT_NE(player, nullptr);
            if (dump && f % 10 == 0) {
                const Vec3 p = player->GetTransform().Position();
                std::printf("%5ld player %6.2f %5.2f\n", f, p.x, p.y);
            }
            each(f);
            if (input.QuitAfter(f)) return;
        }
        FAIL() << file << " never quits";
    }
    [[nodiscard]] Character* Guard() const {
        SceneObject* guard = rt->Find("Guard");
        return guard ? guard->GetComponent<Character>() : nullptr;
    }
    [[nodiscard]] bool Frozen(const Character* c) const {
        return c && c->ConditionState.CurrentState() == ConditionStates::Frozen;
    }
    [[nodiscard]] int Held(const char* id) const {
        Inventory* bag = Inventory::Find(*rt, "MainInventory", "Player1");
        return bag ? bag->QuantityOf(id) : -1;
    }

    std::unique_ptr<Runtime> rt;
    SceneObject* player = nullptr;
};

TEST_F(PowerWing, TheWholeWingSolvedInOrder) {
    ASSERT_NO_FATAL_FAILURE(Play("content/scripts/powerwing.txt", [](long) {}));
}

}  // namespace
}  // namespace kep
