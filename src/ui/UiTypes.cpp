/*
 * Gives the type registry the names by which the UI's enums, colour block and components, with
 * their fields and operations, can be reached. Each Reflect lists the members of one type, and
 * derived types pull in the list of their parent through Base. RegisterUiTypes then adds the types
 * themselves, enums and ColorBlock ahead of the components whose fields use them. The names are
 * string literals independent of the C++ identifiers, so renaming a member leaves data that uses
 * the name working, while changing a string does not.
 */
#include "ui/UiTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "ui/Button.hpp"
#include "ui/Canvas.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Image.hpp"
#include "ui/InputField.hpp"
#include "ui/ProgressBar.hpp"
#include "ui/RectTransform.hpp"
#include "ui/SafeArea.hpp"
#include "ui/Slider.hpp"
#include "ui/Text.hpp"
#include "ui/Tween.hpp"
#include "ui/UIRaycaster.hpp"

namespace kep {

// Lists the settings alone. The values the tree walk reads, CanvasRect and ScaleFactor, are
// obtained by calls and have no field here.
void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("worldCamera", &Canvas::worldCamera);
    t.Field("planeDistance", &Canvas::planeDistance);
}

// LayoutFill and LayoutHandle write anchorMin and anchorMax along the fill axis, so on a rectangle
// they drive, values set through these fields last there only until the next layout.
void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("pivot", &RectTransform::pivot);
    t.Operation("Stretch", &RectTransform::Stretch);
}

// The tree walk carries alpha to the draw list and blocksRaycasts to the ray caster, and the two
// are independent: a group at alpha 0 is not drawn, yet its graphics still take hits while
// blocksRaycasts is on.
void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    t.Operation("SetAlpha", &CanvasGroup::SetAlpha);
    t.Operation("SetInteractable", &CanvasGroup::SetInteractable);
    t.Operation("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
    t.Operation("Show", &CanvasGroup::Show);
    t.Operation("Hide", &CanvasGroup::Hide);
}

// Graphic is not registered under a name of its own; Image and Text take these fields in through
// Base, so a field added here appears on both.
void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>();
    t.Field("sprite", &Image::sprite);
    t.Operation("SetSprite", &Image::SetSprite);
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>();
    t.Field("text", &Text::text);
    t.Field("font", &Text::font);
    // In canvas units: a size of 20 on a canvas with scale factor 1.5 is drawn at 30 pixels.
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Operation("SetText", &Text::SetText);
}

// A plain value and not a component, which is why it is registered with Struct. It appears in data
// as the `colors` field of a Selectable.
void ColorBlock::Reflect(TypeBuilder<ColorBlock>& t) {
    t.Field("normalColor", &ColorBlock::normalColor);
    t.Field("highlightedColor", &ColorBlock::highlightedColor);
    t.Field("pressedColor", &ColorBlock::pressedColor);
    t.Field("disabledColor", &ColorBlock::disabledColor);
}

// Shared by Button, Slider and InputField through Base. Like Graphic, it has no registered name of
// its own.
void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("colors", &Selectable::colors);
    t.Operation("SetInteractable", &Selectable::SetInteractable);
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Base<Selectable>();
    t.Field("onClick", &Button::onClick);
    // Raises refers to the event by its registered name, so this string has to stay the same as
    // that of the onClick field above.
    t.Operation("Press", &Button::Press).Raises({"onClick"});
}

// The fields point straight at the underscored members, so a write through them does not run
// SetValue or the other setters; anything a setter does beyond storing the number happens only
// through the operations. Names are given without the underscore, and the same pattern is used in
// ProgressBar and for the text of InputField.
void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Base<Selectable>();
    t.Field("minValue", &Slider::_minValue);
    t.Field("maxValue", &Slider::_maxValue);
    t.Field("value", &Slider::_value);
    t.Field("wholeNumbers", &Slider::_wholeNumbers);
    t.Field("direction", &Slider::direction);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Operation("SetValue", &Slider::SetValue);
    t.Operation("SetMinValue", &Slider::SetMinValue);
    t.Operation("SetMaxValue", &Slider::SetMaxValue);
    t.Operation("SetNormalizedValue", &Slider::SetNormalizedValue);
}

