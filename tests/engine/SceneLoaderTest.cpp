/*
 * Loads JSON scenes and prefabs from a temporary content folder into a live runtime and inspects
 * the objects that result. One large scene covers the working features, from plain fields through
 * references and prefab overrides to hooks. A table of broken scenes then checks that a failed
 * load logs one precise error and leaves the current scene as it was. Loading runs in stages,
 * which the tests rely on: structure is checked, objects are built with their values, references
 * are resolved, and components wake last. Check mode goes through the same stages but collects
 * errors instead of stopping at the first.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DataTestTypes.hpp"
#include "engine/ContentLibrary.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"

namespace kep {
namespace {

using namespace datatest;

// Paths starting with "./" and the lone "." are relative to the instance, so two guards placed in
// one scene each point at their own Eyes. A path written from the scene root could not do that,
// since the instance may be renamed or placed under another object.
constexpr const char* kGuardPrefab = R"({
  "name": "Guard", "tag": "Enemy", "layer": "Enemies", "description": "a patrolling guard",
  "components": [ { "type": "Recorder", "label": "guard", "count": 5, "target": "./Eyes", "sensor": "./Eyes",
                    "any": ".",
                    "onFire": [ { "target": "./Eyes", "component": "Eye", "call": "Ping" } ] } ],
  "children": [ { "name": "Eyes", "position": [0, 0.5],
                  "components": [ { "type": "Eye", "angle": 60, "radius": 3 } ] } ]
})";

// The order of the objects matters. Boss refers to Guard2 and Guard3, which come later in the
// list, so references cannot be resolved while objects are still being built. In "targets", null
// and the empty string are two ways of writing an empty reference. The hook on Guard2/Eyes asks
// for a Sensor although the object carries an Eye, which works because Eye is a subclass. Guard2
// overrides the prefab's Recorder and Eyes, and adds a Sensor and a Hat that the prefab lacks.
constexpr const char* kSandbox = R"({
  "description": "every feature once",
  "objects": [
    { "name": "Level", "children": [ { "name": "Guards" } ] },
    { "name": "Post", "tag": "Respawn", "layer": "Walls", "position": [1, 2], "rotation": 30, "scale": [2, 3],
      "components": [ { "type": "Sensor", "radius": 2.5, "mask": ["Player"] } ] },
    { "name": "Hidden", "active": false },
    { "name": "Boss", "layer": 9,
      "components": [ { "type": "Recorder", "description": "the one to beat",
          "flag": true, "count": 7, "speed": 2.5, "precise": 0.125, "label": "boss", "mood": "Panic",
          "v2": [1, 2], "v3": [1, 2, 3], "color": "#FF0000", "mask": ["Enemies", "Walls"],
          "numbers": [1, 2, 3], "switches": [true, false], "limit": 4.5, "scores": { "a": 1 },
          "target": "Guard3", "targetTransform": "Post", "sensor": "Post",
          "any": { "object": "Guard2/Eyes", "component": "Eye" },
          "targets": ["Level/Guards", null, "Hidden", ""],
          "states": [ { "name": "Patrol", "points": [ { "position": [1, 1], "wait": 2, "marker": "Post" } ] } ],
          "onFire": [ { "target": "Boss", "component": "Recorder", "call": "SetCount", "arg": 3 },
                      { "target": "Boss", "component": "Recorder", "call": "Say", "arg": "hi" },
                      { "target": "Boss", "component": "Recorder", "call": "SetFlag", "arg": false },
                      { "target": "Boss", "component": "Recorder", "call": "SetSpeed", "arg": 1.5 },
                      { "target": "Boss", "component": "Recorder", "call": "Reset", "description": "last" },
                      { "target": "Guard2/Eyes", "component": "Sensor", "call": "Ping" },
                      { "target": "Post", "call": "SetActive", "arg": false } ],
          "item": "items/Battery.json", "drop": "Guard" } ] },
    { "prefab": "Guard", "name": "Guard2", "position": [8, 4],
      "components": [ { "type": "Recorder", "count": 50 }, { "type": "Sensor", "radius": 9, "enabled": false } ],
      "children": [ { "name": "Eyes", "components": [ { "type": "Eye", "angle": 90 } ] },
                    { "name": "Hat", "tag": "Loot" } ] },
    { "prefab": "Guard", "name": "Guard3",
      "components": [ { "type": "Recorder", "targetTransform": { "object": "Post", "component": "Transform" } } ] }
  ]
})";

class SceneLoaderTest : public ::testing::Test {
  protected:
    SceneLoaderTest() {
        // Scene files name component types as strings, so the types have to be registered before
        // anything is loaded.
        RegisterDataTestTypes();
        // The counter is static and outlives the fixture, so without this reset one test would see
        // the wakes of those before it.
        Recorder::awakes = 0;
        content.Write("prefabs/Guard.json", kGuardPrefab);
        content.Write("items/Battery.json", R"({ "type": "TestItem", "itemName": "Battery" })");
        // A scene built in code, with no file behind it. It gives every test an active scene with
        // a known object, so a test can tell whether a load replaced that scene or left it alone.
        rt.Scenes().RegisterScene("Good", "", [](Scene& s) {
            s.CreateObject("Keep");
            return true;
        });
        EXPECT_TRUE(rt.Scenes().LoadSceneNow("Good"));
    }

    // Registers on each call, because the test writes its scene files after the fixture is built
    // and a scene must be registered before it can be loaded by name. The result is that of the
    // load itself.
    bool Load(const std::string& name) {
        RegisterContentScenes(rt.Scenes(), content.Dir());
        return rt.Scenes().LoadSceneNow(name);
    }

    static SceneObject& Object(SceneObject& root, const std::string& path) {
        SceneObject* o = root.FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Searches the top level only; children are reached through Object with a path. When the name
    // is missing, the failure is recorded and the first root is returned, because a function that
    // returns a reference has to return some object.
    SceneObject& Root(const std::string& name) {
        for (SceneObject* r : rt.Scenes().ActiveScene().Roots())
            if (r->Name() == name) return *r;
        ADD_FAILURE() << "no root " << name;
        return *rt.Scenes().ActiveScene().Roots().front();
    }

    // Declared before the runtime, so it is destroyed after it and the content folder is still
    // there while the runtime shuts down.
    TempContent content;
    Runtime rt;
};

TEST_F(SceneLoaderTest, SceneWithPrefabsOverridesReferencesAndHooks) {
    content.Write("scenes/Sandbox.json", kSandbox);
    ASSERT_TRUE(Load("Sandbox"));
    EXPECT_EQ(rt.Find("Keep"), nullptr) << "the previous scene is gone";

    SceneObject& post = Root("Post");
    EXPECT_EQ(post.Tag(), "Respawn");
    // The file says "Walls"; the layer table turns that name into 10. In the same way "Player" is
    // 8 and "Enemies" is 9 in the checks below, while Boss gives its layer directly as a number.
    EXPECT_EQ(post.Layer(), 10);
    // Positions and scales may be written with two numbers. The missing z becomes 0 for a position
    // and 1 for a scale, so a flat object is not squashed to nothing.
    EXPECT_EQ(post.GetTransform().LocalPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(post.GetTransform().LocalRotation(), 30.0f);
    EXPECT_EQ(post.GetTransform().LocalScale(), (Vec3{2, 3, 1}));
    auto* postSensor = post.GetComponent<Sensor>();
    ASSERT_NE(postSensor, nullptr);
    EXPECT_EQ(postSensor->radius, 2.5f);
    EXPECT_EQ(postSensor->mask, LayerMask::FromLayers({8}));
    // An object marked inactive is still created; it just starts switched off.
    EXPECT_FALSE(Root("Hidden").ActiveSelf());

    SceneObject& boss = Root("Boss");
    auto* r = boss.GetComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(boss.Layer(), 9);
    EXPECT_TRUE(r->flag);
    EXPECT_EQ(r->count, 7);
    EXPECT_EQ(r->speed, 2.5f);
    EXPECT_EQ(r->precise, 0.125);
    EXPECT_EQ(r->label, "boss");
    EXPECT_EQ(r->mood, Mood::Panic);
    EXPECT_EQ(r->v2, (Vec2{1, 2}));
    EXPECT_EQ(r->v3, (Vec3{1, 2, 3}));
    EXPECT_EQ(r->color, Color::Red());
    // A mask is written as a list of layer names, so Enemies and Walls set the bits for 9 and 10.
    EXPECT_EQ(r->mask, LayerMask::FromLayers({9, 10}));
    EXPECT_EQ(r->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r->switches, (std::vector<bool>{true, false}));
    EXPECT_EQ(r->limit, 4.5f);
    EXPECT_EQ(r->scores.at("a"), 1);
    // A prefab field keeps a reference by name and does not place an instance in the scene, unlike
    // an object entry with a "prefab" key.
    EXPECT_EQ(r->drop.name, "Guard");
    ASSERT_NE(r->item, nullptr);
    EXPECT_EQ(r->item->itemName, "Battery");
    // The field in the scene spells the path with .json and this call leaves it out. Both must
    // reach the same cached record, which is why pointers are compared and not contents.
    EXPECT_EQ(r->item, ContentLibrary::Of(rt)->Assets().Load<TestItem>("items/Battery"))
        << "one shared record";

    // References: absolute paths, plain paths into component fields, {object, component}, forward ones.
    SceneObject& guard2 = Root("Guard2");
    SceneObject& guard3 = Root("Guard3");
    EXPECT_EQ(r->target.Get(), &guard3);
    // The field holds a Transform while the file gives just an object path, so the loader picks
    // the component on that object which fits the field's type.
    EXPECT_EQ(r->targetTransform.Get(), &post.GetTransform());
    EXPECT_EQ(r->sensor.Get(), postSensor);
    EXPECT_EQ(r->any.Get(), Object(guard2, "Eyes").GetComponent<Eye>());
    // Empty entries keep their places in the list. Dropping them would shift the later ones, and
    // "Hidden" would no longer be at index 2.
    ASSERT_EQ(r->targets.size(), 4u);
    EXPECT_EQ(r->targets[0].Get(), &Object(Root("Level"), "Guards"));
    EXPECT_FALSE(r->targets[1]);
    EXPECT_EQ(r->targets[2].Get(), &Root("Hidden")) << "inactive objects can be referenced";
    EXPECT_FALSE(r->targets[3]);
    ASSERT_EQ(r->states.size(), 1u);
    // The reference sits inside a list of structs inside another list, so resolving has to reach
    // nested data and not just the component's own fields.
    EXPECT_EQ(r->states[0].points[0].marker.Get(), &post);
    EXPECT_EQ(r->states[0].points[0].wait, 2.0f);

    // Everything woke once the scene was complete, with its data already in place.
    EXPECT_EQ(Recorder::awakes, 3);
    EXPECT_EQ(r->labelAtAwake, "boss");
    EXPECT_TRUE(r->targetSetAtAwake) << "references resolve before anything wakes";

    // Prefab instances: overrides on top of the prefab, relative references per instance.
    EXPECT_EQ(guard2.Tag(), "Enemy");
    // The instance gives no tag or layer of its own, so both come from the prefab, with "Enemies"
    // again resolving to 9.
    EXPECT_EQ(guard2.Layer(), 9);
    EXPECT_EQ(guard2.GetTransform().LocalPosition(), (Vec3{8, 4, 0}));
    auto* g2 = guard2.GetComponent<Recorder>();
    // An override entry is matched to the prefab's component by type. Guard2 names Recorder with a
    // count of 50, so the count changes from 5 while the label stays "guard".
    EXPECT_EQ(g2->count, 50);
    EXPECT_EQ(g2->label, "guard");
    // Looks at the last component on purpose: an added one belongs after those of the prefab. The
    // list holds components of any type, hence the cast.
    auto* added = dynamic_cast<Sensor*>(guard2.Components().back().get());
    ASSERT_NE(added, nullptr) << "a component the prefab lacks is added";
    EXPECT_EQ(added->radius, 9.0f);
    EXPECT_FALSE(added->Enabled());
    SceneObject& eyes2 = Object(guard2, "Eyes");
    EXPECT_EQ(eyes2.GetComponent<Eye>()->angle, 90.0f);
    EXPECT_EQ(eyes2.GetComponent<Eye>()->radius, 3.0f) << "fields the override does not name stay";
    EXPECT_EQ(eyes2.GetTransform().LocalPosition(), (Vec3{0, 0.5f, 0}));
    EXPECT_EQ(Object(guard2, "Hat").Tag(), "Loot");
    // The Eyes entry is matched by name and merged into the prefab's child, so only Hat is new.
    // Creating a second Eyes would make this 3.
    EXPECT_EQ(guard2.Children().size(), 2u);
    EXPECT_EQ(g2->target.Get(), &eyes2);
    // An Eye is found for a Sensor field here, and the pointer must be that of this instance's own
    // Eyes.
    EXPECT_EQ(g2->sensor.Get(), eyes2.GetComponent<Eye>()) << "a plain path finds a subclass";
    EXPECT_EQ(g2->any.Get(), &guard2.GetTransform()) << "\".\" is the instance root";
    auto* g3 = guard3.GetComponent<Recorder>();
    EXPECT_EQ(g3->count, 5);
    // Guard3 comes from the same prefab, yet its "./Eyes" leads to its own child and not to the
    // one under Guard2.
    EXPECT_EQ(g3->target.Get(), &Object(guard3, "Eyes"));
    // The object-and-component form gives the same Transform as the plain path used by Boss. It is
    // applied as an override, so references in overrides have to be resolved too.
    EXPECT_EQ(g3->targetTransform.Get(), &post.GetTransform());

    // Hooks call the right operations with their arguments, in order.
    r->onFire.Invoke();
    // Five of the seven hooks land on Boss and are recorded there with their arguments. The other
    // two act elsewhere and are checked through the ping count and the state of Post.
    EXPECT_EQ(r->calls, (std::vector<std::string>{"SetCount(3)", "Say(hi)", "SetFlag(false)",
                                                  "SetSpeed(1.500000)", "Reset"}));
    EXPECT_EQ(eyes2.GetComponent<Eye>()->pings, 1);
    EXPECT_FALSE(post.ActiveSelf());
    g3->onFire.Invoke();
    EXPECT_EQ(Object(guard3, "Eyes").GetComponent<Eye>()->pings, 1);
    EXPECT_EQ(eyes2.GetComponent<Eye>()->pings, 1) << "the other instance's eyes";

    // A hook whose target is gone is skipped at call time.
    rt.Destroy(Object(guard3, "Eyes"));
    // The tick lets the destruction take effect before the hook is invoked again, so the call
    // meets a target that is really gone.
    rt.Tick(0.02f);
    g3->onFire.Invoke();
    // Invoking does not use up the entries: Boss still has the seven from its file.
    EXPECT_EQ(r->onFire.Entries().size(), 7u);
}

TEST_F(SceneLoaderTest, ContentScenesRegisterInNameOrderStartScreenFirstAndParseAtLoad) {
    // Written out of alphabetical order, so the expected order has to come from sorting and not
    // from the order of creation.
    for (const char* name : {"Zeta", "Alpha", "StartScreen", "Menu"})
        content.Write(std::string("scenes/") + name + ".json", "{}");
    // Replaces the valid file with text that is not JSON. Registering must still count the scene,
    // since a file is parsed only when it is loaded.
    content.Write("scenes/Alpha.json", "not json yet");
    content.Write("scenes/notes.txt", "ignored");
    EXPECT_EQ(RegisterContentScenes(rt.Scenes(), content.Dir()), 4);
    const auto& registered = rt.Scenes().Registered();
    // Four content scenes plus "Good", which the fixture registered first and which therefore
    // holds index 0.
    ASSERT_EQ(registered.size(), 5u);
    EXPECT_EQ(registered[1].name, "StartScreen");
    EXPECT_EQ(registered[2].name, "Alpha");
    EXPECT_EQ(registered[3].name, "Menu");
    EXPECT_EQ(registered[4].name, "Zeta");
    EXPECT_EQ(registered[2].path, content.Display("scenes/Alpha.json"));

    // The file is corrected after registration and loads without registering again, so its
    // contents are read afresh at load time.
    content.Write("scenes/Alpha.json", R"({ "objects": [ { "name": "A" } ] })");
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Alpha"));
    EXPECT_NE(rt.Find("A"), nullptr);
    // Returns 4 again although nothing new is added. Keeping the indexes matters to code that
    // refers to a scene by number: Alpha stays at 2.
    EXPECT_EQ(RegisterContentScenes(rt.Scenes(), content.Dir()), 4);
    EXPECT_EQ(rt.Scenes().FindScene("Alpha")->buildIndex, 2) << "registering again keeps the indexes";
}

// One broken scene and the single error it has to produce. The name also becomes the suffix of the
// test name, so it must be unique in the table and contain no spaces or punctuation.
struct BadScene {
    std::string name;
    std::map<std::string, std::string> files;  // scenes/Bad.json and anything it uses
    // This can differ from the scene that was loaded: a mistake inside a prefab is reported
    // against the prefab's own file.
    std::string file;                          // the file the error names
    // A JSON pointer to the faulty value, such as /objects/0/layer. Empty when the error has no
    // such place, as with text that does not parse, and then left out of the expected message.
    std::string pointer;
    std::string message;  // "{DIR}" stands for the content folder
    // Set when just the start of the message is fixed, because the rest is the JSON parser's own
    // wording.
    bool messagePrefix = false;
};

// The fixture already derives from testing::Test through SceneLoaderTest, so the parameter comes
// from WithParamInterface; TestWithParam would bring in a second Test base.
class BadSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadScene> {};

// Places the given entries on A, so the first one is at /objects/0/components/0 in the expected
// pointers. B has no components and serves as an existing object that lacks whatever a reference
// asks for.
std::string Scene1(const std::string& components) {
    return R"({ "objects": [ { "name": "A", "components": [ )" + components + R"( ] }, { "name": "B" } ] })";
}

TEST_P(BadSceneTest, OneErrorNamingFileAndPathAndNothingLoaded) {
    const BadScene& c = GetParam();
    for (const auto& [file, text] : c.files) content.Write(file, text);
    // Taken after the fixture has loaded its own scene and before the broken one is tried. Equal
    // counts afterwards mean that whatever was partly built has been released again.
    const std::uint32_t handles = detail::LiveHandleCount();
    LogCapture capture;
    EXPECT_FALSE(Load("Bad"));

    std::string message = c.message;
    // The content folder is a temporary path that is unknown when the table is written, so it is
    // filled in here. The replaced length 5 is that of "{DIR}". One occurrence is enough, as no
    // message in the table has two.
    if (auto at = message.find("{DIR}"); at != std::string::npos)
        message.replace(at, 5, content.Dir().generic_string());
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    const std::string logged = capture.Entries().back().text;
    // Joins file, pointer and message. The LayerOutOfRange case, for example, ends in ":
    // /objects/0/layer: 32 is out of range (0 to 31)".
    const std::string expected =
        content.Display(c.file) + ": " + (c.pointer.empty() ? "" : c.pointer + ": ") + message;
    if (c.messagePrefix)
        EXPECT_EQ(logged.substr(0, expected.size()), expected);
    else
        EXPECT_EQ(logged, expected);

    // The old scene must still be active with its object in place, so it cannot be torn down until
    // the new one has loaded completely.
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "Good");
    EXPECT_NE(rt.Find("Keep"), nullptr);
    EXPECT_EQ(detail::LiveHandleCount(), handles) << "nothing of the bad scene is left";
    // Waking is the last stage, so a scene that fails in any earlier one must not have run
    // component code.
    EXPECT_EQ(Recorder::awakes, 0);

    // `kep check` mode collects the same error without stopping.
    const auto errors = LoadSceneFile(rt.Scenes().ActiveScene(), content.Dir() / "scenes/Bad.json",
                                      *ContentLibrary::Of(rt), {true, false, {}, {}});
    ASSERT_FALSE(errors.empty());
    // Check mode may go on to list further errors, so just the first has to match the one an
    // ordinary load stops at. Comparing the leading part also serves the cases whose message is
    // only a prefix.
    EXPECT_EQ(errors.front().ToString().substr(0, expected.size()), expected);
    // Check mode builds objects too, in order to test values and references, and has to remove
    // them again.
    EXPECT_EQ(detail::LiveHandleCount(), handles);
}

// The stem "Bad" is the scene name that the test passes to Load, so the two have to change
// together.
const std::string kBad = "scenes/Bad.json";

// The cases run from structure through values, references and hooks to prefabs and records. Two
// similar ones differ in the file they blame: a bad radius inside a prefab is reported in the
// prefab, while the same mistake in an override is reported in the scene. For the prefab cycle,
// the scene places A, A contains B, and B places A again; the error names the entry in B, where
// the circle closes. The function at the end turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Variants, BadSceneTest,
    ::testing::Values(
        BadScene{
            "Malformed", {{kBad, R"({ "objects": [ )"}}, kBad, "", "parse error at line 1, column", true},
        BadScene{"NotAnObjectEntry",
                 {{kBad, R"({ "objects": [ 3 ] })"}},
                 kBad,
                 "/objects/0",
                 "expected an object, got 3"},
        BadScene{"UnknownSceneKey",
                 {{kBad, R"({ "objcts": [] })"}},
                 kBad,
                 "/objcts",
                 "unknown key 'objcts' (a scene has \"objects\" and \"description\")"},
        BadScene{"UnknownObjectKey",
                 {{kBad, R"({ "objects": [ { "name": "A", "postion": [1, 2] } ] })"}},
                 kBad,
                 "/objects/0/postion",
                 "unknown key 'postion' (did you mean 'position'?)"},
        BadScene{"DuplicateKey",
                 {{kBad, R"({ "objects": [ { "name": "A", "name": "B" } ] })"}},
                 kBad,
                 "/objects/0/name",
                 "the key 'name' is written twice"},
        BadScene{"SlashInName",
                 {{kBad, R"({ "objects": [ { "name": "A/B" } ] })"}},
                 kBad,
                 "/objects/0/name",
                 "an object name cannot contain '/', got \"A/B\""},
        BadScene{"UnknownLayer",
                 {{kBad, R"({ "objects": [ { "name": "A", "layer": "Enemys" } ] })"}},
                 kBad,
                 "/objects/0/layer",
                 "unknown layer 'Enemys'"},
        BadScene{"LayerOutOfRange",
                 {{kBad, R"({ "objects": [ { "name": "A", "layer": 32 } ] })"}},
                 kBad,
                 "/objects/0/layer",
                 "32 is out of range (0 to 31)"},
        BadScene{"UnknownType",
                 {{kBad, Scene1(R"({ "type": "Recordr" })")}},
                 kBad,
                 "/objects/0/components/0/type",
                 "unknown component type 'Recordr' (did you mean 'Recorder'?)"},
        BadScene{"TransformEntry",
                 {{kBad, Scene1(R"({ "type": "Transform" })")}},
                 kBad,
                 "/objects/0/components/0/type",
                 "Transform is not a component entry: use the object's position, rotation and scale"},
        BadScene{"UnknownField",
                 {{kBad, Scene1(R"({ "type": "Sensor", "raduis": 2 })")}},
                 kBad,
                 "/objects/0/components/0/raduis",
                 "unknown field 'raduis' on Sensor (did you mean 'radius'?)"},
        BadScene{"WrongValueType",
                 {{kBad, Scene1(R"({ "type": "Sensor", "radius": "big" })")}},
                 kBad,
                 "/objects/0/components/0/radius",
                 "expected a number, got \"big\""},
        BadScene{"UnknownEnumName",
                 {{kBad, Scene1(R"({ "type": "Recorder", "mood": "Angry" })")}},
                 kBad,
                 "/objects/0/components/0/mood",
                 "unknown Mood 'Angry' (one of Calm, Alert, Panic)"},
        BadScene{"NoSuchObject",
                 {{kBad, Scene1(R"({ "type": "Recorder", "target": "Nobody" })")}},
                 kBad,
                 "/objects/0/components/0/target",
                 "no object at 'Nobody'"},
        BadScene{"NoSuchChild",
                 {{kBad, Scene1(R"({ "type": "Recorder", "targets": ["B", "A/Missing"] })")}},
                 kBad,
                 "/objects/0/components/0/targets/1",
                 "no object at 'A/Missing'"},
        BadScene{"ObjectLacksComponent",
                 {{kBad, Scene1(R"({ "type": "Recorder", "sensor": "B" })")}},
                 kBad,
                 "/objects/0/components/0/sensor",
                 "'B' has no Sensor"},
        BadScene{
            "NamedComponentOfWrongType",
            {{kBad,
              Scene1(R"({ "type": "Recorder", "sensor": { "object": "A", "component": "Recorder" } })")}},
            kBad,
            "/objects/0/components/0/sensor",
            "the Recorder on 'A' is not a Sensor"},
        BadScene{"RelativeOutsidePrefab",
                 {{kBad, Scene1(R"({ "type": "Recorder", "target": "./B" })")}},
                 kBad,
                 "/objects/0/components/0/target",
                 "'./B' is relative, which only works inside a prefab; write the path from the scene root"},
        BadScene{
            "UnknownOperation",
            {{kBad,
              Scene1(
                  R"({ "type": "Recorder", "onFire": [ { "target": "A", "component": "Recorder", "call": "Fire" } ] })")}},
            kBad,
            "/objects/0/components/0/onFire/0/call",
            "unknown operation 'Fire' on Recorder (it has Reset, Trigger, SetFlag, SetCount, SetSpeed, Say, Total, "
            "SetEnabled)"},
        BadScene{
            "WrongArgumentType",
            {{kBad,
              Scene1(
                  R"({ "type": "Recorder", "onFire": [ { "target": "A", "component": "Recorder", "call": "SetCount", "arg": "three" } ] })")}},
            kBad,
            "/objects/0/components/0/onFire/0/arg",
            "SetCount takes an int, got \"three\""},
        BadScene{
            "MissingArgument",
            {{kBad,
              Scene1(
                  R"({ "type": "Recorder", "onFire": [ { "target": "A", "component": "Recorder", "call": "Say" } ] })")}},
            kBad,
            "/objects/0/components/0/onFire/0/arg",
            "Say takes a string as \"arg\""},
        BadScene{
            "ArgumentToNoArgumentOperation",
            {{kBad,
              Scene1(
                  R"({ "type": "Recorder", "onFire": [ { "target": "A", "component": "Recorder", "call": "Reset", "arg": 1 } ] })")}},
            kBad,
            "/objects/0/components/0/onFire/0/arg",
            "Reset takes no argument, got 1"},
        BadScene{
            "HookTargetLacksComponent",
            {{kBad,
              Scene1(
                  R"({ "type": "Recorder", "onFire": [ { "target": "B", "component": "Recorder", "call": "Reset" } ] })")}},
            kBad,
            "/objects/0/components/0/onFire/0/target",
            "'B' has no Recorder"},
        BadScene{"UnknownPrefab",
                 {{kBad, R"({ "objects": [ { "prefab": "Gaurd" } ] })"}},
                 kBad,
                 "/objects/0/prefab",
                 "unknown prefab 'Gaurd' (no {DIR}/prefabs/Gaurd.json)"},
        BadScene{"ErrorInsidePrefab",
                 {{kBad, R"({ "objects": [ { "prefab": "P" } ] })"},
                  {"prefabs/P.json",
                   R"({ "name": "P", "components": [ { "type": "Sensor", "radius": "big" } ] })"}},
                 "prefabs/P.json",
                 "/components/0/radius",
                 "expected a number, got \"big\""},
        BadScene{
            "ErrorInOverride",
            {{kBad,
              R"({ "objects": [ { "prefab": "P", "components": [ { "type": "Sensor", "radius": "x" } ] } ] })"},
             {"prefabs/P.json", R"({ "name": "P", "components": [ { "type": "Sensor" } ] })"}},
            kBad,
            "/objects/0/components/0/radius",
            "expected a number, got \"x\""},
        BadScene{"PrefabCycle",
                 {{kBad, R"({ "objects": [ { "prefab": "A" } ] })"},
                  {"prefabs/A.json", R"({ "name": "A", "children": [ { "prefab": "B" } ] })"},
                  {"prefabs/B.json", R"({ "name": "B", "children": [ { "prefab": "A" } ] })"}},
                 "prefabs/B.json",
                 "/children/0/prefab",
                 "prefab 'A' contains itself (A -> B -> A)"},
        BadScene{"BrokenRelativeInPrefab",
                 {{kBad, R"({ "objects": [ { "prefab": "P" } ] })"},
                  {"prefabs/P.json",
                   R"({ "name": "P", "components": [ { "type": "Recorder", "target": "./Eyes" } ] })"}},
                 "prefabs/P.json",
                 "/components/0/target",
                 "no object at './Eyes' under the prefab instance 'P'"},
        BadScene{"MissingRecord",
                 {{kBad, Scene1(R"({ "type": "Recorder", "item": "items/Nope.json" })")}},
                 kBad,
                 "/objects/0/components/0/item",
                 "cannot load 'items/Nope.json': {DIR}/items/Nope.json: no such file"},
        BadScene{"RecordOfWrongType",
                 {{kBad, Scene1(R"({ "type": "Recorder", "item": "items/Kit.json" })")},
                  {"items/Kit.json", R"({ "type": "TestBundle" })"}},
                 kBad,
                 "/objects/0/components/0/item",
                 "'items/Kit.json' is a TestBundle; this field needs a TestItem"},
        BadScene{"UnknownPrefabReference",
                 {{kBad, Scene1(R"({ "type": "Recorder", "drop": "Nope" })")}},
                 kBad,
                 "/objects/0/components/0/drop",
                 "unknown prefab 'Nope' (no {DIR}/prefabs/Nope.json)"}),
    [](const ::testing::TestParamInfo<BadScene>& info) { return info.param.name; });

TEST_F(SceneLoaderTest, CheckModeCollectsEveryErrorOnce) {
    // The prefab is broken on purpose and placed twice below, to show that a mistake in a shared
    // file is reported once and not once per instance.
    content.Write("prefabs/P.json",
                  R"({ "name": "P", "components": [ { "type": "Sensor", "radius": "big" } ] })");
    // The third object combines mistakes that are found at different stages: a rotation and a
    // misspelt field in the structure check, a fractional count when values are read, and a
    // missing target when references are resolved.
    content.Write("scenes/Many.json", R"({ "objects": [
        { "prefab": "P" }, { "prefab": "P" },
        { "name": "A", "rotation": "left", "components": [ { "type": "Recorder", "count": 1.5, "colour": 1, "target": "Nobody" } ] } ] })");
    // This test skips Load, which registers the content scenes, so it attaches the content library
    // to the runtime itself.
    ContentLibrary& library = ContentLibrary::Use(rt, content.Dir());
    const auto errors =
        LoadSceneFile(rt.Scenes().ActiveScene(), content.Dir() / "scenes/Many.json", library, {true, false, {}, {}});
    // Compared as one list, so a missing, repeated or reordered error fails the test. Five are
    // expected: four from the third object and one from the prefab, which falls between them
    // because objects are built in file order and the prefab is placed first.
    std::vector<std::string> texts;
    for (const DataError& e : errors) texts.push_back(e.ToString());
    const std::string scene = content.Display("scenes/Many.json");
    // Structure first, then values as objects are built (the prefab's once, though placed twice), then
    // references.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         scene + ": /objects/2/rotation: expected a number, got \"left\"",
                         scene + ": /objects/2/components/0/colour: unknown field 'colour' on Recorder (did "
                                 "you mean 'color'?)",
                         content.Display("prefabs/P.json") +
                             ": /components/0/radius: expected a number, got \"big\"",
                         scene + ": /objects/2/components/0/count: expected a whole number, got 1.5",
                         scene + ": /objects/2/components/0/target: no object at 'Nobody'"}));
    // Nothing from the checked file may remain in the active scene, which still has to contain the
    // object it started with.
    EXPECT_EQ(rt.Find("A"), nullptr);
    EXPECT_NE(rt.Find("Keep"), nullptr);
}

}  // namespace
}  // namespace kep
