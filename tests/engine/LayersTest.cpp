/*
 * Checks the table that ties layer numbers 0 to 31 to names, and the LayerMask bit sets built from
 * names or numbers. In a mask, layer n is bit n. Unknown names and numbers outside the range give
 * an empty answer or are left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layers.hpp"
#include "engine/Log.hpp"

namespace kep {
namespace {

// The name table is static, so a name set in one test would still be there in the next. It is
// reset on both sides, which also protects tests outside this fixture.
class LayersTest : public ::testing::Test {
  protected:
    void SetUp() override { Layers::ResetToDefaults(); }
    void TearDown() override { Layers::ResetToDefaults(); }
};

TEST_F(LayersTest, DefaultTableNamesAndNumbersAgree) {
    struct Case {
        int layer;
        const char* name;
    };
    const Case cases[] = {{0, "Default"},    {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"},
                          {5, "UI"},         {8, "Player"},        {9, "Enemies"},        {10, "Walls"},
                          {11, "Items"},     {12, "Triggers"},     {13, "Footsteps"},     {14, "HideOuts"},
                          {15, "Pushables"}, {16, "Obstacles"},    {17, "Defenses"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(Layers::LayerToName(c.layer), c.name);
    }
    for (int unnamed : {3, 6, 7, 18, 31}) EXPECT_EQ(Layers::LayerToName(unnamed), "") << unnamed;
    // Lookup is case-sensitive: "obstacles" misses although "Obstacles" is layer 16. The empty
    // string must give -1 and not match an unnamed layer such as 3.
    for (const char* unknown : {"", "obstacles", "Nope"})
        EXPECT_EQ(Layers::NameToLayer(unknown), -1) << unknown;
    EXPECT_EQ(Layers::LayerToName(-1), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
}

TEST_F(LayersTest, NamesCanBeSetAndResetAndOutOfRangeIsRefused) {
    Layers::SetName(20, "Vents");
    EXPECT_EQ(Layers::NameToLayer("Vents"), 20);
    // Setting an empty name removes the old one, so the lookup no longer finds 16.
    Layers::SetName(16, "");
    EXPECT_EQ(Layers::NameToLayer("Obstacles"), -1);
    Layers::SetName(25, "Water");  // a duplicate name resolves to the lowest layer
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);

    LogCapture log;
    Layers::SetName(32, "Outside");
    Layers::SetName(-1, "Outside");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(Layers::NameToLayer("Outside"), -1);

    Layers::ResetToDefaults();
    EXPECT_EQ(Layers::NameToLayer("Vents"), -1);
    EXPECT_EQ(Layers::NameToLayer("Obstacles"), 16);
}

TEST_F(LayersTest, MasksFromNamesAndLayers) {
    const LayerMask flowField = LayerMask::FromNames({"Obstacles", "Defenses"});
    EXPECT_EQ(flowField.bits, (1U << 16) | (1U << 17));
    EXPECT_EQ(flowField, LayerMask::FromLayers({16, 17}));
    // An unknown name looks up as -1, which must be dropped and never used as a shift count.
    EXPECT_EQ(LayerMask::FromNames({"Obstacles", "No Such Layer", ""}), LayerMask::FromLayers({16}));
    EXPECT_EQ(LayerMask::FromNames(std::vector<std::string>{"Player", "Enemies"}),
              LayerMask::FromLayers({8, 9}));
    // -1 and 32 are dropped; layer 0 gives 0x1 and layer 31 gives 0x80000000, together 0x80000001.
    EXPECT_EQ(LayerMask::FromLayers({-1, 32, 0, 31}).bits, 0x80000001U);

    EXPECT_TRUE(flowField.Contains(16));
    EXPECT_TRUE(flowField.Contains(17));
    EXPECT_FALSE(flowField.Contains(15));
    for (int outside : {-1, 32, 100}) EXPECT_FALSE(LayerMask::Everything().Contains(outside)) << outside;
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        EXPECT_TRUE(LayerMask::Everything().Contains(layer));
        EXPECT_FALSE(LayerMask::Nothing().Contains(layer));
    }

    // These are checked while compiling, so the mask operators and FromLayers must stay constexpr.
    static_assert((LayerMask::FromLayers({1}) | LayerMask::FromLayers({2})) == LayerMask::FromLayers({1, 2}));
    static_assert((LayerMask::FromLayers({1, 2}) & LayerMask::FromLayers({2, 3})) ==
                  LayerMask::FromLayers({2}));
    static_assert(~LayerMask::Nothing() == LayerMask::Everything());
    static_assert(LayerMask{} == LayerMask::Nothing());
}

}  // namespace
}  // namespace kep
