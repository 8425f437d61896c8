/*
 * Checks that copying a live object tree and building one from prefab JSON both give a complete,
 * woken tree whose references lead to the right objects. The fixture writes a scene and a prefab
 * into a content folder, connects that folder to a Runtime and loads the scene, so the tests start
 * from the same two roots. A reference to something inside the copied tree has to move to the
 * copy, while one to something outside has to stay where it was. Failed builds must leave the
 * scene as it was and log one error.
 */
#include <gtest/gtest.h>

#include <string>

#include "DataTestTypes.hpp"
#include "engine/ContentLibrary.hpp"
#include "engine/Instantiate.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"

namespace kep {
namespace {

using namespace datatest;

// Template's Recorder points into its own tree and out of it in several forms: single references,
// a list, a marker nested two levels down in states, and hooks. One copy therefore exercises them
// all. Eye is disabled and Lid is inactive so that a copy which lost either switch would be
// noticed.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Template", "position": [1, 1], "scale": [2, 2],
    "components": [ { "type": "Recorder", "label": "tmpl", "count": 4, "numbers": [1, 2],
        "target": "Template/Eyes", "sensor": "Template/Eyes",
        "any": { "object": "Outside", "component": "Sensor" },
        "targets": ["Template", "Outside", "Template/Eyes/Lid"],
        "states": [ { "name": "Look", "points": [ { "marker": "Template/Eyes", "wait": 1 } ] } ],
        "onFire": [ { "target": "Template/Eyes", "component": "Eye", "call": "Ping" },
                    { "target": "Outside", "component": "Sensor", "call": "Ping" },
                    { "target": "Template/Eyes/Lid", "call": "SetActive", "arg": false } ] } ],
    "children": [ { "name": "Eyes", "position": [0, 2], "rotation": 45,
                    "components": [ { "type": "Eye", "angle": 70, "enabled": false } ],
                    "children": [ { "name": "Lid", "active": false, "tag": "Lid" } ] } ] },
  { "name": "Outside", "components": [ { "type": "Sensor" } ] }
] })";

// "./Eyes" is looked up from the prefab's own object, so two instances each find their own child.
// "Outside" is a plain path and has to be found in the loaded scene.
constexpr const char* kGuardPrefab = R"({ "name": "Guard", "scale": [3, 3],
  "components": [ { "type": "Recorder", "label": "guard", "target": "./Eyes", "any": { "object": "Outside", "component": "Sensor" } } ],
  "children": [ { "name": "Eyes", "components": [ { "type": "Eye" } ] } ] })";

class InstantiateTest : public ::testing::Test {
  protected:
    // The types are registered first because the JSON names components by strings such as
    // "Recorder", which the scene load has to turn into objects.
    InstantiateTest() {
        RegisterDataTestTypes();
        content.Write("scenes/Arena.json", kScene);
        content.Write("prefabs/Guard.json", kGuardPrefab);
        RegisterContentScenes(rt.Scenes(), content.Dir());
        EXPECT_TRUE(rt.Scenes().LoadSceneNow("Arena"));
        // Loading Arena has already woken the scene's own Recorder. Clearing the static count here
        // lets the tests count the instances they make, starting from zero.
        Recorder::awakes = 0;
    }

    // Finds a root of the active scene by name. ADD_FAILURE marks the test as failed but does not
    // stop it, so the first root is returned to keep the reference valid; this needs a scene with
    // at least one root.
    SceneObject& Root(const std::string& name) {
        for (SceneObject* r : rt.Scenes().ActiveScene().Roots())
            if (r->Name() == name) return *r;
        ADD_FAILURE() << "no root " << name;
        return *rt.Scenes().ActiveScene().Roots().front();
    }

    // Declared before rt, so it is constructed first and destroyed last, and outlives the runtime
    // that uses its folder.
    TempContent content;
    Runtime rt;
};

