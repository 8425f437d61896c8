/*
 * Checks what lies under a point, in which order, and which of two overlapping buttons gets a
 * click. The first tests ask the raycaster directly and compare the names of the hits, topmost
 * first. The last suite goes through real clicks instead: it stacks two buttons on the same spot,
 * changes one thing about the upper one or its panel, and counts the clicks that reach each
 * button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "ui/Button.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Image.hpp"
#include "ui/Text.hpp"
#include "ui/UIRaycaster.hpp"

namespace kep {
namespace {

using uitest::UiFixture;

// Keeps the order of the hits, so comparing names also checks which object is on top.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> names;
    for (const RaycastResult& hit : hits) names.push_back(hit.object->Name());
    return names;
}

using Names_ = std::vector<std::string>;

class RaycastTest : public UiFixture {
  protected:
    SceneObject& Panel(SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
        SceneObject& o = Box(parent, name, x, y, w, h);
        o.AddComponent<Image>();
        return o;
    }
    // Asks across all canvases of the runtime, unlike the Raycast call on a single UIRaycaster
    // component.
    std::vector<std::string> At(Vec2 p) { return Names(UIRaycaster::RaycastAll(rt, p)); }
};

TEST_F(RaycastTest, TopmostFirstByHierarchyThenCanvasOrder) {
    SceneObject& back = Panel(canvasObject, "Back", 0, 0, 200, 200);
    Panel(back, "Child1", 10, 10, 50, 50);
    Panel(back, "Child2", 20, 20, 50, 50);
    Panel(canvasObject, "Front", 100, 100, 200, 200);
    // Child1 covers 10..60 and Child2 20..70, so both contain the point, while Front starts only
    // at 100.
    EXPECT_EQ(At({30, 30}), (Names_{"Child2", "Child1", "Back"}))
        << "children above parents, later siblings on top";
    EXPECT_EQ(At({150, 150}), (Names_{"Front", "Back"}));
    EXPECT_EQ(At({1000, 600}), Names_{});

    SceneObject& otherObject = rt.CreateObject("Other");
    auto& other = otherObject.AddComponent<Canvas>();
    Panel(otherObject, "Overlay", 0, 0, 50, 50);
    EXPECT_EQ(At({30, 30}), (Names_{"Overlay", "Child2", "Child1", "Back"}))
        << "equal order: later enabled on top";
    // The first canvas has not been given an order yet, so -1 puts Overlay beneath its whole tree.
    // Setting the first canvas to -2 afterwards turns that round again.
    other.sortingOrder = -1;
    EXPECT_EQ(At({30, 30}), (Names_{"Child2", "Child1", "Back", "Overlay"}));
    canvas.sortingOrder = -2;
    EXPECT_EQ(At({30, 30}), (Names_{"Overlay", "Child2", "Child1", "Back"}));

    // A canvas nested in a tree is a tree of its own, drawn by its own order.
    SceneObject& popupObject = rt.CreateObject("Popup", &back);
    // Popup hangs below Back, whose canvas has order -2, yet its own order of 10 lifts Toast above
    // Overlay. The parent's order does not hold it down.
    popupObject.AddComponent<Canvas>().sortingOrder = 10;
    Panel(popupObject, "Toast", 25, 25, 10, 10);
    EXPECT_EQ(At({30, 30}), (Names_{"Toast", "Overlay", "Child2", "Child1", "Back"}));

    // The component on a canvas answers for that canvas alone.
    auto& raycaster = otherObject.AddComponent<UIRaycaster>();
    EXPECT_EQ(Names(raycaster.Raycast({30, 30})), Names_{"Overlay"});
    // Overlay disappears from the component's answer and from the search across all canvases,
    // while the other trees keep their order.
    other.SetEnabled(false);
    EXPECT_EQ(Names(raycaster.Raycast({30, 30})), Names_{}) << "a disabled canvas hides its tree";
    EXPECT_EQ(At({30, 30}), (Names_{"Toast", "Child2", "Child1", "Back"}));
}

TEST_F(RaycastTest, OnlyLiveRaycastTargetsOutsidePassThroughGroupsAreHit) {
    // The panels share the same square and later ones lie above earlier ones. One that failed to
    // be skipped would therefore show up ahead of Base in the result.
    Panel(canvasObject, "Base", 0, 0, 100, 100);
    Panel(canvasObject, "NotATarget", 0, 0, 100, 100).GetComponent<Image>()->raycastTarget = false;
    Panel(canvasObject, "Inactive", 0, 0, 100, 100).SetActive(false);
    Panel(canvasObject, "GraphicOff", 0, 0, 100, 100).GetComponent<Image>()->SetEnabled(false);
    SceneObject& passing = Panel(canvasObject, "Passing", 0, 0, 100, 100);
    passing.AddComponent<CanvasGroup>().blocksRaycasts = false;
    // Has no group of its own; it is skipped because the pass-through setting of its parent
    // reaches down to it.
    Panel(passing, "InsidePassing", 0, 0, 100, 100);
    SceneObject& frozen = Panel(canvasObject, "Frozen", 0, 0, 100, 100);
    frozen.AddComponent<CanvasGroup>().interactable = false;
    EXPECT_EQ(At({50, 50}), (Names_{"Frozen", "Base"}))
        << "a non-interactable group still catches the pointer";
}

// Two buttons over the same spot; what the pointer reaches depends on the upper one's setup.
struct BlockingCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. They work
    // only on the panel and the upper button handed to them.
    void (*configure)(SceneObject& panel, SceneObject& upper);
    // Both counts may be 0: the upper button then stops the click without acting on it, and the
    // lower one must not get it either.
    int upperClicks;
    int lowerClicks;
};

class InputBlockingTest : public UiFixture, public ::testing::WithParamInterface<BlockingCase> {};

TEST_P(InputBlockingTest, PointerReachesTheRightButton) {
    const BlockingCase& c = GetParam();
    SceneObject& lower = Box("Lower", 0, 0, 200, 200);
    lower.AddComponent<Image>();
    int lowerClicks = 0;
    lower.AddComponent<Button>().onClick.Add([&] { ++lowerClicks; });

    // The panel has no graphic, so only Upper can catch the pointer in front of Lower. It is there
    // to carry a CanvasGroup.
    SceneObject& panel = Box("Panel", 0, 0, 200, 200);
    SceneObject& upper = Box(panel, "Upper", 0, 0, 200, 200);
    upper.AddComponent<Image>();
    int upperClicks = 0;
    upper.AddComponent<Button>().onClick.Add([&] { ++upperClicks; });
    // Runs once both buttons are complete and before the click, so a case can change components
    // that already exist.
    c.configure(panel, upper);

    Click({100, 100});
    EXPECT_EQ(upperClicks, c.upperClicks);
    EXPECT_EQ(lowerClicks, c.lowerClicks);
}

// Two questions are kept apart: whether the upper graphic catches the pointer, and whether its
// button may act. A disabled Image lets the click through, giving 0 and 1, while a disabled Button
// still has its Image in the way, giving 0 and 0. Alpha 0 alone changes neither, so the invisible
// button is still clicked, whereas Hide lets the click pass to the lower one.
INSTANTIATE_TEST_SUITE_P(
    Rules, InputBlockingTest,
    ::testing::Values(
        BlockingCase{"UpperTakesIt", [](SceneObject&, SceneObject&) {}, 1, 0},
        BlockingCase{"NotARaycastTarget",
                     [](SceneObject&, SceneObject& u) { u.GetComponent<Image>()->raycastTarget = false; }, 0,
                     1},
        BlockingCase{"UpperInactive", [](SceneObject&, SceneObject& u) { u.SetActive(false); }, 0, 1},
        BlockingCase{"UpperGraphicDisabled",
                     [](SceneObject&, SceneObject& u) { u.GetComponent<Image>()->SetEnabled(false); }, 0, 1},
        BlockingCase{
            "PanelPassesInput",
            [](SceneObject& p, SceneObject&) { p.AddComponent<CanvasGroup>().blocksRaycasts = false; }, 0, 1},
        BlockingCase{"PanelHidden",
                     [](SceneObject& p, SceneObject&) { p.AddComponent<CanvasGroup>().Hide(); }, 0, 1},
        BlockingCase{"PanelNotInteractableStillBlocks",
                     [](SceneObject& p, SceneObject&) { p.AddComponent<CanvasGroup>().interactable = false; },
                     0, 0},
        BlockingCase{"FadedOutButBlocking",
                     [](SceneObject& p, SceneObject&) { p.AddComponent<CanvasGroup>().alpha = 0; }, 1, 0},
        BlockingCase{"ButtonNotInteractableStillBlocks",
                     [](SceneObject&, SceneObject& u) { u.GetComponent<Button>()->interactable = false; }, 0,
                     0},
        BlockingCase{"ButtonDisabledStillBlocks",
                     [](SceneObject&, SceneObject& u) { u.GetComponent<Button>()->SetEnabled(false); }, 0, 0},
        BlockingCase{"ChildGroupIgnoresTheFrozenPanel",
                     [](SceneObject& p, SceneObject& u) {
                         p.AddComponent<CanvasGroup>().interactable = false;
                         // The upper button's own group cuts it off from the frozen panel, so it
                         // acts on the click as usual.
                         u.AddComponent<CanvasGroup>().ignoreParentGroups = true;
                     },
                     1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kep
