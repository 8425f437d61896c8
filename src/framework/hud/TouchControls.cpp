/*
 * Turns pointer presses and drags on on-screen buttons and a stick into named buttons and axes of
 * the input source. Pointer events only change state inside TouchButton and TouchStick; nothing
 * reaches the input source until Feed calls FeedInput, which reads that state and remembers what
 * it sent so that it can release it later. LateUpdate decides separately whether the controls are
 * active, from the setting and from what else is on screen.
 */
#include "framework/hud/TouchControls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/InputSource.hpp"
#include "engine/Prefs.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "ui/Canvas.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/RectTransform.hpp"
#include "ui/SafeArea.hpp"

namespace kep {

void TouchButton::Reflect(TypeBuilder<TouchButton>& t) {
    t.Field("button", &TouchButton::button);
    t.Field("toggle", &TouchButton::toggle);
    t.Field("onMark", &TouchButton::onMark);
}

void TouchButton::OnPointerDown(const PointerEventData&) {
    // With toggle, the first press sets this and the second clears it. _pressed copies the result,
    // so the press that lets go does not count as a new press.
    _held = toggle ? !_held : true;
    _pressed = _held;
    if (SceneObject* mark = onMark.Get()) mark->SetActive(_held);
}

void TouchButton::OnPointerUp(const PointerEventData&) {
    // _pressed stays set, so a button already up again still reports its tap at the next feed.
    if (!toggle) _held = false;
}

void TouchButton::OnDisable() {
    _held = false;
    if (SceneObject* mark = onMark.Get()) mark->SetActive(false);
}

bool TouchButton::TakePress() {
    const bool pressed = _pressed;
    _pressed = false;
    return pressed;
}

void TouchStick::Reflect(TypeBuilder<TouchStick>& t) {
    t.Field("knob", &TouchStick::knob);
    t.Field("deadZone", &TouchStick::deadZone);
}

// Works in screen units with y growing downward, so y is negated for the axes. On a stick 200
// wide, a pointer 50 right of and 20 below the centre gives (0.5, -0.2).
void TouchStick::Steer(Vec2 screenPoint) {
    const auto* rect = GetComponent<RectTransform>();
    if (!rect) return;
    const UiRect area = rect->Rect();
    const float radius = area.width * 0.5f;
    // Written as a negated test so that a NaN radius is refused as well as zero, before the
    // division below.
    if (!(radius > 0.0f)) return;
    const Vec2 off = (screenPoint - area.Center()) / radius;
    Vec2 v{off.x, -off.y};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 1.0f) v = v / length;
    // Tests the length from before the shortening. Past the dead zone the value is not rescaled,
    // so it starts at about deadZone and not at zero.
    _value = length < deadZone ? Vec2{0.0f, 0.0f} : v;
    if (RectTransform* k = knob.Get()) {
        const Canvas* canvas = rect->GetCanvas();
        // Screen units become canvas units here: radius 100 at scale factor 2 gives 50, so the
        // push (0.5, -0.2) puts the knob at (25, 10). The knob also moves inside the dead zone.
        const float units = radius / (canvas ? canvas->ScaleFactor() : 1.0f);
        k->anchoredPosition = Vec2{v.x, -v.y} * units;
    }
}

void TouchStick::Centre() {
    _value = {0.0f, 0.0f};
    if (RectTransform* k = knob.Get()) k->anchoredPosition = {0.0f, 0.0f};
}

void TouchControls::Reflect(TypeBuilder<TouchControls>& t) {
    t.Field("controls", &TouchControls::controls);
    t.Field("hideWhileShown", &TouchControls::hideWhileShown);
    t.Field("bottomBand", &TouchControls::bottomBand);
}

bool TouchControls::Enabled() const {
    return GetRuntime().GetPrefs().GetInt(SettingKey, 0) != 0;
}

bool TouchControls::Showing() const {
    const SceneObject* shown = controls.Get();
    return shown && shown->ActiveInHierarchy();
}

