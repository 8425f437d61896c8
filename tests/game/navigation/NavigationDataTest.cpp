// A guard described in scene data walks round walls to its target through the physics world; a frozen
// guard stays put; after a crate is pushed into one door and the graph rescanned, it takes the other.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/FrameworkTypes.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "game/navigation/NavigationTypes.hpp"
#include "game/navigation/RescanGraphItemComponent.hpp"
#include "game/navigation/ScanPoint2D.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "pathfinding/PathfindingTypes.hpp"
#include "pathfinding/Seeker.hpp"
#include "physics/PhysicsTypes.hpp"

namespace kep {
namespace {

// Two rooms split by the wall at x = 10, with door A at y = 3 and door B at y = 6. The tile map's
// bottom-left corner is the origin, so tile (col, row) spans [col, col + 1] x [7 - row, 8 - row].
constexpr const char* kLevel = R"({
  "objects": [
    { "name": "Map", "components": [ { "type": "Tilemap", "rows": [
        "####################",
        "#..................#",
        "#.........#........#",
        "#.........#........#",
        "#..................#",
        "#.........#........#",
        "#.........#........#",
        "####################" ] } ] },
    { "name": "Pathfinding", "components": [ { "type": "PathfindingGraphs",
        "graphs": [ { "center": [10, 4], "width": 20, "depth": 8, "obstacleMask": ["Obstacles"] } ] } ] },
    { "name": "Goal", "position": [16.5, 1.5] },
    { "name": "Lookout", "position": [5.5, 2.5], "components": [ { "type": "ScanPoint2D" } ] },
    { "name": "Crate", "layer": "Obstacles", "position": [1.5, 1.5],
      "components": [ { "type": "BoxCollider2D", "size": [1, 1] }, { "type": "RescanGraphItemComponent" } ] },
    { "name": "Guard", "position": [3.5, 5.5],
      "components": [
        { "type": "Character" },
        { "type": "Rigidbody2D" },
        { "type": "CircleCollider2D", "radius": 0.3 },
        { "type": "CharacterController2D" },
        { "type": "CharacterMovement", "WalkSpeed": 6 },
        { "type": "Seeker" },
        { "type": "CharacterPathfinder2D", "Target": "Goal", "DistanceToWaypointThreshold": 1 } ] }
  ]
})";

// What the enemy actions do: ask for a fresh path to the target every frame.
class Replan : public Behaviour {
public:
    // Both pointers are used unchecked, so this component belongs only on an object that has a
    // CharacterPathfinder2D. Target is the reference that the scene data fills with the name
    // "Goal".
    void Update() override {
        auto* pf = GetComponent<CharacterPathfinder2D>();
        pf->SetNewDestination(pf->Target.Get());
    }
};