TEST_F(InstantiateTest, CopiesFieldsAndRepointsReferencesIntoTheCopy) {
    SceneObject& original = Root("Template");
    original.AddComponent<Unlisted>();
    auto* source = original.GetComponent<Recorder>();
    source->calls.push_back("run-time state");
    SceneObject& outside = Root("Outside");

    LogCapture capture;
    SceneObject& copy = Instantiate(original, {5, 6, 0}, 90.0f);
    EXPECT_EQ(copy.Name(), "Template(Clone)");
    EXPECT_EQ(copy.Parent(), nullptr);
    // Position and rotation come from the arguments and replace the source's own (1, 1), while the
    // scale is taken over from the source. The two-number scale in the JSON leaves z at 1.
    EXPECT_EQ(copy.GetTransform().Position(), (Vec3{5, 6, 0}));
    EXPECT_EQ(copy.GetTransform().Rotation(), 90.0f);
    EXPECT_EQ(copy.GetTransform().LocalScale(), (Vec3{2, 2, 1}));
    EXPECT_TRUE(copy.CreatedAtRuntime());
    EXPECT_FALSE(original.CreatedAtRuntime());
    EXPECT_EQ(copy.GetComponent<Unlisted>(), nullptr);
    EXPECT_TRUE(capture.Contains(
        LogLevel::Warning,
        "Instantiate: a component of 'Template' is not a registered type and was not copied"))
        << "unregistered components are named";

    SceneObject* eyes = copy.FindChild("Eyes");
    ASSERT_NE(eyes, nullptr);
    SceneObject* lid = copy.FindChild("Eyes/Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(eyes->Name(), "Eyes") << "only the root is marked";
    EXPECT_TRUE(eyes->CreatedAtRuntime() && lid->CreatedAtRuntime());
    // Children keep their local values, so Eyes stays at (0, 2) and 45 degrees relative to a root
    // that has itself moved and turned.
    EXPECT_EQ(eyes->GetTransform().LocalPosition(), (Vec3{0, 2, 0}));
    EXPECT_EQ(eyes->GetTransform().LocalRotation(), 45.0f);
    EXPECT_FALSE(lid->ActiveSelf());
    EXPECT_EQ(lid->Tag(), "Lid");
    auto* eye = eyes->GetComponent<Eye>();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->angle, 70.0f);
    EXPECT_FALSE(eye->Enabled()) << "the enabled switch is copied";

    auto* r = copy.GetComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r, source);
    EXPECT_EQ(r->label, "tmpl");
    EXPECT_EQ(r->count, 4);
    EXPECT_EQ(r->numbers, (std::vector<int>{1, 2}));
    EXPECT_TRUE(r->calls.empty()) << "run-time state is not a registered field";
    EXPECT_EQ(r->target.Get(), eyes);
    EXPECT_EQ(r->sensor.Get(), eye);
    EXPECT_EQ(r->any.Get(), outside.GetComponent<Sensor>()) << "references outside the tree are kept";
    ASSERT_EQ(r->targets.size(), 3u);
    // The list mixes all three cases: the copied root itself, an object outside the tree, and a
    // grandchild.
    EXPECT_EQ(r->targets[0].Get(), &copy);
    EXPECT_EQ(r->targets[1].Get(), &outside);
    EXPECT_EQ(r->targets[2].Get(), lid);
    EXPECT_EQ(r->states[0].points[0].marker.Get(), eyes);
    EXPECT_EQ(r->states[0].points[0].wait, 1.0f);

    // It woke once, complete.
    EXPECT_EQ(Recorder::awakes, 1);
    // Recorder stores what it saw during Awake, so these two checks prove that fields and
    // references were filled in before Awake ran, not just by the time Instantiate returned.
    EXPECT_EQ(r->labelAtAwake, "tmpl");
    EXPECT_TRUE(r->targetSetAtAwake);

    // Hooks are re-pointed the same way.
    r->onFire.Invoke();
    // One Invoke pings the copy's Eye and leaves the original's at 0. The Sensor on Outside is
    // shared by both trees and is pinged once.
    EXPECT_EQ(eye->pings, 1);
    EXPECT_EQ(original.FindChild("Eyes")->GetComponent<Eye>()->pings, 0);
    EXPECT_EQ(outside.GetComponent<Sensor>()->pings, 1);

    // The original is untouched and a copy of a copy works.
    EXPECT_EQ(source->target.Get(), original.FindChild("Eyes"));
    // The suffix is added to the source's current name, so it appears twice. The reference must
    // follow the new tree, not fall back to the first original.
    SceneObject& second = Instantiate(copy, {}, 0.0f);
    EXPECT_EQ(second.Name(), "Template(Clone)(Clone)");
    EXPECT_EQ(second.GetComponent<Recorder>()->target.Get(), second.FindChild("Eyes"));
}