// Has no Selectable base, so a bar offers no interactable flag or state colours, and it lists no
// handle, whole-number option or change event.
void ProgressBar::Reflect(TypeBuilder<ProgressBar>& t) {
    t.Field("minValue", &ProgressBar::_minValue);
    t.Field("maxValue", &ProgressBar::_maxValue);
    t.Field("value", &ProgressBar::_value);
    t.Field("direction", &ProgressBar::direction);
    t.Field("fillRect", &ProgressBar::fillRect);
    t.Operation("SetValue", &ProgressBar::SetValue);
    t.Operation("SetMinValue", &ProgressBar::SetMinValue);
    t.Operation("SetMaxValue", &ProgressBar::SetMaxValue);
    t.Operation("SetNormalizedValue", &ProgressBar::SetNormalizedValue);
}

void InputField::Reflect(TypeBuilder<InputField>& t) {
    t.Base<Selectable>();
    t.Field("text", &InputField::_text);
    t.Field("characterLimit", &InputField::characterLimit);
    t.Field("contentType", &InputField::contentType);
    // The draw list compares this reference with each text it emits to decide where the caret
    // goes, so a field with no textComponent shows none.
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("onValueChanged", &InputField::onValueChanged);
    t.Field("onEndEdit", &InputField::onEndEdit);
    t.Operation("SetText", &InputField::SetText);
    t.Operation("ActivateInputField", &InputField::ActivateInputField);
    t.Operation("DeactivateInputField", &InputField::DeactivateInputField);
}

// Nothing to set: the ray caster keeps no options and looks up the Canvas on its own object at
// each call.
void UIRaycaster::Reflect(TypeBuilder<UIRaycaster>&) {}

void RegisterUiTypes(TypeRegistry& registry) {
    // Enumerators are listed by hand here and below, so a new one has no name in the registry
    // until it is added to its list.
    registry.Enum<CanvasRenderMode>("CanvasRenderMode",
                                    {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                     {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera}});
    registry.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                             {"UpperCenter", TextAnchor::UpperCenter},
                                             {"UpperRight", TextAnchor::UpperRight},
                                             {"MiddleLeft", TextAnchor::MiddleLeft},
                                             {"MiddleCenter", TextAnchor::MiddleCenter},
                                             {"MiddleRight", TextAnchor::MiddleRight},
                                             {"LowerLeft", TextAnchor::LowerLeft},
                                             {"LowerCenter", TextAnchor::LowerCenter},
                                             {"LowerRight", TextAnchor::LowerRight}});
    // The layout functions in ValueRange.cpp switch over these four directions, so a new one needs
    // a case in each of them too.
    registry.Enum<FillDirection>("FillDirection", {{"LeftToRight", FillDirection::LeftToRight},
                                                   {"RightToLeft", FillDirection::RightToLeft},
                                                   {"TopToBottom", FillDirection::TopToBottom},
                                                   {"BottomToTop", FillDirection::BottomToTop}});
    registry.Enum<InputContentType>("InputContentType", {{"Standard", InputContentType::Standard},
                                                         {"IntegerNumber", InputContentType::IntegerNumber},
                                                         {"Alphanumeric", InputContentType::Alphanumeric},
                                                         {"Pin", InputContentType::Pin}});
    registry.Enum<Ease>("Ease", {{"Linear", Ease::Linear},
                                 {"InQuad", Ease::InQuad},
                                 {"OutQuad", Ease::OutQuad},
                                 {"InOutQuad", Ease::InOutQuad},
                                 {"InCubic", Ease::InCubic},
                                 {"OutCubic", Ease::OutCubic},
                                 {"InOutCubic", Ease::InOutCubic},
                                 {"InSine", Ease::InSine},
                                 {"OutSine", Ease::OutSine},
                                 {"InOutSine", Ease::InOutSine},
                                 {"InExpo", Ease::InExpo},
                                 {"OutExpo", Ease::OutExpo},
                                 {"InOutExpo", Ease::InOutExpo}});
    registry.Enum<SafeAreaBand>("SafeAreaBand", {{"Top", SafeAreaBand::Top},
                                                 {"Bottom", SafeAreaBand::Bottom},
                                                 {"Left", SafeAreaBand::Left},
                                                 {"Right", SafeAreaBand::Right}});
    registry.Struct<ColorBlock>("ColorBlock");

    // Only the types meant to be placed on objects are named; the shared bases Graphic and
    // Selectable are left out.
    registry.Register<Canvas>("Canvas");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<UIRaycaster>("UIRaycaster");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<Slider>("Slider");
    registry.Register<ProgressBar>("ProgressBar");
    registry.Register<InputField>("InputField");
    registry.Register<SafeArea>("SafeArea");
    registry.Register<SafeAreaAnchor>("SafeAreaAnchor");
}

}  // namespace kep