// Each test gets its own runtime and its own copy of kLevel on disk, loaded by scene name rather
// than built in code. The guard and pathfinder pointers are borrowed from objects that rt owns, so
// they are valid only while rt and those objects live.
class NavigationDataTest : public ::testing::Test {
protected:
    NavigationDataTest() {
        TypeRegistry& registry = TypeRegistry::Global();
        // The level names its components by type string, so the registrations have to come before
        // LoadSceneNow or the loader could not resolve them.
        RegisterEngineTypes(registry);
        RegisterPhysicsTypes(registry);
        RegisterFrameworkTypes(registry);
        RegisterPathfindingTypes(registry);
        RegisterNavigationTypes(registry);
        // The seed, the process id and the fixture's address together keep test processes running
        // side by side from writing into each other's directory.
        _dir = std::filesystem::temp_directory_path() /
               ("kep-navigation-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(_dir / "scenes");
        // The stream is a temporary that closes at the end of this statement, so the text is fully
        // written before the scenes are registered and loaded.
        std::ofstream(_dir / "scenes/Level.json") << kLevel;
        RegisterContentScenes(rt.Scenes(), _dir);
        // Configured before the load, so the service already has these settings when the scene's
        // graph and seeker are created.
        PathfindingService::Instance(rt).Configure({0, PathDelivery::NextFrame});
        // An ASSERT macro returns from the function and cannot be used in a constructor, hence
        // EXPECT here.
        EXPECT_TRUE(rt.Scenes().LoadSceneNow("Level"));
        guard = rt.Find("Guard");
        pathfinder = guard->GetComponent<CharacterPathfinder2D>();
        // Replan is local to this test and has no registered type name, so it is added in code
        // after the load instead of in the scene data.
        guard->AddComponent<Replan>();
    }
    ~NavigationDataTest() override {
        std::error_code ignored;
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::filesystem::remove_all(_dir, ignored);
    }

    [[nodiscard]] Vec2 At() const { return guard->GetTransform().Position().xy(); }
    [[nodiscard]] Vec2 GoalAt() const { return pathfinder->Target->Position().xy(); }

    // Frames until the guard is within reach of the goal; whether it came near each door on the way.
    struct Walk {
        bool arrived = false;
        bool doorA = false;
        bool doorB = false;
    };
    // Ticks until arrival or until the frame budget is spent: 600 frames of 0.02 s are 12
    // simulated seconds. The door flags latch, so they tell whether the guard was ever near a
    // door, not where it is at the end.
    Walk WalkToGoal(int maxFrames = 600) {
        Walk w;
        for (int i = 0; i < maxFrames && !w.arrived; ++i) {
            rt.Tick(0.02f);
            // This is the centre of door A's tile; door B's is 3 units higher, so the two circles
            // of radius 0.8 cannot overlap and one position never counts for both doors.
            w.doorA = w.doorA || Distance(At(), Vec2{10.5f, 3.5f}) < 0.8f;
            w.doorB = w.doorB || Distance(At(), Vec2{10.5f, 6.5f}) < 0.8f;
            // Arrival uses the pathfinder's own waypoint threshold, 1 in the scene data, because
            // the guard may stop that far short of the goal.
            w.arrived = Distance(At(), GoalAt()) <= pathfinder->DistanceToWaypointThreshold;
        }
        return w;
    }

    Runtime rt;
    SceneObject* guard = nullptr;
    CharacterPathfinder2D* pathfinder = nullptr;

private:
    std::filesystem::path _dir;
};

TEST_F(NavigationDataTest, TheGuardWalksRoundTheWallThroughTheNearerDoor) {
    const Walk w = WalkToGoal();
    EXPECT_TRUE(w.arrived);
    EXPECT_TRUE(w.doorA);
    EXPECT_FALSE(w.doorB);
    EXPECT_NE(rt.Find("Lookout")->GetComponent<ScanPoint2D>(), nullptr);
}

TEST_F(NavigationDataTest, AFrozenGuardDoesNotFollowItsPath) {
    // These 0.4 seconds get the guard under way, so the freeze interrupts a walk instead of
    // preventing its start.
    for (int i = 0; i < 20; ++i) rt.Tick(0.02f);
    auto* character = guard->GetComponent<Character>();
    character->Freeze();
    const Vec2 stopped = At();
    for (int i = 0; i < 50; ++i) rt.Tick(0.02f);
    // Replan keeps asking for paths during the 50 frozen frames, and the comparison is exact, so
    // even a slight drift of the body fails.
    EXPECT_EQ(At(), stopped);
    character->UnFreeze();
    EXPECT_TRUE(WalkToGoal().arrived);
}

TEST_F(NavigationDataTest, AfterTheRescanNewPathsGoRoundTheMovedCrate) {
    SceneObject* crate = rt.Find("Crate");
    // The collider is 1 x 1, so centred here it fills the door's tile exactly, from (10, 3) to
    // (11, 4).
    crate->GetTransform().SetPosition(Vec3{10.5f, 3.5f, 0.0f});  // pushed into door A
    const TypeInfo* type = TypeRegistry::Global().Find("RescanGraphItemComponent");
    ASSERT_NE(type, nullptr);
    const OperationInfo* rescan = type->FindOperation("RescanGraph");
    ASSERT_NE(rescan, nullptr) << "bindable from scene events";
    // Calls the operation by its registered name with no arguments, which also covers the
    // reflected route. No tick has run yet, so the guard's first path is already planned on the
    // rescanned graph.
    rescan->invoke(type->fromObject(crate->GetComponent<RescanGraphItemComponent>()), {});

    // Taken after the rescan so that it holds the new walkability. Grid rows count upwards from
    // the bottom, so door A is cell (10, 3) here although it is row 4 of the tile map's text.
    const auto grid = PathfindingService::Instance(rt).FirstGridGraph()->Snapshot();
    EXPECT_FALSE(grid->Walkable(10, 3));
    const Walk w = WalkToGoal();
    EXPECT_TRUE(w.arrived);
    EXPECT_FALSE(w.doorA);
    EXPECT_TRUE(w.doorB);
    // The bounds are strict: a waypoint on the edge of the crate's square is accepted, one inside
    // it is not.
    for (const Vec3& p : guard->GetComponent<Seeker>()->LastPath()->points)
        EXPECT_FALSE(p.x > 10.0f && p.x < 11.0f && p.y > 3.0f && p.y < 4.0f);
}

}  // namespace
}  // namespace kep
