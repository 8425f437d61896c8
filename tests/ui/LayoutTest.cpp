/*
 * Checks where rectangles end up on screen and how nested canvas groups combine. The first suite
 * calls the placement formula directly with a given parent rectangle. The following tests go
 * through a real canvas, where positions in canvas units are multiplied by the scale factor to
 * give pixels. The last suite works out the group state of a leaf in two ways, walking from the
 * leaf and folding from the canvas down, and requires both to agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.hpp"
#include "ui/CanvasGroup.hpp"

namespace kep {
namespace {

using uitest::UiFixture;

struct LayoutCase {
    const char* name;
    // Anchors and pivot are fractions from the top left corner, 0 to 1 on each axis. Position and
    // size delta are in units.
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiRect expected;
};

// Needs no canvas or screen, because RectIn gets the parent rectangle as an argument.
class RectInTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectInTest, PlacesTheRectInItsParent) {
    Runtime rt;
    auto& rect = rt.CreateObject("Element").AddComponent<RectTransform>();
    const LayoutCase& c = GetParam();
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.pivot = c.pivot;
    rect.anchoredPosition = c.anchoredPosition;
    rect.sizeDelta = c.sizeDelta;
    // The size is the anchor span plus sizeDelta, and the pivot point of that size lands on the
    // anchor point plus the offset. For CentredAndOffset the anchor point is (300, 150), the
    // offset moves it to (270, 170), and half of 100 x 40 taken off gives (220, 150). For
    // StretchedWithMargins the span of 400 x 200 shrinks by 20 and 10 to 380 x 190 around the same
    // centre.
    EXPECT_EQ(rect.RectIn({100, 50, 400, 200}), c.expected);
}

// Parent rect: x 100..500, y 50..250 (y-down).
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectInTest,
    ::testing::Values(
        LayoutCase{
            "CentredFixedSize", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
        LayoutCase{"CentredAndOffset",
                   {.5f, .5f},
                   {.5f, .5f},
                   {.5f, .5f},
                   {-30, 20},
                   {100, 40},
                   {220, 150, 100, 40}},
        LayoutCase{"StretchedOverParent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        LayoutCase{
            "StretchedWithMargins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
        LayoutCase{"PinnedTopLeft", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {60, 20}, {110, 55, 60, 20}},
        LayoutCase{"PinnedBottomRight", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {50, 20}, {440, 225, 50, 20}},
        LayoutCase{"TopStrip", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 30}, {100, 50, 400, 30}},
        LayoutCase{"PivotMovesTheRectNotThePoint",
                   {.5f, .5f},
                   {.5f, .5f},
                   {0, 1},
                   {0, 0},
                   {60, 20},
                   {300, 130, 60, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, ChildrenLayOutInTheirParentAndPlainObjectsCoverIt) {
    SceneObject& panel = Box("Panel", 100, 100, 400, 300);
    SceneObject& holder = rt.CreateObject("Holder", &panel);  // no RectTransform: covers the panel
    // The holder adds no offset of its own, so the label lands at the panel's corner plus its own
    // position: 100 + 10 and 100 + 20.
    SceneObject& label = Box(holder, "Label", 10, 20, 50, 10);
    EXPECT_EQ(RectTransform::ScreenRectOf(holder), (UiRect{100, 100, 400, 300}));
    EXPECT_EQ(label.GetComponent<RectTransform>()->Rect(), (UiRect{110, 120, 50, 10}));

    // The canvas covers the screen whatever its own RectTransform says.
    auto& canvasRect = canvasObject.AddComponent<RectTransform>();
    // Neither the canvas nor the label inside it may move because of this size.
    canvasRect.sizeDelta = {5, 5};
    EXPECT_EQ(RectTransform::ScreenRectOf(canvasObject), (UiRect{0, 0, 1280, 720}));
    EXPECT_EQ(label.GetComponent<RectTransform>()->Rect(), (UiRect{110, 120, 50, 10}));
}

TEST_F(LayoutTest, CanvasScalesToTheScreenAndGrowsAlongTheWiderAxis) {
    SceneObject& corner = Box("Corner", 10, 10, 100, 50);
    SceneObject& right = Box("Right", 0, 0, 100, 50);
    auto& rightRect = *right.GetComponent<RectTransform>();
    // Anchor and pivot both sit at the right edge, so the box's right side stays on the canvas's
    // right side as the canvas grows.
    rightRect.anchorMin = rightRect.anchorMax = {1, 0};
    rightRect.pivot = {1, 0};

    // Twice the 1280 x 720 size on both axes, so the scale is 2. The right box is 200 pixels wide
    // and starts at 2560 - 200 = 2360.
    Events().SetScreenSize({2560, 1440});
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2.0f);
    EXPECT_EQ(corner.GetComponent<RectTransform>()->Rect(), (UiRect{20, 20, 200, 100}));
    EXPECT_EQ(rightRect.Rect(), (UiRect{2360, 0, 200, 100}));

    // A wider screen: height decides the scale, and the canvas grows wider.
    Events().SetScreenSize({1920, 720});
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
    EXPECT_EQ(canvas.Size(), (Vec2{1920, 720}));
    EXPECT_EQ(rightRect.Rect(), (UiRect{1820, 0, 100, 50})) << "anchored to the right edge";

    // A screen without area must not lead to a scale of zero. The canvas returns to 1280 x 720 at
    // scale 1 and does not keep the 1920 width from before.
    Events().SetScreenSize({0, 0});  // minimised window
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
    EXPECT_EQ(canvas.Size(), (Vec2{1280, 720}));
}

TEST_F(LayoutTest, ScreenPositionAndContainsWorkInPixels) {
    Events().SetScreenSize({2560, 1440});
    SceneObject& panel = Box("Panel", 100, 100, 200, 100);
    SceneObject& icon = Box(panel, "Icon", 0, 0, 20, 20);
    auto& iconRect = *icon.GetComponent<RectTransform>();
    // SetScreenPosition places the pivot, so the pivot has to be in the middle for the centre to
    // match the given point.
    iconRect.pivot = {0.5f, 0.5f};
    iconRect.SetScreenPosition({1000, 600});
    EXPECT_EQ(iconRect.Rect().Center(), (Vec2{1000, 600}));

    const auto& panelRect = *panel.GetComponent<RectTransform>();  // pixels 200..600 x 200..400
    // The left and top edges belong to the rectangle and the right and bottom edges do not, so two
    // boxes side by side never both claim the pixel on their shared border.
    EXPECT_TRUE(panelRect.Contains({200, 200}));
    EXPECT_TRUE(panelRect.Contains({599.9f, 399.9f}));
    EXPECT_FALSE(panelRect.Contains({600, 300})) << "right edge belongs to the neighbour";
    EXPECT_FALSE(panelRect.Contains({300, 400}));
    EXPECT_FALSE(panelRect.Contains({199, 300}));
}

struct GroupSetting {
    // False means that no CanvasGroup is added at all, which differs from a group that is added
    // but disabled. The cases fill these fields by position, so their order matters.
    bool present = false;
    bool enabled = true;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};
struct GroupCase {
    const char* name;
    GroupSetting parent, child;
    CanvasGroupState expected;
};

class CanvasGroupStateTest : public UiFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(CanvasGroupStateTest, NestedGroupsCombine) {
    const GroupCase& c = GetParam();
    SceneObject& parent = Box("Parent", 0, 0, 100, 100);
    SceneObject& child = Box(parent, "Child", 0, 0, 50, 50);
    // The leaf has no group of its own, so what it reports comes from the objects above it.
    SceneObject& leaf = Box(child, "Leaf", 0, 0, 10, 10);
    for (auto [object, setting] : {std::pair{&parent, c.parent}, std::pair{&child, c.child}}) {
        if (!setting.present) continue;
        auto& g = object->AddComponent<CanvasGroup>();
        g.alpha = setting.alpha;
        g.interactable = setting.interactable;
        g.blocksRaycasts = setting.blocksRaycasts;
        g.ignoreParentGroups = setting.ignoreParentGroups;
        g.SetEnabled(setting.enabled);
    }
    const CanvasGroupState walked = CanvasGroupState::Of(leaf);
    EXPECT_FLOAT_EQ(walked.alpha, c.expected.alpha);
    EXPECT_EQ(walked.interactable, c.expected.interactable);
    EXPECT_EQ(walked.blocksRaycasts, c.expected.blocksRaycasts);
    // Folding from the top gives the same.
    CanvasGroupState folded;
    // The order has to run from the canvas to the leaf, because a group that ignores its parents
    // discards what was gathered before it.
    for (const SceneObject* o : {&canvasObject, &parent, &child, &leaf})
        folded = CanvasGroupState::Apply(folded, *o);
    EXPECT_FLOAT_EQ(folded.alpha, walked.alpha);
    EXPECT_EQ(folded.interactable, walked.interactable);
    EXPECT_EQ(folded.blocksRaycasts, walked.blocksRaycasts);
}

// Alphas multiply, 0.5 * 0.5 = 0.25, while a single false is enough to switch a flag off. In
// IgnoreParentGroupsStartsAfresh the parent's 0.5 and both its false flags vanish and only the
// child's 0.8 remains. In the last row 2.0 clamps to 1 and NaN counts as 0, so the product is 0.
INSTANTIATE_TEST_SUITE_P(
    Groups, CanvasGroupStateTest,
    ::testing::Values(
        GroupCase{"NoGroups", {}, {}, {1.0f, true, true}},
        GroupCase{"AlphasMultiply", {true, true, 0.5f}, {true, true, 0.5f}, {0.25f, true, true}},
        GroupCase{"ParentNotInteractable", {true, true, 1, false}, {true}, {1.0f, false, true}},
        GroupCase{"ChildPassesInput", {true}, {true, true, 1, true, false}, {1.0f, true, false}},
        GroupCase{"IgnoreParentGroupsStartsAfresh",
                  {true, true, 0.5f, false, false},
                  {true, true, 0.8f, true, true, true},
                  {0.8f, true, true}},
        GroupCase{"DisabledGroupCountsForNothing", {true, false, 0.1f, false, false}, {}, {1.0f, true, true}},
        GroupCase{"AlphaIsClampedAndNaNIsTransparent",
                  {true, true, 2.0f},
                  {true, true, std::nanf("")},
                  {0.0f, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kep
