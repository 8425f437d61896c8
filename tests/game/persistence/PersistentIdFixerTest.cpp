// `kep check --fix-ids`: identifiers written into scene documents, prefab instances included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "PersistenceFixture.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/GameTypes.hpp"
#include "game/persistence/PersistentIdFixer.hpp"

namespace kep {
namespace {

using Json = nlohmann::ordered_json;

// Runs the fixer on scenes held in memory, with prefabs from a map and predictable identifiers.
// Inside namespace kep the leading :: is needed to reach GoogleTest, because kep::testing exists
// as well.
class PersistentIdFixerTest : public ::testing::Test {
  protected:
    PersistentIdFixerTest() { EnsureTypesRegistered(); }

    // Returns how many identifiers were written and changes the scene in place. Warnings pile up
    // in the member across calls.
    int Fix(Json& scene) {
        return FixPersistentIdsInScene(
            scene,
            [this](const std::string& name) -> std::optional<Json> {
                // An unknown prefab gives an empty optional rather than an error. A known one is
                // handed over as a copy, so the fixer cannot alter the map.
                auto it = prefabs.find(name);
                return it == prefabs.end() ? std::nullopt : std::optional<Json>(it->second);
            },
            TypeRegistry::Global(), [this] { return "id" + std::to_string(++next); }, warnings);
    }

    // Crate carries an identifier that all its instances would share. Cart nests a Crate under the
    // name Load and has a Wheel whose marker has no identifier, so one Cart instance needs two of
    // them.
    std::map<std::string, Json> prefabs{
        {"Crate", Json::parse(R"({ "name": "Crate", "components": [ { "type": "BoxCollider2D" },
                                   { "type": "KepMMPersistent", "UniqueID": "shared" } ] })")},
        {"Cart", Json::parse(R"({ "name": "Cart", "children": [ { "name": "Load", "prefab": "Crate" },
                                   { "name": "Wheel", "components": [ { "type": "KepMMPersistent" } ] } ] })")},
    };
    int next = 0;
    std::vector<std::string> warnings;
};

TEST_F(PersistentIdFixerTest, GivesEveryMarkerWithoutAnIdentifierOneAndKeepsTheOthers) {
    struct Case {
        const char* name;
        const char* scene;
        int written;
        const char* expected;
    };
    // In the Cart row the scene already has an entry for Wheel, which is served first and gets
    // id1. Load exists only inside the prefab, so an entry with id2 is appended for it. Crate
    // instances are given identifiers although the prefab has one, because "shared" would be the
    // same for both.
    const Case cases[] = {
        {"plain marker",
         R"({ "objects": [ { "name": "A", "components": [ { "type": "KepMMPersistent" } ] } ] })", 1,
         R"({ "objects": [ { "name": "A", "components": [ { "type": "KepMMPersistent", "UniqueID": "id1" } ] } ] })"},
        {"empty identifier, in a child",
         R"({ "objects": [ { "name": "A", "children": [ { "name": "B",
              "components": [ { "type": "KepMMPersistent", "UniqueID": "" } ] } ] } ] })",
         1,
         R"({ "objects": [ { "name": "A", "children": [ { "name": "B",
              "components": [ { "type": "KepMMPersistent", "UniqueID": "id1" } ] } ] } ] })"},
        {"kept",
         R"({ "objects": [ { "components": [ { "type": "KepMMPersistent", "UniqueID": "mine" } ] } ] })", 0,
         R"({ "objects": [ { "components": [ { "type": "KepMMPersistent", "UniqueID": "mine" } ] } ] })"},
        {"other components untouched",
         R"({ "objects": [ { "components": [ { "type": "BoxCollider2D" }, { "type": "GameSceneSettings" } ] } ] })",
         0,
         R"({ "objects": [ { "components": [ { "type": "BoxCollider2D" }, { "type": "GameSceneSettings" } ] } ] })"},
        {"prefab instance gets an override, not the prefab's shared one",
         R"({ "objects": [ { "prefab": "Crate", "name": "C1" }, { "prefab": "Crate", "name": "C2",
              "components": [ { "type": "KepMMPersistent", "SavePosition": false } ] } ] })",
         2,
         R"({ "objects": [ { "prefab": "Crate", "name": "C1",
              "components": [ { "type": "KepMMPersistent", "UniqueID": "id1" } ] },
            { "prefab": "Crate", "name": "C2",
              "components": [ { "type": "KepMMPersistent", "SavePosition": false, "UniqueID": "id2" } ] } ] })"},
        {"markers inside a prefab, nested prefab included, get child entries",
         R"({ "objects": [ { "prefab": "Cart", "children": [ { "name": "Wheel", "position": [1, 0] } ] } ] })",
         2,
         R"({ "objects": [ { "prefab": "Cart", "children": [
              { "name": "Wheel", "position": [1, 0], "components": [ { "type": "KepMMPersistent", "UniqueID": "id1" } ] },
              { "name": "Load", "components": [ { "type": "KepMMPersistent", "UniqueID": "id2" } ] } ] } ] })"},
        {"unknown prefab and malformed entries are left to the content check",
         R"({ "objects": [ { "prefab": "Nope" }, 3, { "components": "x" } ] })", 0,
         R"({ "objects": [ { "prefab": "Nope" }, 3, { "components": "x" } ] })"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts the numbering, so each row can expect id1 first whatever the rows before it
        // used.
        next = 0;
        Json scene = Json::parse(c.scene);
        EXPECT_EQ(Fix(scene), c.written);
        // Objects in ordered_json keep their key order and compare by it, so the place where
        // UniqueID is added matters too.
        EXPECT_EQ(scene, Json::parse(c.expected));
        // Runs on the scene just fixed: the identifiers written by the first run must be
        // recognised and kept.
        EXPECT_EQ(Fix(scene), 0) << "a second run changes nothing";
    }
    // Covers all rows together. The same id1 in several rows is no duplicate, since each scene is
    // looked at on its own.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PersistentIdFixerTest, WarnsAboutIdentifiersUsedTwice) {
    Json scene = Json::parse(R"({ "objects": [
        { "name": "A", "components": [ { "type": "KepMMPersistent", "UniqueID": "dup" } ] },
        { "name": "B", "components": [ { "type": "KepMMPersistent", "UniqueID": "dup" } ] } ] })");
    // Duplicates are reported but not replaced, so nothing counts as written.
    EXPECT_EQ(Fix(scene), 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("dup"), std::string::npos);
    // One warning covers both objects and lists them in scene order.
    EXPECT_NE(warnings[0].find("A, B"), std::string::npos);
}

