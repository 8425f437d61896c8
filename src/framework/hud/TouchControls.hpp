#pragma once
// On-screen controls for a touch screen, shown while the "TouchControls" setting is 1: a stick to
// drag for moving and buttons that hold the input manager's buttons (Run, Interact, the flashlight's,
// Inventory), fed to the input source as the keyboard and the pad are (TouchControls::Feed, called
// by the front end before each frame).
//
// TouchControls sits on the prefab's root and shows or hides `controls`: hidden while the game is
// paused or one of `hideWhileShown` (object paths under the canvas's object, such as
// "DialogueBox/Panel", or else in the scene) is shown, and whatever they held is let go then. While the setting is on, the
// canvas's SafeArea keeps a bottom band `bottomBand` deep for them, so the world is never under them.
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"
#include "ui/EventHandlers.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class InputSource;
class RectTransform;
class Runtime;

// Holds `button` while pressed. A press and release between two feeds still presses it once. With
// `toggle`, a press holds it and the next lets go: one pointer cannot hold Run and steer at once.
class TouchButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  public:
    std::string button = "Interact";
    bool toggle = false;
    Ref<SceneObject> onMark;  // shown while a toggle holds

    static void Reflect(TypeBuilder<TouchButton>& t);

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDisable() override;

    [[nodiscard]] bool Held() const { return _held; }
    // True once for each press since the last call.
    [[nodiscard]] bool TakePress();

  private:
    bool _held = false;
    bool _pressed = false;
};

// The move stick: the offset of the pointer from the stick's centre, over half its width, as the
// "Horizontal" and "Vertical" axes (up is positive), at most 1 long. `knob` follows the pointer.
class TouchStick : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    Ref<RectTransform> knob;
    // Offsets shorter than this (of the full push) count as none.
    float deadZone = 0.15f;

    static void Reflect(TypeBuilder<TouchStick>& t);

    void OnPointerDown(const PointerEventData& data) override { Steer(data.position); }
    void OnBeginDrag(const PointerEventData& data) override { Steer(data.position); }
    void OnDrag(const PointerEventData& data) override { Steer(data.position); }
    void OnPointerUp(const PointerEventData&) override { Centre(); }
    void OnEndDrag(const PointerEventData&) override { Centre(); }
    void OnDisable() override { Centre(); }

    [[nodiscard]] Vec2 Value() const { return _value; }

  private:
    void Steer(Vec2 screenPoint);
    void Centre();
    Vec2 _value{0.0f, 0.0f};
};

class TouchControls : public Behaviour {
  public:
    static constexpr const char* SettingKey = "TouchControls";

    Ref<SceneObject> controls;
    std::vector<std::string> hideWhileShown;
    float bottomBand = 200.0f;  // canvas units

    static void Reflect(TypeBuilder<TouchControls>& t);

    void Start() override;
    void LateUpdate() override;

    [[nodiscard]] bool Enabled() const;  // the setting
    [[nodiscard]] bool Showing() const;

    // Every TouchControls of the runtime into its input source.
    static void Feed(Runtime& runtime);
    void FeedInput(InputSource& input);

  private:
    [[nodiscard]] bool Blocked() const;
    void ApplyBand();
    std::vector<std::string> _held;  // buttons this fed as held last time
    bool _stickFed = false;
    float _normalBottomBand = -1.0f;
};

}  // namespace kep
