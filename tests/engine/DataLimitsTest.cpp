// Hostile scene and prefab data: documents nested far too deep, numbers out of range, huge keys and
// far too many objects or components end in one clear error naming the file, never a stack overflow,
// a message that quotes the whole document, or a load that does not end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestTypes.hpp"
#include "engine/AssetLoader.hpp"
#include "engine/ContentLibrary.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"

namespace kep {
namespace {

using namespace datatest;

// Reserves the full length first, since some cases repeat a text 100,000 times. Zero times gives
// an empty string; times must not be negative, because the cast would turn it into a huge size.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// `depth` objects, each the only child of the one before.
std::string NestedChildren(int depth) {
    // depth - 1 opened parents, one innermost object, then as many closings. A depth of 1 gives
    // the bare object alone.
    return Repeat(R"({ "name": "C", "children": [ )", depth - 1) + R"({ "name": "C" })" + Repeat(" ] }", depth - 1);
}

// One case: the files to write and a piece of text that the first error must contain.
struct Hostile {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // relative path, text
    std::string message;                                       // a part of the first error
};

class DataLimitsTest : public ::testing::TestWithParam<Hostile> {
  protected:
    DataLimitsTest() { RegisterDataTestTypes(); }

    // The first option is keepGoing, on by default here. Every load opens scenes/Bad.json, so each
    // case must write its scene under that path.
    std::vector<DataError> Load(SceneLoadOptions options = {true, false, {}, {}}) {
        Scene& scene = rt.Scenes().ActiveScene();
        return LoadSceneFile(scene, content.Dir() / "scenes/Bad.json", ContentLibrary::Use(rt, content.Dir()),
                             options);
    }