TEST_F(PersistentIdFixerTest, RewritesOnlyChangedScenesAndTheResultParsesBackTheSame) {
    // The content folder lies one level below the scratch directory, which is why the clean-up at
    // the end removes the parent.
    const std::filesystem::path dir = testing::FreshDataDirectory("kep-fixids") / "content";
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
    // Compact text on one line, so rewriting this file in another layout would show even if the
    // data stayed the same.
    const std::string untouched = R"({"objects": [{"name": "A"}]})";
    std::ofstream(dir / "scenes" / "Plain.json") << untouched;
    // The three long rows add up to more than 110 characters, so the writer has to break the array
    // to keep the line limit checked below. The Crate instance is the only thing in need of an
    // identifier.
    std::ofstream(dir / "scenes" / "Level.json")
        << R"({ "description": "x", "objects": [ { "name": "Room", "components": [ { "type": "Tilemap",
             "rows": ["##########################################", "#........................................#",
                      "##########################################"] } ] },
             { "prefab": "Crate", "position": [1.5, -2] } ] })";
    std::ofstream(dir / "prefabs" / "Crate.json") << prefabs["Crate"].dump();

    const PersistentIdReport report = FixPersistentIds(dir, TypeRegistry::Global());
    EXPECT_TRUE(report.errors.empty());
    // Only Level.json counts as changed: Plain.json has no marker, and the identifier goes into
    // the scene, not into Crate.json.
    ASSERT_EQ(report.changedFiles.size(), 1u);
    EXPECT_EQ(report.idsWritten, 1);
    std::ifstream plain(dir / "scenes" / "Plain.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(plain), {}), untouched);

    std::ifstream level(dir / "scenes" / "Level.json");
    const std::string written(std::istreambuf_iterator<char>(level), {});
    const Json reread = Json::parse(written);
    // The instance had no components of its own, so the override is the first entry of a new list.
    // The value is generated, so only its length can be checked.
    EXPECT_EQ(reread["objects"][1]["components"][0]["UniqueID"].get<std::string>().size(), 32u);
    EXPECT_EQ(reread.begin().key(), "description") << "key order kept";
    // Walks the text line by line, with `end` set in the condition. For "ab\ncd\n" it measures 0
    // to 2, then 3 to 5.
    for (std::size_t start = 0, end; (end = written.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 110u) << written.substr(start, end - start);
    // The files now hold the identifier, so a second run from disk must find nothing to write.
    EXPECT_EQ(FixPersistentIds(dir, TypeRegistry::Global()).changedFiles.size(), 0u);
    std::filesystem::remove_all(dir.parent_path());
}

}  // namespace
}  // namespace kep
