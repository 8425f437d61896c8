/*
 * Runs CheckContent over temporary content folders and compares its report with the expected
 * errors. Each test registers the data types, writes scenes, prefabs and records, then checks the
 * folder as a whole. The cases cover errors in each kind of file, hooks that run themselves again,
 * rules passed in by the caller and the check on audio clip names. Most comparisons use the
 * complete error list, so order and repetition count as well as wording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestTypes.hpp"
#include "engine/AudioSource.hpp"
#include "engine/ContentCheck.hpp"
#include "engine/Scene.hpp"

namespace kep {
namespace {

using namespace datatest;

TEST(ContentCheckTest, ReportsEveryErrorOfEveryFileOnceAndRunsNoGameCode) {
    RegisterDataTestTypes();
    // The counter is static and shared by the whole test program, so it is cleared here before it
    // can prove that nothing woke.
    Recorder::awakes = 0;
    TempContent content;
    // Good places the Guard prefab twice. The first copy is renamed G1, and the Recorder's path
    // G1/Eyes reaches into it, to the child that the prefab brings along.
    content.Write("scenes/Good.json",
                  R"({ "objects": [ { "prefab": "Guard", "name": "G1" }, { "prefab": "Guard" },
        { "name": "R", "components": [ { "type": "Recorder", "target": "G1/Eyes", "item": "items/Battery" } ] } ] })");
    content.Write("scenes/Bad.json", R"({ "objects": [ { "prefab": "Leaky" }, { "prefab": "Leaky" },
        { "name": "A", "components": [ { "type": "Sensor", "radius": "x", "rnage": 2 } ] } ] })");
    // "./Eyes" starts at the prefab's own object and can be found anywhere, while
    // "Level/Somewhere" needs a scene that holds a Level.
    content.Write("prefabs/Guard.json",
                  R"({ "name": "Guard", "components": [ { "type": "Recorder", "target": "./Eyes",
        "any": { "object": "Level/Somewhere", "component": "Eye" } } ], "children": [ { "name": "Eyes" } ] })");
    content.Write("prefabs/Leaky.json",
                  R"({ "name": "Leaky", "components": [ { "type": "Recorder", "mood": "Sad" } ] })");
    content.Write("items/Battery.json", R"({ "type": "TestItem", "itemName": "Battery" })");
    content.Write("items/Bad.json", R"({ "type": "TestItem", "weight": true, "upgrade": "items/Gone" })");
    content.Write("notes.txt", "not data");

    const ContentReport report = CheckContent(content.Dir());
    // Files with errors are counted too, and notes.txt is not counted at all.
    EXPECT_EQ(report.scenes, 2);
    EXPECT_EQ(report.prefabs, 2);
    EXPECT_EQ(report.assets, 2);
    const std::string dir = content.Dir().generic_string();
    // The list is compared in order. The unknown field rnage comes before the bad radius, although
    // radius is written first. Leaky is placed twice in Bad, and Guard twice in Good, yet the
    // error of each appears once.
    EXPECT_EQ(
        report.errors,
        (std::vector<std::string>{
            dir + "/scenes/Bad.json: /objects/2/components/0/rnage: unknown field 'rnage' on Sensor",
            dir + "/prefabs/Leaky.json: /components/0/mood: unknown Mood 'Sad' (one of Calm, Alert, Panic)",
            dir + "/scenes/Bad.json: /objects/2/components/0/radius: expected a number, got \"x\"",
            // Checked on its own, the Guard prefab's path into a scene is not an error; placed in
            // Good, which has no "Level", it is.
            dir + "/prefabs/Guard.json: /components/0/any: no object at 'Level/Somewhere' (placed in " + dir +
                "/scenes/Good.json)",
            dir + "/items/Bad.json: /weight: expected a whole number, got true",
            dir + "/items/Bad.json: /upgrade: cannot load 'items/Gone': " + dir +
                "/items/Gone.json: no such file"}));
    EXPECT_EQ(Recorder::awakes, 0) << "nothing loaded for checking wakes";

    // A missing folder gives one error, not an empty report that would look like good content.
    const ContentReport missing = CheckContent(content.Dir() / "nope");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0], dir + "/nope: no such content folder");
}

// Hooks that would run themselves again are found in prefabs as in scenes; a chain that ends is
// not a loop. Rules see every scene and every prefab, built and resolved.
TEST(ContentCheckTest, FindsHookLoopsAndRunsTheRulesOnEverySceneAndPrefab) {
    RegisterDataTestTypes();
    TempContent content;
    // The hook's target "." is its own object, so Trigger fires onFire, which calls Trigger again.
    content.Write("prefabs/Looper.json", R"({ "name": "Looper", "components": [ { "type": "Recorder",
        "onFire": [ { "target": ".", "component": "Recorder", "call": "Trigger" } ] } ] })");
    // A's hook calls Trigger on B, which fires B's hook, and that calls Reset on A. Reset fires no
    // hook, so the chain ends there even though it comes back to A.
    content.Write("scenes/Chain.json", R"({ "objects": [
        { "name": "A", "components": [ { "type": "Recorder",
            "onFire": [ { "target": "B", "component": "Recorder", "call": "Trigger" } ] } ] },
        { "name": "B", "components": [ { "type": "Recorder",
            "onFire": [ { "target": "A", "component": "Recorder", "call": "Reset" } ] } ] } ] })");
    std::vector<std::string> seen;
    // Notes each subject with its number of root objects, which shows that the content was built
    // before the rule saw it: two for the chain scene, one for the prefab. It adds an error for
    // scenes alone, so the report also shows that a rule's errors are included.
    const ContentRule rule = [&](const ContentSubject& subject, std::vector<DataError>& errors) {
        seen.push_back(subject.file + (subject.prefab ? " (prefab)" : "") + " " +
                       std::to_string(subject.scene.Roots().size()));
        if (!subject.prefab) errors.push_back({subject.file, "", "from the rule"});
    };
    const ContentReport report = CheckContent(content.Dir(), {rule});
    const std::string dir = content.Dir().generic_string();
    EXPECT_EQ(report.errors,
              (std::vector<std::string>{
                  dir + "/scenes/Chain.json: from the rule",
                  dir + "/prefabs/Looper.json: the hook 'Looper' Recorder.onFire runs itself again: 'Looper' "
                        "Recorder.onFire calls Trigger, which runs 'Looper' Recorder.onFire"}));
    EXPECT_EQ(seen, (std::vector<std::string>{dir + "/scenes/Chain.json 2", dir + "/prefabs/Looper.json (prefab) 1"}));
}

}  // namespace
}  // namespace kep

namespace kep {
namespace {

TEST(ContentCheckTest, AnAudioSourceWhoseClipNamesNoSoundIsReported) {
    datatest::RegisterDataTestTypes();
    // Called before CheckContent, which is given no rules here, so the clip check must come from
    // this registration.
    AddAudioContentChecks();
    datatest::TempContent content;
    content.Write("scenes/Noisy.json", R"({ "objects": [
        { "name": "Door", "components": [ { "type": "AudioSource", "clip": "door" } ] },
        { "name": "Steps", "components": [ { "type": "AudioSource" } ] },
        { "name": "Alarm", "components": [ { "type": "AudioSource", "clip": "alarn" } ] } ] })");
    const ContentReport report = CheckContent(content.Dir());
    // One error for three sources: a known clip passes, a source with no clip passes, and the
    // misspelt one is reported.
    ASSERT_EQ(report.errors.size(), 1u);
    // Compares just the start of the sound list, so new sounds can follow "footstep" without
    // changing the test.
    EXPECT_NE(report.errors[0].find("Alarm: the audio source's clip 'alarn' is none of the game's sounds (footstep, "),
              std::string::npos)
        << report.errors[0];
}

}  // namespace
}  // namespace kep
