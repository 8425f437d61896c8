/*
 * Feeds pointer and key events into the event system and checks which objects hear them, in what
 * order and with what data. Probe components append what they hear to one log per test, so the
 * order across several objects can be compared as a list of strings. Events go in first, a frame
 * runs, and then the log or the button state is read. The last test uses real buttons to check
 * stepping between controls with the arrow keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "ui/Button.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/EventHandlers.hpp"
#include "ui/Image.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

using uitest::UiFixture;

// Writes every event it hears to a shared log as "<object>:<event>".
class Probe : public Behaviour,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler {
  public:
    // Must point at the test's log before an event arrives, because Note writes through it without
    // a null check. ProbeBox sets it as soon as the component is added.
    std::vector<std::string>* log = nullptr;
    // Kept apart from the log, whose click entries carry no count.
    std::vector<int> clickCounts;
    void Note(const std::string& what) { log->push_back(GetObject().Name() + ":" + what); }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData& d) override {
        Note("click");
        clickCounts.push_back(d.clickCount);
    }
};

// Having the drag interfaces is what makes an object a drag source here; a plain Probe has none.
// The begin and drag entries carry the pointer's x cut to a whole number, so a log line shows
// which move caused it.
class DragProbe : public Probe, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    void OnBeginDrag(const PointerEventData& d) override {
        Note("begin@" + std::to_string(static_cast<int>(d.position.x)));
    }
    void OnDrag(const PointerEventData& d) override {
        Note("drag@" + std::to_string(static_cast<int>(d.position.x)));
    }
    void OnEndDrag(const PointerEventData&) override { Note("end"); }
};

class DropProbe : public Behaviour, public IDropHandler {
  public:
    std::vector<std::string>* log = nullptr;
    void OnDrop(const PointerEventData& d) override {
        // Names the dragged object, not the receiver alone, so a test can tell whose drag arrived.
        // The question mark stands in when the event carries no dragged object.
        log->push_back(GetObject().Name() + ":drop " + (d.pointerDrag ? d.pointerDrag->Name() : "?"));
    }
};

class EventSystemTest : public UiFixture {
  protected:
    SceneObject& ProbeBox(const std::string& name, float x, float y, float w, float h,
                          bool draggable = false) {
        SceneObject& o = Box(name, x, y, w, h);
        // The Image gives the pointer something to hit; a probe alone draws nothing.
        o.AddComponent<Image>();
        if (draggable)
            o.AddComponent<DragProbe>().log = &log;
        else
            o.AddComponent<Probe>().log = &log;
        return o;
    }
    // Sends a batch of steps, d for down, m for move and u for up, and runs one frame after the
    // last. Several steps therefore share a frame and must still be heard separately and in order.
    // A step with another letter is skipped.
    void Run(std::initializer_list<std::pair<char, Vec2>> steps) {
        for (auto [kind, p] : steps) {
            if (kind == 'd') Events().PointerDown(p);
            if (kind == 'm') Events().PointerMove(p);
            if (kind == 'u') Events().PointerUp(p);
        }
        Frame();
    }
    std::vector<std::string> log;
};

using Log_ = std::vector<std::string>;

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOverTheSameObject) {
    SceneObject& a = ProbeBox("A", 0, 0, 100, 100);
    ProbeBox("B", 200, 0, 100, 100);
    // The release is two pixels away from the press but still over A, so it counts as a click. The
    // release is heard before the click.
    Run({{'d', {50, 50}}, {'u', {52, 50}}});
    EXPECT_EQ(log, (Log_{"A:down", "A:up", "A:click"}));
    EXPECT_EQ(a.GetComponent<Probe>()->clickCounts, std::vector<int>{1});

    log.clear();
    Run({{'d', {50, 50}}, {'u', {250, 50}}});
    EXPECT_EQ(log, (Log_{"A:down", "A:up"}))
        << "released elsewhere: the pressed object hears the release only";

    log.clear();
    // The release lands on A, but without a press of its own A hears neither an up nor a click.
    Run({{'d', {500, 500}}, {'u', {50, 50}}});
    EXPECT_EQ(log, Log_{}) << "pressed on nothing";
}

TEST_F(EventSystemTest, EventsBubbleFromTheElementToItsNearestHandler) {
    SceneObject& buttonObject = Box("Button", 0, 0, 200, 50);
    buttonObject.AddComponent<Image>();
    auto& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    SceneObject& label = Box(buttonObject, "Label", 10, 10, 100, 30);
    // The Text lies over the button's image and has no click handler, so the click has to climb to
    // the parent to be heard.
    label.AddComponent<Text>().text = "New Game";

    EXPECT_TRUE(Events().ClickOn(label));
    Frame();
    EXPECT_EQ(clicks, 1) << "the label is on top; the click reaches the button above it";

    label.SetActive(false);
    EXPECT_FALSE(Events().ClickOn(label)) << "an inactive element cannot be clicked";
}

TEST_F(EventSystemTest, ButtonStateFollowsThePointerAndTintsItsGraphic) {
    SceneObject& o = Box("Button", 0, 0, 100, 100);
    auto& image = o.AddComponent<Image>();
    auto& button = o.AddComponent<Button>();
    button.colors.highlightedColor = {1, 1, 0, 1};
    button.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    // The group sits on the canvas, so its alpha also reaches the second button further down.
    canvasObject.AddComponent<CanvasGroup>().alpha = 0.5f;

    EXPECT_EQ(button.CurrentState(), SelectionState::Normal);
    Run({{'m', {50, 50}}});
    EXPECT_EQ(button.CurrentState(), SelectionState::Highlighted);
    Run({{'d', {50, 50}}});
    EXPECT_EQ(button.CurrentState(), SelectionState::Pressed);
    EXPECT_EQ(image.DrawColor(), (Color{0.5f, 0.5f, 0.5f, 0.5f})) << "pressed shade times the group's alpha";
    // The button is still held here. Only the pointer has left, and that is enough to drop the
    // pressed look.
    Run({{'m', {300, 300}}});
    EXPECT_EQ(button.CurrentState(), SelectionState::Normal) << "pressed but outside";
    // Releasing outside ends the press, so coming back shows the hover state and not the pressed
    // one.
    Run({{'u', {300, 300}}, {'m', {50, 50}}});
    EXPECT_EQ(button.CurrentState(), SelectionState::Highlighted);

    // The hover is checked every frame: a panel appearing under a still pointer takes it.
    Box("Cover", 0, 0, 100, 100).AddComponent<Image>();
    Frame();
    EXPECT_EQ(button.CurrentState(), SelectionState::Normal);
    // The state is read with no frame in between, so it must follow the flag at once.
    button.interactable = false;
    EXPECT_EQ(button.CurrentState(), SelectionState::Disabled);

    // A control that drives a graphic elsewhere tints that one, not its own.
    SceneObject& other = Box("Other", 200, 0, 100, 100);
    auto& own = other.AddComponent<Image>();
    auto& icon = Box(other, "Icon", 0, 0, 10, 10).AddComponent<Image>();
    auto& otherButton = other.AddComponent<Button>();
    otherButton.SetTargetGraphic(&icon);
    otherButton.interactable = false;
    // The alpha of 0.25 is the disabled shade's 0.5 times the canvas group's 0.5. The button's own
    // image keeps plain white and takes only the group's 0.5.
    EXPECT_EQ(icon.DrawColor(), (Color{0.78f, 0.78f, 0.78f, 0.25f}));
    EXPECT_EQ(own.DrawColor(), (Color{1, 1, 1, 0.5f}));
}

TEST_F(EventSystemTest, MultiClicksCountInUnscaledTimeOnTheSameObject) {
    SceneObject& a = ProbeBox("A", 0, 0, 100, 100);
    ProbeBox("B", 200, 0, 100, 100);
    rt.GetTime().timeScale = 0.0f;  // a paused game still takes double-clicks
    auto& counts = a.GetComponent<Probe>()->clickCounts;
    Click({50, 50});
    Frame(0.1f);
    Click({50, 50});
    Frame(0.1f);
    Click({50, 50});
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));

    // Pauses of 0.1 seconds kept the run going up to 3. This longer one makes the next click count
    // as 1 again.
    Frame(0.4f);  // too long
    Click({50, 50});
    Frame(0.1f);
    Click({250, 50});  // another object between two presses breaks the run
    Frame(0.1f);
    Click({50, 50});
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1, 1}));
    // The last click was made in the current frame, so its time stamp must equal the unscaled
    // clock, which kept running while the scaled one stood still.
    EXPECT_DOUBLE_EQ(Events().Pointer().clickTime, rt.GetTime().unscaledTime);
}

TEST_F(EventSystemTest, DragBeginsAtTheThresholdAndEndsWithADropInsteadOfAClick) {
    ProbeBox("Source", 0, 0, 100, 100, true);
    SceneObject& target = Box("Target", 200, 0, 100, 100);
    target.AddComponent<Image>();
    target.AddComponent<DropProbe>().log = &log;

    // The press is at x = 50, so 59 is 9 pixels away and 60 is 10. The drag begins at exactly 10.
    Run({{'d', {50, 50}}, {'m', {59, 50}}});
    EXPECT_EQ(log, Log_{"Source:down"}) << "9 pixels is not a drag yet";
    Run({{'m', {60, 50}}, {'m', {250, 50}}, {'u', {250, 50}}});
    // The move that crosses the threshold yields both a begin and a first drag at the same
    // position. On release the source hears its up first, then the target hears the drop, and the
    // end comes last, so the drop can still name the source.
    EXPECT_EQ(log, (Log_{"Source:down", "Source:begin@60", "Source:drag@60", "Source:drag@250", "Source:up",
                         "Target:drop Source", "Source:end"}));

    log.clear();
    // The drag has begun at 80, so coming back to the exact press point does not turn it into a
    // click again. The source handles no drops, so none is logged.
    Run({{'d', {50, 50}}, {'m', {80, 50}}, {'u', {50, 50}}});
    EXPECT_EQ(log, (Log_{"Source:down", "Source:begin@80", "Source:drag@80", "Source:drag@50", "Source:up",
                         "Source:end"}))
        << "back over the source: a drag is never a click";
}

TEST_F(EventSystemTest, DraggingAContainerLetsGoOfThePressedButton) {
    SceneObject& panel = ProbeBox("Panel", 0, 0, 300, 300, true);
    SceneObject& buttonObject = Box(panel, "Button", 10, 10, 100, 100);
    buttonObject.AddComponent<Image>();
    auto& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });

    // The button takes the press, so the panel logs no down. The drag goes to the panel, the
    // nearest ancestor that handles drags.
    Run({{'d', {50, 50}}});
    EXPECT_TRUE(button.IsPointerDown());
    Run({{'m', {100, 50}}});
    EXPECT_FALSE(button.IsPointerDown()) << "the press became the panel's drag";
    // The pointer is over the button again at the release, yet there is no click, because the
    // button lost its press when the drag began. The panel was never pressed, so it logs an end
    // but no up.
    Run({{'u', {50, 50}}});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (Log_{"Panel:begin@100", "Panel:drag@100", "Panel:drag@50", "Panel:end"}));
}

TEST_F(EventSystemTest, ADestroyedDragSourceDropsOutSilently) {
    SceneObject& source = ProbeBox("Source", 0, 0, 100, 100, true);
    SceneObject& target = Box("Target", 200, 0, 100, 100);
    target.AddComponent<Image>();
    target.AddComponent<DropProbe>().log = &log;
    Run({{'d', {50, 50}}, {'m', {80, 50}}});
    // The source goes away in the middle of its drag. The later release over the target must then
    // produce neither a drop nor an end, and the pointer must not stay pressed.
    rt.Destroy(source);
    Frame();
    Run({{'m', {250, 50}}, {'u', {250, 50}}});
    EXPECT_EQ(log, (Log_{"Source:down", "Source:begin@80", "Source:drag@80"}));
    EXPECT_FALSE(Events().Pointer().pressed);
}

TEST_F(EventSystemTest, NonInteractableGroupsHearNoPressesButStillHearReleasesAndDragEnds) {
    SceneObject& source = ProbeBox("Source", 0, 0, 100, 100, true);
    auto& group = source.AddComponent<CanvasGroup>();
    group.interactable = false;
    Run({{'d', {50, 50}}, {'u', {50, 50}}});
    EXPECT_EQ(log, Log_{});

    group.interactable = true;
    Run({{'d', {50, 50}}, {'m', {80, 50}}});
    // The move to 90 is not delivered once the group is locked. The up and the end still are, so a
    // handler that started something on press or begin gets the chance to finish it.
    group.interactable = false;  // the panel locks mid-drag
    Run({{'m', {90, 50}}, {'u', {90, 50}}});
    EXPECT_EQ(log, (Log_{"Source:down", "Source:begin@80", "Source:drag@80", "Source:up", "Source:end"}));
}

}  // namespace
}  // namespace kep

namespace kep::uitest {
namespace {

// A pad or the arrow keys in a menu: the pointer steps between controls, and Submit clicks.
TEST_F(UiFixture, ArrowKeysStepBetweenControlsOnTopAndSubmitClicksTheOneUnderThePointer) {
    // Builds one menu entry; the Image is what the pointer can land on. The entries form a column
    // at x = 500 with rows 60 apart, and Side stands to the right in the row of Settings.
    auto button = [&](const char* name, float x, float y) -> Button& {
        SceneObject& o = Box(name, x, y, 100, 40);
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    };
    Button& resume = button("Resume", 500, 200);
    Button& settings = button("Settings", 500, 260);
    Button& quit = button("Quit", 500, 320);
    Button& side = button("Side", 700, 260);
    Button& off = button("Off", 500, 380);
    off.interactable = false;  // skipped
    Button& covered = button("Covered", 500, 440);
    // Created after Covered, so it lies above it, and its area of 480..680 by 430..510 hides that
    // button completely.
    Box("Modal", 480, 430, 200, 80).AddComponent<Image>();  // on top of Covered
    int clicks = 0;
    quit.onClick.Add([&] { ++clicks; });
    (void)covered;

    auto key = [&](UiKey k) {
        Events().PressKey(k);
        Frame();
    };
    key(UiKey::Down);  // nothing under the pointer: the first from the top
    EXPECT_EQ(resume.CurrentState(), SelectionState::Highlighted);
    key(UiKey::Down);
    key(UiKey::Down);
    EXPECT_EQ(quit.CurrentState(), SelectionState::Highlighted);
    key(UiKey::Down);  // past the disabled one, the covered one is under the modal: stays
    EXPECT_EQ(quit.CurrentState(), SelectionState::Highlighted);
    key(UiKey::Submit);
    Frame();
    EXPECT_EQ(clicks, 1);
    // Up leads from Quit to Settings. Side shares the row y = 260, so Right reaches it and Left
    // returns to Settings.
    key(UiKey::Up);
    key(UiKey::Right);
    EXPECT_EQ(side.CurrentState(), SelectionState::Highlighted);
    key(UiKey::Left);
    EXPECT_EQ(settings.CurrentState(), SelectionState::Highlighted);
}

}  // namespace
}  // namespace kep::uitest