    // Declared before the runtime, so the folder is removed after the runtime and its objects are
    // gone.
    TempContent content;
    Runtime rt;
};

TEST_P(DataLimitsTest, OneShortErrorNamingTheFileAndNothingLoaded) {
    for (const auto& [file, text] : GetParam().files) content.Write(file, text);
    // Counted before any load and compared after each one, so an object left behind by a failed
    // load shows up as an extra handle.
    const std::uint32_t handles = detail::LiveHandleCount();
    // Stopping at the first error and going on after it must both stay short and leave nothing
    // behind. Both rounds use the same runtime and scene, so leftovers of the first would also
    // reach the second.
    for (bool keepGoing : {false, true}) {
        const std::vector<DataError> errors = Load({keepGoing, false, {}, {}});
        ASSERT_FALSE(errors.empty());
        const DataError& first = errors.front();
        EXPECT_NE(first.ToString().find(GetParam().message), std::string::npos) << first.ToString();
        // rfind with start position 0 can match only at the beginning, so this asks whether the
        // name starts with the content folder.
        EXPECT_EQ(first.file.rfind(content.Dir().generic_string(), 0), 0u) << "names the file: " << first.file;
        // Some inputs run to 200,000 characters, so a message that quoted one would go far past
        // this bound.
        for (const DataError& e : errors) EXPECT_LT(e.ToString().size(), 1500u) << "quotes no whole document";
        EXPECT_EQ(detail::LiveHandleCount(), handles) << "nothing of the file is left";
    }
}

const std::string kScene = "scenes/Bad.json";

// Adds prefabs P0 to P(length), each placing the next and the last placing none, and returns a
// scene that places P0. A length of 300 gives 301 files, each of them shallow; the depth arises
// only when they are placed inside one another.
std::string PrefabChain(int length, std::vector<std::pair<std::string, std::string>>& files) {
    for (int i = 0; i < length; ++i)
        files.emplace_back("prefabs/P" + std::to_string(i) + ".json",
                           R"({ "name": "P", "children": [ { "prefab": "P)" + std::to_string(i + 1) + R"(" } ] })");
    files.emplace_back("prefabs/P" + std::to_string(length) + ".json", R"({ "name": "End" })");
    return R"({ "objects": [ { "prefab": "P0" } ] })";
}

std::vector<Hostile> Cases() {
    // Each case goes past one limit while keeping within the others. Deep has 100 levels, allowed
    // by itself, but under 49 parents it reaches 149, over 128. The component list holds 1000 + 1
    // entries. Crowd is 1001 objects, and 151 placings make 151,151, over 100,000. The string case
    // nests 200 brackets, under the limit of 256, so the wrong type is what gets reported.
    std::vector<Hostile> cases{
        {"ArraysNestedFarTooDeep",
         {{kScene, R"({ "objects": [ { "name": "A", "components": [ { "type": "Recorder", "numbers": )" +
                       Repeat("[", 100'000) + Repeat("]", 100'000) + " } ] } ] }"}},
         "lists and objects nest deeper than 256 levels"},
        {"ChildrenNestedThousandsDeep",
         {{kScene, R"({ "objects": [ )" + NestedChildren(5'000) + " ] }"}},
         "lists and objects nest deeper than 256 levels"},
        {"PrefabTooDeepWherePlaced",
         {{"prefabs/Deep.json", NestedChildren(100)},
          {kScene, R"({ "objects": [ )" +
                       Repeat(R"({ "name": "C", "children": [ )", 49) + R"({ "prefab": "Deep" })" +
                       Repeat(" ] }", 49) + " ] }"}},
         "prefab 'Deep' placed here nests objects deeper than 128 levels"},
        {"NumberOutOfRange",
         {{kScene, R"({ "objects": [ { "name": "A", "position": [1e999, 0] } ] })"}},
         "number overflow"},
        {"HugeNumberToken",
         {{kScene, R"({ "objects": [ { "name": "A", "position": [1e)" + std::string(100'000, '9') + "] } ] }"}},
         "number overflow"},
        {"HugeUnknownKey",
         {{kScene, R"({ "objects": [ { "name": "A", ")" + std::string(100'000, 'k') + R"(": 1 } ] })"}},
         "unknown key 'kkkkk"},
        {"DeepValueWhereAStringBelongs",
         {{kScene, R"({ "objects": [ { "name": )" + Repeat("[", 200) + Repeat("]", 200) + " } ] }"}},
         "expected a string, got an array of 1"},
        {"NoObjects", {{kScene, R"({ "description": "forgot them" })"}}, "the scene has no \"objects\" list"},
        {"TooManyComponents",
         {{kScene, R"({ "objects": [ { "name": "A", "components": [ )" +
                       Repeat(R"({ "type": "Sensor" }, )", 1'000) + R"({ "type": "Sensor" } ] } ] })"}},
         "more than 1000 components on one object"},
        {"PrefabPlacedTooOften",
         {{"prefabs/Crowd.json", R"({ "name": "Crowd", "children": [ )" + Repeat(R"({ "name": "M" }, )", 999) +
                                     R"({ "name": "M" } ] })"},
          {kScene, R"({ "objects": [ )" + Repeat(R"({ "prefab": "Crowd" }, )", 150) + R"({ "prefab": "Crowd" } ] })"}},
         "more than 100000 objects in one file"},
    };
    Hostile chain{"PrefabsPlacedInsideEachOtherTooDeep", {}, "prefabs placed inside each other nest deeper than 128"};
    // The argument is worked out before emplace_back runs, so PrefabChain has already added its
    // prefabs to this same vector when the scene is put after them.
    chain.files.emplace_back(kScene, PrefabChain(300, chain.files));
    cases.push_back(std::move(chain));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, DataLimitsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Records go through AssetLoader, not the scene loader, and must meet the same nesting limit with
// the same message.
TEST(DataLimits, RecordsNestedFarTooDeepAreOneError) {
    RegisterDataTestTypes();
    TempContent content;
    content.Write("items/Deep.json",
                  R"({ "type": "TestItem", "itemName": )" + Repeat("[", 100'000) + Repeat("]", 100'000) + " }");
    AssetLoader assets(content.Dir());
    DataError error;
    EXPECT_EQ(assets.Load("items/Deep.json", &error), nullptr);
    EXPECT_EQ(error.file, content.Display("items/Deep.json"));
    EXPECT_EQ(error.message, "lists and objects nest deeper than 256 levels");
}

TEST(DataLimits, WithinTheLimitsDeepAndWideScenesLoad) {
    RegisterDataTestTypes();
    TempContent content;
    // 60 parents around a prefab of 60 levels make 120, just under the limit of 128. The Wide
    // object has 999 + 1 components, exactly the 1000 allowed.
    content.Write("prefabs/Deep.json", NestedChildren(60));
    content.Write("scenes/Ok.json", R"({ "objects": [ )" + Repeat(R"({ "name": "C", "children": [ )", 60) +
                                        R"({ "prefab": "Deep" })" + Repeat(" ] }", 60) + R"(, { "name": "Wide",
        "components": [ )" + Repeat(R"({ "type": "Sensor" }, )", 999) + R"({ "type": "Sensor" } ] } ] })");
    Runtime rt;
    const auto errors = LoadSceneFile(rt.Scenes().ActiveScene(), content.Dir() / "scenes/Ok.json",
                                      ContentLibrary::Use(rt, content.Dir()));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    SceneObject* wide = rt.Find("Wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetComponents<Sensor>().size(), 1'000u);
}

}  // namespace
}  // namespace kep
