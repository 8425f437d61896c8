/*
 * Checks saving at two levels: one object turned into JSON text and back, and a whole scene of
 * such texts collected, written to a file and read again. The first group calls OnSave and OnLoad
 * directly on objects in an empty scene. The second drives the manager mostly through named game
 * events, and follows the data from the objects into SceneDatas, on to the file under Memory, and
 * back. Tests clear SceneDatas before a load, so what returns must have come from a file.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "SaveTestSupport.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/FrameworkTypes.hpp"
#include "framework/GameEvent.hpp"
#include "framework/save/PersistentObject.hpp"
#include "framework/save/PersistenceManager.hpp"

namespace kep::savetest {
namespace {

// Counts its OnEnable calls, so a test can tell a behaviour that was briefly enabled during a load
// from one that never was; the enabled flag alone looks the same afterwards.
struct Lamp : Behaviour {
    const char* TypeName() const override { return "Lamp"; }
    void OnEnable() override { ++enables; }
    int enables = 0;
};
// Derives from Behaviour like Lamp, yet the saved text lists it under renderers and not under
// behaviours.
struct GlowRenderer : Behaviour {
    const char* TypeName() const override { return "GlowRenderer"; }
};

// Plain pointers to one object and its components. The runtime creates them, and a Rig frees
// nothing.
struct Rig {
    SceneObject* object;
    PersistentObject* persistent;
    Lamp* first;
    Lamp* second;
    GlowRenderer* glow;
};

Rig MakeRig(Runtime& rt, const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& o = rt.CreateObject(name, parent);
    // A braced list is evaluated from left to right, so the components are added in this order.
    // The expected JSON depends on it, and so does telling the two Lamps apart.
    Rig r{&o, &o.AddComponent<PersistentObject>(), &o.AddComponent<Lamp>(), &o.AddComponent<Lamp>(),
          &o.AddComponent<GlowRenderer>()};
    return r;
}

class PersistentObjectTest : public SaveFixture {
  protected:
    PersistentObjectTest() {
        RegisterFrameworkTypes(TypeRegistry::Global());
        // The builder adds no objects, so each test starts with a bare scene. Its name becomes the
        // first part of derived identifiers.
        _runtime->Scenes().RegisterScene("Level1", "", [](Scene&) { return true; });
        _runtime->Scenes().LoadSceneNow("Level1");
    }
};

TEST_F(PersistentObjectTest, SavesAndRestoresEveryPart) {
    Rig r = MakeRig(*_runtime, "Crate");
    Transform& t = r.object->GetTransform();
    t.SetPosition({3, -4, 1});
    t.SetLocalRotation(45);
    t.SetLocalScale({2, 2, 1});
    // Only one of the two Lamps is switched off. Their entries share a type name, so a load that
    // matched by type alone could not give each its own state back.
    r.second->SetEnabled(false);
    r.glow->SetEnabled(false);
    const std::string text = r.persistent->OnSave();
    EXPECT_EQ(text,
              "{\"position\":{\"x\":3,\"y\":-4,\"z\":1},\"localRotation\":45,\"localScale\":{\"x\":2,\"y\":2,"
              "\"z\":1},"
              "\"active\":true,\"behaviours\":[{\"type\":\"PersistentObject\",\"enabled\":true},{\"type\":"
              "\"Lamp\",\"enabled\":true},"
              "{\"type\":\"Lamp\",\"enabled\":false}],\"renderers\":[{\"type\":\"GlowRenderer\",\"enabled\":"
              "false}]}");

    // Every saved part except the active flag is moved away from its saved value, in both
    // directions for the switches, so a part the load skipped would show.
    t.SetPosition({0, 0, 0});
    t.SetLocalRotation(0);
    t.SetLocalScale({1, 1, 1});
    r.second->SetEnabled(true);
    r.glow->SetEnabled(true);
    r.first->SetEnabled(false);
    r.persistent->OnLoad(text);
    EXPECT_EQ(t.Position(), (Vec3{3, -4, 1}));
    EXPECT_EQ(t.LocalRotation(), 45);
    EXPECT_EQ(t.LocalScale(), (Vec3{2, 2, 1}));
    EXPECT_TRUE(r.first->Enabled());
    EXPECT_FALSE(r.second->Enabled());
    EXPECT_FALSE(r.glow->Enabled());
}

TEST_F(PersistentObjectTest, EachPartHasItsOwnSwitch) {
    Rig r = MakeRig(*_runtime, "Crate");
    r.object->GetTransform().SetPosition({5, 5, 0});
    r.persistent->SavePosition = false;
    r.persistent->SaveRenderersEnabledStates = false;
    const std::string text = r.persistent->OnSave();
    EXPECT_EQ(text.find("position"), std::string::npos);
    EXPECT_EQ(text.find("renderers"), std::string::npos);

    // A part in the text but switched off at load time is left alone too.
    r.persistent->SavePosition = true;
    // This text holds the position 5, 5. With the switch off again the load must leave the object
    // at 9, 9.
    const std::string withPosition = r.persistent->OnSave();
    r.object->GetTransform().SetPosition({9, 9, 0});
    r.persistent->SavePosition = false;
    r.persistent->OnLoad(withPosition);
    EXPECT_EQ(r.object->GetTransform().Position(), (Vec3{9, 9, 0}));
}

TEST_F(PersistentObjectTest, AnObjectSavedInactiveComesBackInactiveWithoutEnablingItsBehaviours) {
    Rig r = MakeRig(*_runtime, "Door");
    r.object->SetActive(false);
    const std::string text = r.persistent->OnSave();
    r.object->SetActive(true);
    // Taken after the object is active again, so only an enable caused by the load itself could
    // raise it.
    const int enables = r.first->enables;
    r.persistent->OnLoad(text);
    EXPECT_FALSE(r.object->ActiveSelf());
    EXPECT_EQ(r.first->enables, enables);

    // And back: activated after the switches are set, so a behaviour saved disabled never enables.
    r.second->SetEnabled(false);
    r.object->SetActive(true);
    const std::string active = r.persistent->OnSave();
    r.object->SetActive(false);
    r.second->SetEnabled(true);
    const int secondEnables = r.second->enables;
    // The second Lamp is enabled on an inactive object at this point. If the load activated the
    // object before applying the saved switches, OnEnable would run once and the count would
    // differ.
    r.persistent->OnLoad(active);
    EXPECT_TRUE(r.object->ActiveSelf());
    EXPECT_FALSE(r.second->Enabled());
    EXPECT_EQ(r.second->enables, secondEnables);
}

TEST_F(PersistentObjectTest, TextThatDoesNotParseChangesNothing) {
    Rig r = MakeRig(*_runtime, "Crate");
    r.object->GetTransform().SetPosition({1, 2, 0});
    // The cases are empty and cut-off text, a wrong top-level type, an incomplete position, a
    // number for a bool and a key that is not saved. The last one has a good position of 7, 7, 7
    // before a bad active value, so nothing may be applied until the whole text has been read.
    for (const char* bad : {"", "{", "[]", "{\"position\":{\"x\":1}}", "{\"active\":1}", "{\"velocity\":3}",
                            "{\"position\":{\"x\":7,\"y\":7,\"z\":7},\"active\":\"yes\"}"}) {
        // Cleared for each text, so the count below means exactly one warning per load.
        log.Clear();
        r.persistent->OnLoad(bad);
        EXPECT_EQ(Warnings(), 1) << bad;
        EXPECT_EQ(r.object->GetTransform().Position(), (Vec3{1, 2, 0})) << bad;
    }
}

TEST_F(PersistentObjectTest, IdentifierIsTheGivenOneOrDerivedFromSceneAndPath) {
    Rig parent = MakeRig(*_runtime, "Room");
    Rig child = MakeRig(*_runtime, "Crate", parent.object);
    // With no UniqueID set, the identifier is the scene name, a colon and the object names from
    // the root down. Once GenerateGuid has filled UniqueID, that is returned instead.
    EXPECT_EQ(child.persistent->GetGuid(), "Level1:Room/Crate");
    child.persistent->GenerateGuid();
    EXPECT_EQ(child.persistent->UniqueID.size(), 32u);
    EXPECT_EQ(child.persistent->GetGuid(), child.persistent->UniqueID);
    EXPECT_NE(PersistentObject::NewGuid(), PersistentObject::NewGuid());
}

class PersistenceManagerTest : public SaveFixture {
  protected:
    PersistenceManagerTest() {
        // Runs during LoadSceneNow below. The local a hides the member of the same name, which is
        // set by Find once the scene is loaded.
        _runtime->Scenes().RegisterScene("Level1", "", [this](Scene& s) {
            SceneObject& m = s.CreateObject("Persistence");
            manager = &m.AddComponent<PersistenceManager>();
            SceneObject& a = s.CreateObject("A");
            a.AddComponent<PersistentObject>().UniqueID = "crate-a";
            SceneObject& hidden = s.CreateObject("Hidden");
            hidden.AddComponent<PersistentObject>().UniqueID = "crate-hidden";
            hidden.SetActive(false);
            return true;
        });
        _runtime->Scenes().LoadSceneNow("Level1");
        _runtime->Tick(0.02f);
        a = _runtime->Find("A");
    }
    // Unloads while the runtime, which belongs to the base class, still exists; this body runs
    // before the base destructor.
    ~PersistenceManagerTest() override { _runtime->Scenes().UnloadAll(); }

    [[nodiscard]] fs::path File(const char* folder) const {
        return Base() / folder / "Persistence_MMPersistency.persistence";
    }

    PersistenceManager* manager = nullptr;
    SceneObject* a = nullptr;
};

TEST_F(PersistenceManagerTest, SaveThenLoadRestoresTheSceneInactiveObjectsIncluded) {
    a->GetTransform().SetPosition({4, 4, 0});
    GameEvent::Trigger("Save");
    ASSERT_TRUE(fs::exists(File("Memory")));
    // A and Hidden make two. The manager's own object has no PersistentObject and is not counted.
    ASSERT_EQ(manager->SceneDatas.at("Level1").ObjectDatas.size(), 2u);
    EXPECT_TRUE(manager->SceneDatas.at("Level1").ObjectDatas.contains("crate-hidden"));

    a->GetTransform().SetPosition({0, 0, 0});
    manager->SceneDatas.clear();
    GameEvent::Trigger("Load");  // reads the file back first
    EXPECT_EQ(a->GetTransform().Position(), (Vec3{4, 4, 0}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Saved to Memory."));

    const auto record =
        SaveLoadManager::Load<PersistenceData>("Persistence_MMPersistency.persistence", "Memory/");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->PersistenceID, "MMPersistency");
    // ISO 8601 with the offset: 2024-05-01T14:03:09+02:00
    const std::string pattern = "dddd-dd-ddTdd:dd:dd+dd:dd";
    const std::string& date = record->SaveDate;
    // Must stop the test on a mismatch, because the loop indexes date by the length of pattern. In
    // the pattern d stands for a digit, + for either sign, and the rest for itself.
    ASSERT_EQ(date.size(), pattern.size()) << date;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == 'd')
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(date[i]))) << date;
        else if (pattern[i] == '+')
            EXPECT_TRUE(date[i] == '+' || date[i] == '-') << date;
        else
            EXPECT_EQ(date[i], pattern[i]) << date;
    }
}

TEST_F(PersistenceManagerTest, ItsFileUsesItsOwnMethodWhateverSaverRanLast) {
    manager->SaveLoadMethod = SaveLoadMethods::Json;
    // The method and key are shared by all users of SaveLoadManager, so a saver that ran earlier
    // leaves its choice behind. A first byte of '{' shows that the manager wrote plain JSON all
    // the same.
    SaveLoadManager::SetMethod(SaveLoadMethods::BinaryEncrypted, "a saver's own key");
    GameEvent::Trigger("Save");
    EXPECT_EQ(Slurp(File("Memory")).front(), '{');
    // Changed once more between save and load, so reading must also apply the manager's own
    // method.
    SaveLoadManager::SetMethod(SaveLoadMethods::BinaryEncrypted, "another saver's key");
    manager->SceneDatas.clear();
    GameEvent::Trigger("LoadFromFile");
    EXPECT_EQ(manager->SceneDatas.size(), 1u);
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(PersistenceManagerTest, LoadFallsBackToTheCommittedFile) {
    GameEvent::Trigger("Save");
    ASSERT_EQ(SaveLoadManager::CommitFolder("Memory/", "Disk/"), CommitResult::Committed);
    // Leaves the copy in Disk as the only one to load from.
    fs::remove(File("Memory"));
    manager->SceneDatas.clear();
    GameEvent::Trigger("LoadFromFile");
    EXPECT_EQ(manager->SceneDatas.size(), 1u);
}

TEST_F(PersistenceManagerTest, ListenSwitchesAndTheAlwaysHandledEvents) {
    manager->ListenForSaveEvents = false;
    GameEvent::Trigger("Save");
    EXPECT_FALSE(fs::exists(File("Memory")));
    // Still handled with ListenForSaveEvents off, as are the events after it. Memory means two
    // things here: SaveToMemory fills SceneDatas, while DeleteFromMemory removes the file in the
    // Memory folder.
    GameEvent::Trigger("SaveToMemory");
    EXPECT_EQ(manager->SceneDatas.size(), 1u);
    GameEvent::Trigger("SaveToFile");
    EXPECT_TRUE(fs::exists(File("Memory")));
    GameEvent::Trigger("DeleteFromMemory");
    EXPECT_FALSE(fs::exists(File("Memory")));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Persistence save file deleted"));

    // Writes the file again, so Reset has both a file and SceneDatas to clear.
    GameEvent::Trigger("SaveToFile");
    GameEvent::Trigger("Reset");
    EXPECT_TRUE(manager->SceneDatas.empty());
    EXPECT_FALSE(fs::exists(File("Memory")));
}

TEST_F(PersistenceManagerTest, TwoObjectsWithOneIdentifierKeepTheLaterOne) {
    SceneObject& b = _runtime->CreateObject("B");
    b.AddComponent<PersistentObject>().UniqueID = "crate-a";
    b.GetTransform().SetPosition({8, 8, 0});
    manager->SaveToMemory();
    const auto& objects = manager->SceneDatas.at("Level1").ObjectDatas;
    // Still two entries, crate-a and crate-hidden: B replaces A's text under the shared key, which
    // is why x is 8.
    EXPECT_EQ(objects.size(), 2u);
    EXPECT_NE(objects.at("crate-a").find("\"x\":8"), std::string::npos);
}

}  // namespace
}  // namespace kep::savetest
