/*
 * Checks run-time descriptions of types and the JSON reading and writing built on them. The
 * fixture registers the test types in the one global registry, which must happen before a look-up
 * or read that needs them. Reads go through ReadInto, which pairs a fresh error collector with a
 * read context and hands back the errors. Read wraps it for text that should succeed, and the
 * BadValue table drives it for text that should not. The last test joins both directions: it
 * writes a Recorder, reads the JSON into another one and writes that again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DataTestTypes.hpp"
#include "engine/AssetLoader.hpp"
#include "engine/FieldCodec.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {
namespace {

using namespace datatest;

// The constructor runs before each test body, while the registry outlives the fixture, so the same
// types are registered many times in one process. That works because registering a known type
// again changes nothing, which the first test checks with Eye.
class TypeRegistryTest : public ::testing::Test {
  protected:
    TypeRegistryTest() { RegisterDataTestTypes(); }
    TypeRegistry& registry = TypeRegistry::Global();
};

// Keeps the order of info.fields, so comparing the result with a list checks order as well as
// content.
std::vector<std::string> FieldNames(const TypeInfo& info) {
    std::vector<std::string> names;
    for (const FieldInfo& f : info.fields) names.push_back(f.name);
    return names;
}

std::vector<std::string> OperationNames(const TypeInfo& info) {
    std::vector<std::string> names;
    for (const OperationInfo& op : info.operations) names.push_back(op.name);
    return names;
}

TEST_F(TypeRegistryTest, KindsFactoriesAndInheritedMembers) {
    const TypeInfo* eye = registry.Find("Eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->kind, TypeKind::Component);
    EXPECT_TRUE(eye->isBehaviour && eye->placeable && eye->createComponent);
    EXPECT_EQ(FieldNames(*eye), (std::vector<std::string>{"radius", "mask", "angle", "tint"}));
    EXPECT_EQ(OperationNames(*eye), (std::vector<std::string>{"Ping", "SetEnabled"}));

    // The inherited operation works on the subclass through the subclass's own entry.
    std::unique_ptr<Component> made = eye->createComponent();
    // The factory hands back a base pointer, so the cast proves that the object behind it really
    // is an Eye.
    auto* asEye = dynamic_cast<Eye*>(made.get());
    ASSERT_NE(asEye, nullptr);
    // The object goes through fromObject first, and its result is the pointer that invoke and
    // access work on. Passing made.get() straight in would skip that conversion.
    eye->FindOperation("Ping")->invoke(eye->fromObject(made.get()), {});
    EXPECT_EQ(asEye->pings, 1);
    *static_cast<float*>(eye->FindField("radius")->access(eye->fromObject(made.get()))) = 7.0f;
    // access returns an untyped pointer, so the cast above must name the field's exact type. The
    // write through it lands in the live object.
    EXPECT_EQ(asEye->radius, 7.0f);
    EXPECT_EQ(registry.NameOf(*made), "Eye") << "the dynamic type's name";

    const TypeInfo* transform = registry.Find("Transform");
    ASSERT_NE(transform, nullptr);
    // Transform is known to the registry but can be neither placed nor created through it, so
    // having an entry does not mean that a type can be made from data.
    EXPECT_FALSE(transform->placeable);
    EXPECT_FALSE(transform->CanCreate());
    EXPECT_EQ(registry.Find("SceneObject")->kind, TypeKind::SceneObject);

    EXPECT_EQ(registry.Find("TestItem")->kind, TypeKind::Asset);
    EXPECT_TRUE(registry.Find("TestItem")->createAsset);
    EXPECT_EQ(registry.Find("PatrolPoint")->kind, TypeKind::Struct);
    EXPECT_EQ(registry.Find<Recorder>()->FindOperation("Say")->argument, ArgKind::String);
    EXPECT_EQ(registry.Find<Recorder>()->FindOperation("Total")->argument, ArgKind::None);
    EXPECT_EQ(registry.FindEnum("Mood")->values.size(), 3u);

    // Registering again is a no-op returning the same entry.
    EXPECT_EQ(&registry.Register<Eye>("Eye"), eye);
    // The display name carries its namespace, unlike the bare names used for the look-ups above.
    EXPECT_EQ(registry.DisplayName(typeid(Unlisted)), "datatest::Unlisted");
}

template <class T>
std::vector<DataError> ReadInto(const std::string& text, T& value) {
    Diagnostics diagnostics(true);
    ReadContext context(diagnostics, TypeRegistry::Global(), std::make_shared<const std::string>("test.json"),
                        "/v");
    ReadValue(Json::parse(text), value, context);
    return diagnostics.Errors();
}

// For text that should read without errors. The value starts value-initialised, so a number is 0
// before reading, and it is returned even after a failed expectation because EXPECT does not end
// the test.
template <class T>
T Read(const std::string& text) {
    T value{};
    const auto errors = ReadInto(text, value);
    // GoogleTest evaluates the streamed message only on failure, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(errors.empty()) << text << ": " << errors.front().ToString();
    return value;
}

TEST_F(TypeRegistryTest, ReadsEveryKind) {
    EXPECT_EQ(Read<int>("3"), 3);
    // A decimal point is accepted for an int as long as the value is whole; 2.5 is refused in the
    // table below.
    EXPECT_EQ(Read<int>("-3.0"), -3);
    EXPECT_EQ(Read<unsigned>("7"), 7u);
    EXPECT_EQ(Read<float>("2.5"), 2.5f);
    EXPECT_EQ(Read<double>("4"), 4.0);
    EXPECT_TRUE(Read<bool>("true"));
    EXPECT_EQ(Read<std::string>("\"hi\""), "hi");
    EXPECT_EQ(Read<Mood>("\"Alert\""), Mood::Alert);
    EXPECT_EQ(Read<Vec2>("[1, 2]"), (Vec2{1, 2}));
    EXPECT_EQ(Read<Vec3>("[1, 2]"), (Vec3{1, 2, 0}));
    EXPECT_EQ(Read<Vec3>("[1, 2, 3]"), (Vec3{1, 2, 3}));
    // The last hex pair is alpha: 80 is 128, giving 128 / 255, about 0.502. The list in the next
    // line has no alpha and gets 1.
    EXPECT_EQ(Read<Color>("\"#FF000080\""), (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(Read<Color>("[0.5, 0.25, 1]"), (Color{0.5f, 0.25f, 1, 1}));
    // The names stand for layers 9 and 10, so the mask is 512 + 1024 = 1536.
    EXPECT_EQ(Read<LayerMask>("[\"Enemies\", \"Walls\"]"), LayerMask::FromLayers({9, 10}));
    // A bare number is the mask itself, not a layer index: 5 sets bits 0 and 2, not bit 5.
    EXPECT_EQ(Read<LayerMask>("5"), LayerMask{5});
    EXPECT_EQ(Read<std::vector<int>>("[1, 2, 3]"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Read<std::vector<bool>>("[true, false]"), (std::vector<bool>{true, false}));
    EXPECT_EQ(Read<std::optional<float>>("null"), std::nullopt);
    EXPECT_EQ(Read<std::optional<float>>("2"), 2.0f);
    EXPECT_EQ((Read<std::map<std::string, int>>("{\"a\": 1, \"b\": 2}")),
              (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(Read<PrefabRef>("\"Guard\"").name, "Guard");
    EXPECT_TRUE(Read<PrefabRef>("null").Empty());

    const auto state =
        Read<BrainState>(R"({"name": "Patrol", "points": [{"position": [1, 2], "wait": 3}, {}]})");
    EXPECT_EQ(state.name, "Patrol");
    // ASSERT rather than EXPECT, because the indexing below needs both points to exist.
    ASSERT_EQ(state.points.size(), 2u);
    EXPECT_EQ(state.points[0].position, (Vec2{1, 2}));
    EXPECT_EQ(state.points[0].wait, 3.0f);
    EXPECT_EQ(state.points[1].wait, 0.0f) << "unset fields keep their defaults";

    // Reading into a value keeps what the data does not mention.
    PatrolPoint point;
    // Differs from the default of 0, so a reader that reset the struct before filling it would be
    // caught.
    point.wait = 9.0f;
    ASSERT_TRUE(ReadInto(R"({"position": [4, 4]})", point).empty());
    EXPECT_EQ(point.wait, 9.0f);
}

// One row of the failure table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores. Pointer and message are compared in full.
struct BadValue {
    std::string name;
    // Type-erased, so that rows reading different C++ types fit in one table.
    std::function<std::vector<DataError>(const std::string&)> read;
    std::string json;
    std::string pointer;
    std::string message;
};

// The lambda captures nothing and makes a new value on each call, so rows share no state; the
// value read is dropped and the errors are kept.
template <class T>
std::function<std::vector<DataError>(const std::string&)> Reader() {
    return [](const std::string& text) {
        T value{};
        return ReadInto(text, value);
    };
}

class BadValueTest : public TypeRegistryTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadValueTest, GivesOneErrorAtItsPointer) {
    const BadValue& c = GetParam();
    const auto errors = c.read(c.json);
    // Exactly one error is allowed: reporting the same mistake for both a list and its element
    // would fail here. The assertion also guards errors[0].
    ASSERT_EQ(errors.size(), 1u) << c.json;
    EXPECT_EQ(errors[0].file, "test.json");
    EXPECT_EQ(errors[0].pointer, c.pointer);
    EXPECT_EQ(errors[0].message, c.message);
}

// GoogleTest builds the rows before a fixture exists, so they hold only text and functions, and
// the reading waits for the test body. Pointers name the exact spot: in NestedStruct the bad wait
// is in the second point, hence /v/points/1/wait.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValueTest,
    ::testing::Values(
        BadValue{"Fraction", Reader<int>(), "2.5", "/v", "expected a whole number, got 2.5"},
        BadValue{"TextForInt", Reader<int>(), "\"big\"", "/v", "expected a whole number, got \"big\""},
        BadValue{"IntRange", Reader<int>(), "3000000000", "/v",
                 "3000000000 is out of range (-2147483648 to 2147483647)"},
        BadValue{"NegativeUnsigned", Reader<unsigned>(), "-1", "/v", "-1 is out of range (0 to 4294967295)"},
        BadValue{"TextForFloat", Reader<float>(), "\"big\"", "/v", "expected a number, got \"big\""},
        BadValue{"NumberForBool", Reader<bool>(), "1", "/v", "expected true or false, got 1"},
        BadValue{"EnumName", Reader<Mood>(), "\"Angry\"", "/v",
                 "unknown Mood 'Angry' (one of Calm, Alert, Panic)"},
        BadValue{"EnumNumber", Reader<Mood>(), "1", "/v",
                 "expected a Mood name (one of Calm, Alert, Panic), got 1"},
        BadValue{"ShortVec2", Reader<Vec2>(), "[1]", "/v", "expected [x, y], got [1]"},
        BadValue{"TextInVec3", Reader<Vec3>(), "[1, \"y\"]", "/v",
                 "expected [x, y] or [x, y, z], got [1,\"y\"]"},
        BadValue{"HexColour", Reader<Color>(), "\"#GG0000\"", "/v",
                 "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got \"#GG0000\""},
        BadValue{"LayerName", Reader<LayerMask>(), "[\"Player\", \"Enemys\"]", "/v/1",
                 "unknown layer 'Enemys'"},
        BadValue{"ListElement", Reader<std::vector<int>>(), "[1, \"x\"]", "/v/1",
                 "expected a whole number, got \"x\""},
        BadValue{"NotAList", Reader<std::vector<int>>(), "{}", "/v", "expected a list, got {}"},
        BadValue{"StructField", Reader<BrainState>(), R"({"nmae": "x"})", "/v/nmae",
                 "unknown field 'nmae' on BrainState (did you mean 'name'?)"},
        BadValue{"NestedStruct", Reader<BrainState>(), R"({"points": [{}, {"wait": "x"}]})",
                 "/v/points/1/wait", "expected a number, got \"x\""},
        BadValue{"UnsafePrefabName", Reader<PrefabRef>(), "\"../Guard\"", "/v",
                 "'../Guard' is not a plain prefab name"},
        BadValue{"ReferenceOutsideScene", Reader<Ref<SceneObject>>(), "\"Level\"", "/v",
                 "object references cannot be used here (records live outside scenes)"},
        BadValue{"BadPath", Reader<Ref<SceneObject>>(), "\"Level//Guard\"", "/v",
                 "'Level//Guard' is not an object path (\"Root/Child\", or \"./Child\" inside a prefab)"},
        BadValue{"ComponentOnObjectRef", Reader<Ref<SceneObject>>(), R"({"object": "A", "component": "Eye"})",
                 "/v/component", "this field holds an object, not a component: write just the path"}),
    [](const ::testing::TestParamInfo<BadValue>& info) { return info.param.name; });

// Comparing the two JSON documents spares a check of each field, and the direct checks at the end
// catch a value that writer and reader both lose in the same way.
TEST_F(TypeRegistryTest, WrittenComponentReadsBackTheSame) {
    Recorder original;
    original.flag = true;
    original.count = -4;
    original.speed = 0.25f;
    original.precise = 1e-9;
    original.label = "written";
    original.mood = Mood::Panic;
    original.v2 = {1, -2};
    original.v3 = {3, 4, 5};
    original.color = {0.1f, 0.2f, 0.3f, 0.4f};
    original.mask = LayerMask::FromLayers({8, 3});  // layer 3 has no name: written as a number
    original.numbers = {5, 6};
    original.switches = {false, true};
    original.limit = 2.0f;
    original.scores = {{"x", 1}};
    original.states = {{"Chase", {{{1, 1}, 0.5f, {}}}}};
    original.drop = PrefabRef("Guard");
    original.SetEnabled(false);

    const Json json = WriteComponent(original);
    EXPECT_EQ(json["type"], "Recorder");
    EXPECT_EQ(json["enabled"], false);
    EXPECT_EQ(json["mood"], "Panic");
    // 256 + 8 = 264. One unnamed layer turns the whole mask into a number; names and bits are not
    // mixed.
    EXPECT_EQ(json["mask"], (1U << 8) | (1U << 3));

    Recorder copy;
    Diagnostics diagnostics(true);
    ReadContext context(diagnostics, registry, std::make_shared<const std::string>("written"));
    // type and enabled are passed by name because they are not fields of Recorder, and unknown
    // keys are otherwise reported as errors.
    detail::ReadFields(json, *registry.Find<Recorder>(), &copy, context, {"type", "enabled"});
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Errors().front().ToString();
    // The copy was never disabled, and an enabled component is written without the enabled key, so
    // the key is taken out before comparing.
    Json expected = json;
    expected.erase("enabled");
    EXPECT_EQ(WriteComponent(copy), expected);
    EXPECT_EQ(copy.mood, Mood::Panic);
    EXPECT_EQ(copy.states[0].points[0].wait, 0.5f);
    EXPECT_EQ(copy.precise, 1e-9);
}

}  // namespace
}  // namespace kep
