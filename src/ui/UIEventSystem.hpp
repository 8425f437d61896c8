#pragma once
// Routes pointer and keyboard input to UI elements. One per runtime: UIEventSystem::Of adds it on
// first use, and every enabled Canvas registers with it.
//
// The front end (or a test, or an input script) feeds raw input between frames: pointer moves,
// presses and releases at screen positions (pixels, y-down, as window coordinates), typed text and
// editing keys. They are queued and handled in order at the start of the next frame, after input
// and before any FixedUpdate, so handlers run inside the frame like every other game code; call
// ProcessEvents() to handle them at once.
//
// Routing (see EventHandlers.hpp for the handlers):
// - The element under the pointer is the topmost hit (UIRaycaster::RaycastAll). Enter and exit go to
//   the objects from that element up to its root as the hovered chain changes; the hover is checked
//   again every frame, so elements that appear or vanish under a still pointer are noticed.
// - Press: the select handler above the element becomes the selected object (or nothing); pointer-down
//   goes to the first down handler above the element, and the object that took it is the pressed
//   object (else the first click handler above it). The drag handler above the element is noted.
// - Move while pressed: once the pointer is dragThreshold pixels or more from where it was pressed,
//   the drag begins (begin-drag, then drag on every move). A drag ends the chance of a click.
// - Release: pointer-up to the pressed object; then a click if the first click handler above the
//   element now under the pointer is the pressed object and no drag happened, else, after a drag, a
//   drop to the first drop handler above the element under the pointer; then end-drag.
// - Typed text and keys go to the text input handlers on the selected object. While no text field is
//   being edited, keys also steer the pointer for a gamepad or the keyboard: Up, Down, Left and Right
//   move it to the centre of the nearest control that way (an interactable control that is on top
//   at its centre, so what a modal panel covers is skipped; the first from the top-left when the
//   pointer is on none), and Submit clicks the control under it.
// Objects destroyed in the middle of a press or drag drop out silently.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/Object.hpp"
#include "engine/RuntimeService.hpp"
#include "engine/Vec.hpp"
#include "ui/EventHandlers.hpp"
#include "ui/PointerEventData.hpp"

namespace kep {

class Runtime;
class SceneObject;
class Canvas;

class UIEventSystem final : public RuntimeService {
  public:
    explicit UIEventSystem(Runtime& runtime);
    UIEventSystem(const UIEventSystem&) = delete;
    UIEventSystem& operator=(const UIEventSystem&) = delete;

    static UIEventSystem& Of(Runtime& runtime);

    float dragThreshold = 10.0f;  // screen pixels
    float multiClickTime = 0.3f;  // unscaled seconds between presses that count as one multi-click

    // The screen the UI is shown on, in pixels; the reference 1280x720 until the front end says.
    void SetScreenSize(Vec2 pixels) { _screenSize = pixels; }
    [[nodiscard]] Vec2 ScreenSize() const { return _screenSize; }

    void PointerMove(Vec2 screenPosition);
    void PointerDown(Vec2 screenPosition);
    void PointerUp(Vec2 screenPosition);
    // Move there, press and release.
    void Click(Vec2 screenPosition);
    // Clicks the centre of the object's rectangle, as the pointer would: whatever is on top there
    // takes it. False (and nothing queued) when the object is not in an active canvas tree.
    bool ClickOn(const SceneObject& object);
    void TypeText(std::string utf8);
    void PressKey(UiKey key);

    // Handles the queued input now.
    void ProcessEvents();

    [[nodiscard]] const PointerEventData& Pointer() const { return _pointer; }
    // The topmost element under the pointer, if any, as of the last handled event or frame.
    [[nodiscard]] bool IsPointerOverUI() const { return _pointer.pointerCurrentRaycast.IsValid(); }
    [[nodiscard]] std::vector<RaycastResult> RaycastAll(Vec2 screenPosition) const;

    [[nodiscard]] SceneObject* Selected() const { return _selected.Get(); }
    // Deselect handlers on the old object hear it first, then select handlers on the new one.
    void SetSelected(SceneObject* object);
    // A focused input field is taking typed text (the front end may keep keys from the game then).
    [[nodiscard]] bool IsEditingText() const;

    // Enabled canvases, back to front.
    [[nodiscard]] std::vector<Canvas*> Canvases() const;

    void OnFrameStart(Runtime& runtime) override;

  private:
    friend class Canvas;
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

    struct PointerEvent {
        enum class Kind { Move, Down, Up } kind;
        Vec2 position;
    };
    struct TextEvent {
        std::string text;
    };
    struct KeyEvent {
        UiKey key;
    };
    using QueuedEvent = std::variant<PointerEvent, TextEvent, KeyEvent>;

    void HandleMove(Vec2 position);
    void HandleDown(Vec2 position);
    void HandleUp(Vec2 position);
    void HandleText(const std::string& text);
    void HandleKey(UiKey key);
    void Navigate(UiKey key);
    void UpdateHover();

    Runtime& _runtime;
    Vec2 _screenSize{1280.0f, 720.0f};
    std::vector<QueuedEvent> _queue;
    PointerEventData _pointer;
    bool _pointerSeen = false;
    std::vector<Ref<SceneObject>> _hovered;  // the hovered element and its ancestors, element first
    Ref<SceneObject> _lastPress;             // for counting multi-clicks
    Ref<SceneObject> _selected;
    struct CanvasEntry {
        Ref<Canvas> canvas;
        std::uint64_t order;
    };
    std::vector<CanvasEntry> _canvases;
    std::uint64_t _nextCanvasOrder = 0;
};

}  // namespace kep
