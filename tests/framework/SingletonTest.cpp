/*
 * Checks which instance a persistent singleton keeps across scene loads, duplicates, destruction
 * and the end of a runtime. Tracker counts its own updates and those made by a copy that is not
 * the current instance, so a duplicate that runs even once is noticed. Destruction takes effect
 * during a tick, which is why the tests tick before they look for what is gone.
 */
#include <gtest/gtest.h>

#include "engine/Runtime.hpp"
#include "framework/managers/GameManager.hpp"
#include "framework/managers/PersistentSingleton.hpp"

namespace kep {
namespace {

class Tracker : public PersistentSingleton<Tracker> {
  public:
    inline static int strayUpdates = 0;  // updates of a copy that lost
    int value = 0;
    int updates = 0;
    void Update() override {
        ++updates;
        if (Instance() != this) ++strayUpdates;
    }
};

// Each scene brings its own tracker with its own value, which tells the surviving instance from
// the copy.
void RegisterSceneWithTracker(Runtime& rt, const std::string& name, int value) {
    rt.Scenes().RegisterScene(name, "", [value](Scene& s) {
        s.CreateObject("Tracker").AddComponent<Tracker>().value = value;
        s.CreateObject("Level");
        return true;
    });
}

TEST(PersistentSingletonTest, FirstInstanceSurvivesLoadsAndLaterCopiesDestroyTheirObject) {
    Runtime rt;
    RegisterSceneWithTracker(rt, "One", 1);
    RegisterSceneWithTracker(rt, "Two", 2);
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("One"));
    Tracker* first = Tracker::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 1);
    // The tracker has left the scene that created it, so unloading "One" cannot take it along.
    EXPECT_EQ(&first->GetObject().GetScene(), &rt.Scenes().PersistentScene());

    rt.Scenes().LoadScene("Two");
    rt.Tick(0.02f);
    EXPECT_EQ(Tracker::Instance(), first) << "the copy in the new scene does not take over";
    EXPECT_EQ(rt.FindObjectsOfType<Tracker>(true).size(), 1u)
        << "the copy's object is gone by the end of the frame";
    EXPECT_NE(rt.Find("Level"), nullptr) << "the rest of the new scene is untouched";
    rt.Tick(0.02f);
    // One update for each of the two ticks so far: neither skipped during the scene change nor
    // doubled by the copy.
    EXPECT_EQ(first->updates, 2);

    // A copy made between frames is still waiting for its destroy during the next frame.
    Tracker& late = rt.CreateObject("Late").AddComponent<Tracker>();
    EXPECT_TRUE(late.IsDuplicate());
    // Reads as empty once the object is destroyed, whereas the plain reference must not be touched
    // after the tick.
    Ref<Tracker> lateRef(late);
    rt.Tick(0.02f);
    EXPECT_FALSE(lateRef);
    EXPECT_EQ(Tracker::strayUpdates, 0);
    EXPECT_EQ(Tracker::Instance(), first);
}

TEST(PersistentSingletonTest, InstanceIsClearedWithItsObjectAndEachRuntimeGetsItsOwn) {
    {
        Runtime rt;
        SceneObject& o = rt.CreateObject("GameManager");
        GameManager& gm = o.AddComponent<GameManager>();
        EXPECT_EQ(GameManager::Instance(), &gm);
        rt.Destroy(o);
        rt.Tick(0.02f);
        EXPECT_EQ(GameManager::Instance(), nullptr);
        rt.CreateObject("Again").AddComponent<GameManager>();
        EXPECT_NE(GameManager::Instance(), nullptr) << "a new one may take over once the first is gone";
    }
    EXPECT_EQ(GameManager::Instance(), nullptr) << "torn down with its runtime";
    // The instance is static, so the second runtime would see the old one if teardown had not
    // cleared it.
    Runtime second;
    EXPECT_EQ(GameManager::Instance(), nullptr);
    GameManager& fresh = second.CreateObject("GameManager").AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), &fresh);
}

}  // namespace
}  // namespace kep
