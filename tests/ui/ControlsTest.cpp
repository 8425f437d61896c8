/*
 * Checks how a slider, a progress bar and a text field turn requested input into the value they
 * hold and show. Two parameterized suites push one input through a fresh control and compare what
 * it kept: a clamped or rounded number, or filtered text. The remaining tests drive controls
 * through setters, pointer events and keys, then read back the fill rectangle, the shown text and
 * the number of notifications. Steps within those tests build on one another, since the same
 * control and counter carry over from check to check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiFixture.hpp"
#include "ui/Image.hpp"
#include "ui/InputField.hpp"
#include "ui/ProgressBar.hpp"
#include "ui/Slider.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

using uitest::UiFixture;

struct ClampCase {
    const char* name;
    float min, max;
    bool whole;
    float input;
    float expected;
};

class SliderClampTest : public UiFixture, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(SliderClampTest, ValueStaysInItsRange) {
    const ClampCase& c = GetParam();
    auto& slider = Box("Slider", 0, 0, 100, 20).AddComponent<Slider>();
    // Range and rounding go in before the value, so the single SetValue call is judged against the
    // finished rules.
    slider.SetMinValue(c.min);
    slider.SetMaxValue(c.max);
    slider.SetWholeNumbers(c.whole);
    slider.SetValue(c.input);
    EXPECT_FLOAT_EQ(slider.Value(), c.expected);
}

// Half values round to the even neighbour, so 2.5 gives 2 and not 3. In the reversed range the
// minimum is 10 and the maximum 0, and the input 20 ends at the minimum. The NaN row expects 0
// because the fresh slider still holds it.
INSTANTIATE_TEST_SUITE_P(Values, SliderClampTest,
                         ::testing::Values(ClampCase{"Inside", 0, 1, false, 0.25f, 0.25f},
                                           ClampCase{"AboveMax", 0, 1, false, 2, 1},
                                           ClampCase{"BelowMin", 0, 1, false, -1, 0},
                                           ClampCase{"WholeRoundsDown", 0, 10, true, 3.4f, 3},
                                           ClampCase{"WholeRoundsUp", 0, 10, true, 3.6f, 4},
                                           ClampCase{"WholeHalfToEven", 0, 10, true, 2.5f, 2},
                                           ClampCase{"WholeAboveMax", 0, 10, true, 11.2f, 10},
                                           ClampCase{"ReversedRange", 10, 0, false, 20, 10},
                                           ClampCase{"NaNKeepsTheOldValue", 0, 1, false, std::nanf(""), 0},
                                           ClampCase{"InfinityClamps", 0, 5, false, INFINITY, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, SliderNotifiesOnRealChangesAndLaysOutItsFill) {
    SceneObject& o = Box("Slider", 100, 0, 200, 20);
    o.AddComponent<Image>();
    SceneObject& fillObject = Box(o, "Fill", 0, 0, 0, 0);
    auto& fill = *fillObject.GetComponent<RectTransform>();
    // Box gives the fill a zero size. Stretching ties it to the slider's own rectangle, so the
    // widths below are fractions of 200 pixels.
    fill.Stretch();
    auto& slider = o.AddComponent<Slider>();
    slider.fillRect = &fill;
    int changes = 0;
    slider.onValueChanged.Add([&] { ++changes; });

    // A display that shows "value of maximum": maximum first, then the value.
    slider.SetMaxValue(5);
    // Raising the maximum left the value at 0 and told nobody, so the one counted change comes
    // from here. The fraction is 2 / 5 = 0.4 and the fill is 0.4 * 200 = 80 wide.
    slider.SetValue(2);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.4f);
    EXPECT_EQ(fill.Rect(), (UiRect{100, 0, 80, 20}));
    slider.SetValue(2);
    slider.SetValueWithoutNotify(3);
    EXPECT_EQ(changes, 1) << "no change, or asked not to tell";
    // The silent call above did store 3, so the new maximum of 1 has to pull the value down, and
    // that counts as a change.
    slider.SetMaxValue(1);
    EXPECT_EQ(changes, 2) << "a smaller range that moves the value tells";
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);

    slider.direction = FillDirection::RightToLeft;
    slider.SetMaxValue(4);
    slider.SetValue(1);
    // A quarter of 200 is 50, and filling from the right puts the left edge at 300 - 50 = 250.
    EXPECT_EQ(fill.Rect(), (UiRect{250, 0, 50, 20}));

    // The pointer sets the value along the control, in whole numbers when asked.
    slider.direction = FillDirection::LeftToRight;
    slider.SetWholeNumbers(true);
    Events().PointerDown({160, 10});
    // The slider starts at x = 100, so 230 is (230 - 100) / 200 = 0.65 of the way. That is 2.6 on
    // the 0..4 range, which rounds to 3.
    Events().PointerMove({230, 10});
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 3.0f) << "at 65% of 0..4";
    // The drag goes on outside the control: x = 10 lies left of the slider, and the negative
    // fraction clamps to 0.
    Events().PointerMove({10, 10});
    Events().PointerUp({10, 10});
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 0.0f) << "dragged past the start";

    slider.interactable = false;
    // One pixel inside the right edge, where an interactable slider would jump to 4. A value still
    // at 0 shows that the press was ignored.
    Click({300 - 1, 10});
    EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
}

TEST_F(UiFixture, ProgressBarShowsAFractionOfItsRange) {
    SceneObject& o = Box("Bar", 0, 0, 200, 10);
    auto& fill = *Box(o, "Fill", 0, 0, 0, 0).GetComponent<RectTransform>();
    fill.Stretch();
    auto& bar = o.AddComponent<ProgressBar>();
    bar.fillRect = &fill;
    bar.direction = FillDirection::BottomToTop;
    bar.SetValue(0.25f);
    // y grows downwards, so a quarter of the height 10 is 2.5 and the fill's top sits at 10 - 2.5
    // = 7.5.
    EXPECT_EQ(fill.Rect(), (UiRect{0, 7.5f, 200, 2.5f})) << "fills up from the bottom edge";
    bar.SetValue(3);
    EXPECT_FLOAT_EQ(bar.NormalizedValue(), 1.0f);
    bar.SetMaxValue(100);
    // The fraction is applied to the range in force at the call, so the maximum must be raised
    // first: 0.5 of 0..100 is 50.
    bar.SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(bar.Value(), 50.0f);
}

struct SanitizeCase {
    const char* name;
    InputContentType type;
    // Zero means no limit; otherwise it is the greatest number of characters kept.
    int limit;
    const char* input;
    const char* expected;
};

class SanitizeTest : public UiFixture, public ::testing::WithParamInterface<SanitizeCase> {};

TEST_P(SanitizeTest, TextObeysTheFieldsRules) {
    const SanitizeCase& c = GetParam();
    auto& field = Box("Field", 0, 0, 100, 20).AddComponent<InputField>();
    // The rules are set before the text because SetText is the call that applies them.
    field.contentType = c.type;
    field.characterLimit = c.limit;
    field.SetText(c.input);
    EXPECT_EQ(field.GetText(), c.expected);
}

// Some literals are split in two because a hex escape swallows following hex digits: "\x7f"
// directly followed by d would read as one longer escape. The Pin row shows that filtering comes
// before the limit. "1a2-3 45" is reduced to 12345 and then cut to 1234, whereas cutting first
// would leave only 12.
INSTANTIATE_TEST_SUITE_P(
    Rules, SanitizeTest,
    ::testing::Values(SanitizeCase{"PlainTextStays", InputContentType::Standard, 0, "Door 4B", "Door 4B"},
                      SanitizeCase{"ControlCharactersGo", InputContentType::Standard, 0,
                                   "a\tb\nc\x7f"
                                   "d",
                                   "abcd"},
                      SanitizeCase{"MalformedUtf8Goes", InputContentType::Standard, 0,
                                   "\xc3\xa9t\xff\xc3\xe9", "\xc3\xa9t"},
                      SanitizeCase{"OverlongAndSurrogatesGo", InputContentType::Standard, 0,
                                   "\xc0\xaf"
                                   "a\xed\xa0\x80",
                                   "a"},
                      SanitizeCase{"LimitCountsCharactersNotBytes", InputContentType::Standard, 3,
                                   "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9\xc3\xa9"},
                      SanitizeCase{"PinKeepsDigits", InputContentType::Pin, 4, "1a2-3 45", "1234"},
                      SanitizeCase{"IntegerTakesALeadingMinus", InputContentType::IntegerNumber, 0, "-12-3",
                                   "-123"},
                      SanitizeCase{"AlphanumericIsAscii", InputContentType::Alphanumeric, 0,
                                   "ab_\xc3\xa9"
                                   "9",
                                   "ab9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, InputFieldTakesTypedTextWhileFocused) {
    SceneObject& o = Box("Field", 0, 0, 200, 30);
    o.AddComponent<Image>();
    auto& shown = Box(o, "Shown", 0, 0, 200, 30).AddComponent<Text>();
    auto& hint = Box(o, "Hint", 0, 0, 200, 30).AddComponent<Text>();
    auto& field = o.AddComponent<InputField>();
    field.contentType = InputContentType::Pin;
    field.characterLimit = 4;
    field.textComponent = &shown;
    field.placeholder = &hint;
    std::vector<std::string> values;
    int endEdits = 0;
    field.onValueChanged.Add([&] { values.push_back(field.GetText()); });
    field.onEndEdit.Add([&] { ++endEdits; });

    // Text typed while nothing has focus is dropped, not kept for the field that gains focus
    // later.
    Events().TypeText("12");
    Frame();
    EXPECT_TRUE(values.empty()) << "not focused yet";

    Click({100, 15});
    EXPECT_TRUE(field.IsFocused());
    EXPECT_TRUE(Events().IsEditingText());
    // Each TypeText call notifies once, with the filtered result. "12a" loses its letter and gives
    // 12, "345" fits only 3 and 4 under the limit and gives 1234, and Backspace gives 123.
    Events().TypeText("12a");
    Events().TypeText("345");
    Events().PressKey(UiKey::Backspace);
    Frame();
    EXPECT_EQ(values, (std::vector<std::string>{"12", "1234", "123"}));
    EXPECT_EQ(shown.text, "123");
    EXPECT_FALSE(hint.Enabled()) << "the placeholder hides while there is text";

    // Submit ends the edit before the 9 arrives, so the digit is dropped although the limit of
    // four leaves room for it.
    Events().PressKey(UiKey::Submit);
    Events().TypeText("9");
    Frame();
    EXPECT_EQ(endEdits, 1);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(field.GetText(), "123");

    Click({100, 15});
    Click({500, 500});  // pressing elsewhere ends the edit too
    EXPECT_EQ(endEdits, 2);
    EXPECT_EQ(Events().Selected(), nullptr);

    // Emptying the text from code brings the placeholder back as well, without the field being
    // focused.
    field.SetText("");
    EXPECT_TRUE(hint.Enabled());
    field.interactable = false;
    Click({100, 15});
    EXPECT_FALSE(field.IsFocused());
}

}  // namespace
}  // namespace kep
