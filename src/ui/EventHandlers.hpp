#pragma once
// Interfaces that components implement to hear the UI event system. A pointer event goes to the
// topmost element that catches the pointer, and from there up the hierarchy to the first object with
// a component implementing the handler; every such component on that object hears it. Handlers must
// be enabled, on an active object, and not inside a non-interactable canvas group.
#include <string_view>

#include "ui/PointerEventData.hpp"

namespace kep {

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
// Press and release over the same object, without a drag in between.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
// Drags go to the handler found from the pressed element, once the pointer has moved
// UIEventSystem::dragThreshold pixels from where it was pressed.
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};
// The release of a drag, sent to the handler found from the element under the pointer (before the
// drag's end).
class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(const PointerEventData& data) = 0;
};
// Focus: pressing an element selects the nearest select handler above it (or nothing).
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// Up, Down, Left and Right move between controls (UIEventSystem: keys without a text field).
enum class UiKey { Backspace, Submit, Cancel, Up, Down, Left, Right };

// Typed text and editing keys, sent to the selected object.
class ITextInputHandler {
  public:
    virtual ~ITextInputHandler() = default;
    // UTF-8, as typed; may hold several characters.
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnKey(UiKey key) = 0;
};

}  // namespace kep
