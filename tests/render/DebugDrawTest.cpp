/*
 * Tests the debug overlays, from adding a shape under an overlay's name to collecting it into a
 * draw list. Shapes are kept only while their overlay is on and their seconds last, and providers
 * add theirs during collection. The parsing of overlay lists and the shortening of object names
 * are checked without collecting anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "render/DebugDraw.hpp"
#include "render/DrawList.hpp"

namespace kep::test {
namespace {

class DebugDrawTest : public ::testing::Test {
  protected:
    Runtime rt;
    DebugDraw& debug = DebugDraw::Of(rt);
    DrawList out;

    // Clears the list first, so the size counts this collection alone. Collecting also runs the
    // providers of overlays that are on, so each call here adds to a provider's call count.
    std::size_t Drawn() {
        out.Clear();
        debug.Collect(rt, out);
        return out.Size();
    }
};

TEST_F(DebugDrawTest, ShapesLiveTheirSecondsOfUnscaledTime) {
    debug.SetOverlay("noise", true);
    rt.GetTime().timeScale = 0.0f;  // a paused game still lets shapes expire
    rt.Tick(0.1f);
    // With 0.25 seconds to live the circle is still there 0.1 and 0.2 seconds later and gone at
    // 0.3.
    debug.Circle("noise", {0, 0}, 2.0f, Color::Yellow(), 0.25f);
    debug.Label("noise", {0, 0}, "footstep", Color::Yellow());  // this frame only
    EXPECT_EQ(Drawn(), 2u);
    rt.Tick(0.1f);
    EXPECT_EQ(Drawn(), 1u);
    rt.Tick(0.1f);
    EXPECT_EQ(Drawn(), 1u);
    rt.Tick(0.1f);  // 0.3 s after it was added
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(DebugDrawTest, OverlaysThatAreOffKeepNothingAndRunNoProvider) {
    int calls = 0;
    debug.AddProvider("ai", [&](DebugDraw& d, Runtime&) {
        ++calls;
        d.Label("ai", {1, 1}, "Patrol", Color::White());
    });
    // Dropped for good, not held back: once the overlay is on, the count below is 1 and not 2.
    debug.Line("ai", {0, 0}, {1, 1}, Color::White(), 10.0f);
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(debug.ShapeCount(), 0u);

    debug.SetOverlay("ai", true);
    debug.Line("ai", {0, 0}, {1, 1}, Color::White(), 10.0f);
    EXPECT_EQ(Drawn(), 2u);  // the kept line and the provider's label, not kept
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(debug.ShapeCount(), 1u);
    // Switching off discards the kept line at once, though most of its 10 seconds are left.
    debug.SetOverlay("ai", false);
    EXPECT_EQ(debug.ShapeCount(), 0u);
}

TEST_F(DebugDrawTest, ParsesOverlayLists) {
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(DebugDraw::ParseOverlayList("cones,noise, paths", names, error));
    EXPECT_EQ(names, (std::vector<std::string>{"cones", "noise", "paths"}));
    ASSERT_TRUE(DebugDraw::ParseOverlayList("all", names, error));
    EXPECT_EQ(names, DebugDraw::OverlayNames());
    ASSERT_TRUE(DebugDraw::ParseOverlayList("none", names, error));
    EXPECT_TRUE(names.empty());
    // Names must match whole: "cone" is not taken for "cones". The error names the bad entry and
    // lists the known overlays.
    EXPECT_FALSE(DebugDraw::ParseOverlayList("cones,cone", names, error));
    EXPECT_NE(error.find("unknown overlay 'cone'"), std::string::npos) << error;
    EXPECT_NE(error.find("zones"), std::string::npos) << error;
}

TEST(DebugDrawLabelTest, LabelsNameObjectsWithoutTheCloneSuffix) {
    // The suffix is removed repeatedly, but only from the end, and not when nothing would be left
    // of the name.
    const struct {
        const char* name;
        const char* label;
    } cases[] = {{"Guard(Clone)", "Guard"}, {"Guard(Clone)(Clone)", "Guard"}, {"Guard", "Guard"},
                 {"(Clone)", "(Clone)"}, {"Clone", "Clone"}, {"Guard(Clone) 2", "Guard(Clone) 2"}};
    for (const auto& c : cases) EXPECT_EQ(DebugDraw::LabelName(c.name), c.label) << c.name;
}

}  // namespace
}  // namespace kep::test
