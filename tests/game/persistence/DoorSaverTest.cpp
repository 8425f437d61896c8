// The two-state door and its saver: collider and look follow the state, and the state survives a
// level's reload through the working folder, falls back to the committed one, and resets.
#include <gtest/gtest.h>

#include "PersistenceFixture.hpp"
#include "framework/zones/Door.hpp"
#include "game/persistence/DungeonDoorSaveLoadSettings.hpp"
#include "physics/BoxCollider2D.hpp"

namespace kep {
namespace {

class DoorSaverTest : public testing::PersistenceFixture {
  protected:
    // Plain pointers into the runtime's objects. They are valid only until the door is destroyed,
    // which takes the two looks with it as its children.
    struct Placed {
        Door* door;
        DungeonDoorSaveLoadSettings* saver;
        SceneObject* closedLook;
        SceneObject* openLook;
    };
    // A door as a scene places it (closed unless `open`), with its saver.
    Placed Place(bool open = false) {
        SceneObject& object = rt.CreateObject("Door");
        // The object stays inactive while it is wired up, so door and saver come alive at
        // SetActive(true) with their state and references already in place. A component added to
        // an active object could start on half-set fields.
        object.SetActive(false);
        object.AddComponent<BoxCollider2D>();
        SceneObject& closedLook = rt.CreateObject("Closed", &object);
        SceneObject& openLook = rt.CreateObject("Open", &object);
        Door& door = object.AddComponent<Door>();
        door.DoorState = open ? Door::DoorStates::Open : Door::DoorStates::Closed;
        door.ClosedModel = Ref<SceneObject>(closedLook);
        door.OpenModel = Ref<SceneObject>(openLook);
        auto& saver = object.AddComponent<DungeonDoorSaveLoadSettings>();
        saver.dungeonDoor = Ref<Door>(door);
        // Every door placed here shares this name, so a door placed later reads the record
        // "EastDoor.testObject" left by an earlier one.
        saver.FileName = "EastDoor";
        object.SetActive(true);
        return {&door, &saver, &closedLook, &openLook};
    }
    static void ExpectState(const Placed& p, bool open) {
        EXPECT_EQ(p.door->IsOpen(), open);
        EXPECT_EQ(p.door->GetComponent<BoxCollider2D>()->Enabled(), !open) << "the collider blocks only while closed";
        EXPECT_EQ(p.closedLook->ActiveSelf(), !open);
        EXPECT_EQ(p.openLook->ActiveSelf(), open);
    }
};

TEST_F(DoorSaverTest, ColliderAndLookFollowTheStateAndHooksRunOnChangesOnly) {
    Placed p = Place();
    ExpectState(p, false);
    int opened = 0;
    int closed = 0;
    p.door->OnOpen.Add([&] { ++opened; });
    p.door->OnClose.Add([&] { ++closed; });
    p.door->OpenDoor();
    // Opening an open door is no change: the hook count below stays at 1.
    p.door->OpenDoor();
    ExpectState(p, true);
    EXPECT_EQ(opened, 1);
    p.door->ToggleDoor();
    ExpectState(p, false);
    EXPECT_EQ(closed, 1);
    // The start state must reach collider and look by itself, with no call to OpenDoor.
    ExpectState(Place(true), true);
}

TEST_F(DoorSaverTest, ADoorSavedOpenOpensWhenTheLevelIsEnteredAgain) {
    Placed first = Place();
    first.door->OpenDoor();
    GameEvent::Trigger("Save");
    EXPECT_TRUE(Exists("Memory/", "EastDoor.testObject"));
    // Leaves only the new door's saver to answer the next event. From here on the pointers in
    // `first` must not be used.
    rt.DestroyImmediate(first.door->GetObject());

    Placed again = Place();  // the scene places it closed
    GameEvent::Trigger("Load");
    ExpectState(again, true);

    // Closed and saved: closed again on the next visit, even when the scene places it open.
    again.door->CloseDoor();
    GameEvent::Trigger("Save");
    rt.DestroyImmediate(again.door->GetObject());
    // Placed open on purpose: a closed result can then come only from the record, not from the
    // scene.
    Placed third = Place(true);
    GameEvent::Trigger("Load");
    ExpectState(third, false);
}

TEST_F(DoorSaverTest, WithoutARecordTheDoorKeepsItsSceneStateAndTheCommittedCopyIsTheFallback) {
    Placed p = Place(true);
    GameEvent::Trigger("Load");
    ExpectState(p, true);

    // The record below is written by the test itself, so it has to use the method the saver will
    // read with.
    SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    // The value false stands for a closed door. Nothing was saved in this test, so Memory/ has no
    // record and Load has to go on to Disk/.
    ASSERT_TRUE(SaveLoadManager::Save(MMSaveLoadDungeonDoorSettings{false}, "EastDoor.testObject", "Disk/"));
    GameEvent::Trigger("Load");
    ExpectState(p, false);
}

TEST_F(DoorSaverTest, ResetPutsTheStartStateAndDeleteFromMemoryRemovesTheWorkingFile) {
    Placed p = Place();
    // The door is closed and the start state says open, so Reset must apply startOpenState instead
    // of keeping the current state. The second Reset checks the other direction.
    p.saver->startOpenState = true;
    GameEvent::Trigger("Reset");
    ExpectState(p, true);
    p.saver->startOpenState = false;
    GameEvent::Trigger("Reset");
    ExpectState(p, false);

    GameEvent::Trigger("Save");
    ASSERT_TRUE(Exists("Memory/", "EastDoor.testObject"));
    GameEvent::Trigger("DeleteFromMemory");
    EXPECT_FALSE(Exists("Memory/", "EastDoor.testObject"));
}

TEST_F(DoorSaverTest, ASaverWithoutADoorWritesAndChangesNothing) {
    // dungeonDoor is left unset, so the three events must pass without a door to read or change,
    // and Save must not leave a file with made-up state.
    auto& saver = rt.CreateObject("Lonely").AddComponent<DungeonDoorSaveLoadSettings>();
    EXPECT_EQ(saver.SaveFileName(), "TestObject.testObject") << "the shared default every placed door overrides";
    GameEvent::Trigger("Save");
    GameEvent::Trigger("Load");
    GameEvent::Trigger("Reset");
    EXPECT_FALSE(Exists("Memory/", "TestObject.testObject"));
}

}  // namespace
}  // namespace kep