TEST_F(InstantiateTest, CopyUnderTheOriginalDoesNotCopyItself) {
    SceneObject& original = Root("Outside");
    // The copy becomes a child of the very object being copied. If children were gathered after
    // attaching it, the copy would find itself among them, so its child list must be empty.
    SceneObject& copy = Instantiate(original, {1, 0, 0}, 0.0f, &original);
    EXPECT_EQ(copy.Parent(), &original);
    EXPECT_TRUE(copy.Children().empty());
    EXPECT_EQ(copy.GetTransform().Position(), (Vec3{1, 0, 0}));
}

TEST_F(InstantiateTest, PrefabBuildsAWokenInstanceFromTheCachedParse) {
    SceneObject* a = InstantiatePrefab(rt, "Guard", {3, 4, 0}, 30.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Guard(Clone)");
    EXPECT_TRUE(a->CreatedAtRuntime() && a->FindChild("Eyes")->CreatedAtRuntime());
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(a->GetTransform().Position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(a->GetTransform().Rotation(), 30.0f);
    EXPECT_EQ(a->GetTransform().LocalScale(), (Vec3{3, 3, 1}));
    auto* r = a->GetComponent<Recorder>();
    EXPECT_EQ(r->labelAtAwake, "guard");
    EXPECT_TRUE(r->targetSetAtAwake);
    EXPECT_EQ(r->target.Get(), a->FindChild("Eyes"));
    EXPECT_EQ(r->any.Get(), Root("Outside").GetComponent<Sensor>()) << "absolute paths resolve in the scene";

    // Parsed once: a change to the file on disk is not seen.
    content.Write("prefabs/Guard.json", R"({ "name": "Changed" })");
    // No runtime is passed to this overload, yet the instance has to land under Outside in rt's
    // scene.
    SceneObject* b = InstantiatePrefab("Guard", {}, 0.0f, &Root("Outside"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name(), "Guard(Clone)");
    EXPECT_EQ(b->Parent(), &Root("Outside"));
    EXPECT_EQ(b->GetComponent<Recorder>()->target.Get(), b->FindChild("Eyes")) << "each instance its own";
    // Two instances were built and each woke once: 0 after the fixture, 1 after a, 2 after b.
    EXPECT_EQ(Recorder::awakes, 2);
}

TEST_F(InstantiateTest, BadPrefabBuildsNothing) {
    content.Write("prefabs/Broken.json",
                  R"({ "name": "B", "components": [ { "type": "Sensor", "radius": "wide" } ] })");
    // This one is well-formed JSON with correct field types; it fails only when the path 'Nowhere'
    // is looked up. It shows that a late failure leaves no half-built tree behind either.
    content.Write("prefabs/Lost.json",
                  R"({ "name": "L", "components": [ { "type": "Recorder", "target": "Nowhere" } ] })");
    const std::size_t objects = rt.Scenes().ActiveScene().ObjectCount();
    struct Case {
        std::string prefab;
        std::string error;
    };
    // A message is the file's display path, then the place inside the JSON, then the reason.
    // "/components/0/radius" is the radius field of the first component.
    for (const Case& c : {Case{"Broken", content.Display("prefabs/Broken.json") +
                                             ": /components/0/radius: expected a number, got \"wide\""},
                          Case{"Lost", content.Display("prefabs/Lost.json") +
                                           ": /components/0/target: no object at 'Nowhere'"},
                          Case{"Missing", content.Display("prefabs/Missing.json") + ": no such prefab"}}) {
        // A fresh capture for each case keeps the count at one. The ASSERT on that count also
        // guarantees that back() below has an entry to read.
        LogCapture capture;
        EXPECT_EQ(InstantiatePrefab(rt, c.prefab, {}, 0.0f), nullptr) << c.prefab;
        ASSERT_EQ(capture.Count(LogLevel::Error), 1) << c.prefab;
        EXPECT_EQ(capture.Entries().back().text, c.error);
        EXPECT_EQ(rt.Scenes().ActiveScene().ObjectCount(), objects);
    }
    EXPECT_EQ(Recorder::awakes, 0);

    // This runtime never goes through RegisterContentScenes, so even Guard, which exists on disk,
    // cannot be built from it.
    Runtime bare;
    LogCapture capture;
    EXPECT_EQ(InstantiatePrefab(bare, "Guard", {}, 0.0f), nullptr);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Error, "InstantiatePrefab('Guard'): the runtime has no content library"));
}

}  // namespace
}  // namespace kep