// Paused (the pause menu, settings), or a dialogue, keypad, mainframe, death or end screen up.
bool TouchControls::Blocked() const {
    // An exact comparison is enough for a pause, since GameManager::Pause assigns 0.0f itself.
    if (GetRuntime().GetTime().timeScale == 0.0f) return true;
    const Canvas* canvas = Canvas::Of(GetObject());
    const SceneObject& root = canvas ? canvas->GetObject() : GetObject();
    for (const std::string& path : hideWhileShown) {
        const SceneObject* panel = root.FindChild(path);
        if (!panel) panel = GetRuntime().Find(path);  // a panel of the level's own (its introduction)
        // Shown: active and not faded out (a panel may hide through its canvas group).
        if (panel && panel->ActiveInHierarchy() && CanvasGroupState::Of(*panel).alpha > 0.0f) return true;
    }
    return false;
}

void TouchControls::ApplyBand() {
    const Canvas* canvas = Canvas::Of(GetObject());
    auto* area = canvas ? canvas->GetObject().GetComponent<SafeArea>() : nullptr;
    if (!area) return;
    // Taken once, before the first write to the area; -1 means not taken yet. Reading it again
    // later would mistake the widened band for the normal one. With a normal band of 40 and
    // bottomBand 200, the area gets 200 while the setting is on and 40 once it is off.
    if (_normalBottomBand < 0.0f) _normalBottomBand = area->bottom;
    // By the setting only, so the world does not jump when a dialogue hides the controls.
    area->bottom = Enabled() ? std::max(_normalBottomBand, bottomBand) : _normalBottomBand;
}

void TouchControls::Start() {
    ApplyBand();
    if (SceneObject* shown = controls.Get()) shown->SetActive(Enabled() && !Blocked());
}

void TouchControls::LateUpdate() {
    ApplyBand();
    SceneObject* shown = controls.Get();
    if (!shown) return;
    const bool show = Enabled() && !Blocked();
    // Compares the object's own flag, not its state in the hierarchy, so an inactive parent does
    // not cause a SetActive call every frame.
    if (shown->ActiveSelf() != show) shown->SetActive(show);
}

void TouchControls::Feed(Runtime& runtime) {
    for (TouchControls* touch : runtime.FindObjectsOfType<TouchControls>())
        if (touch->IsActiveAndEnabled()) touch->FeedInput(runtime.Input());
}

// Holds are fed every frame, as the keyboard feeds its own; what this fed and no longer holds is
// released once, so a run without a keyboard (headless) lets go too.
void TouchControls::FeedInput(InputSource& input) {
    std::vector<std::string> held;
    if (Showing()) {
        for (TouchButton* b : controls->GetComponentsInChildren<TouchButton>()) {
            // Taken even when the button is held. Otherwise the mark would outlive the hold and
            // count as a second press after the release.
            const bool pressed = b->TakePress();
            if (!b->Held() && !pressed) continue;
            input.SetButton(b->button, true);
            if (b->Held()) {
                held.push_back(b->button);
            } else {
                input.SetButton(b->button, false);  // a tap between two frames: down once, then up
            }
        }
    }
    // Releases only names fed as held last time and no longer held: from {Run, Interact} to {Run},
    // only Interact is let go.
    for (const std::string& name : _held)
        if (std::find(held.begin(), held.end(), name) == held.end()) input.SetButton(name, false);
    _held = std::move(held);

    const TouchStick* stick = Showing() ? controls->GetComponentInChildren<TouchStick>() : nullptr;
    const Vec2 v = stick ? stick->Value() : Vec2{0.0f, 0.0f};
    if (v.x != 0.0f || v.y != 0.0f) {
        input.SetAxis("Horizontal", v.x);
        input.SetAxis("Vertical", v.y);
        // Remembers that the axes need one write of zero when the stick comes to rest. After that
        // they are left alone, so an idle stick does not keep overwriting values from elsewhere.
        _stickFed = true;
    } else if (_stickFed) {
        input.SetAxis("Horizontal", 0.0f);
        input.SetAxis("Vertical", 0.0f);
        _stickFed = false;
    }
}

}  // namespace kep
