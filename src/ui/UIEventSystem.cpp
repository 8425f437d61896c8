/*
 * Queues pointer, text and key input and replays it at the start of a frame as calls to handler
 * interfaces on scene objects. A raycast finds the front element under the pointer; hover covers
 * that element and all its parents, while presses, clicks, drags and drops go to the nearest
 * object up the chain with a live handler. One pointer record carries the state from press through
 * drag to release, and press and release both begin as a move, so hover is current when they are
 * decided. Text and keys go to the selected object; keys also move the pointer between controls
 * unless text is being edited.
 */
#include "ui/UIEventSystem.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "ui/Canvas.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/InputField.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Selectable.hpp"
#include "ui/Tween.hpp"
#include "ui/UIRaycaster.hpp"

namespace kep {
namespace {

// Focus, presses, clicks, drags and typing respect non-interactable groups; hover does not, so that
// a control that lost the pointer always hears it leave.
enum class Gate { Interactable, Any };

// A Behaviour can be switched off by itself; other components are live whenever their object is
// active.
bool IsLive(const Component& c) {
    if (const auto* b = dynamic_cast<const Behaviour*>(&c)) return b->IsActiveAndEnabled();
    return c.GetObject().ActiveInHierarchy();
}

bool Passes(const SceneObject& object, Gate gate) {
    return gate == Gate::Any || CanvasGroupState::Of(object).interactable;
}

template <class I>
bool HasHandler(const SceneObject& object, Gate gate) {
    if (!Passes(object, gate)) return false;
    for (const auto& c : object.Components())
        if (dynamic_cast<const I*>(c.get()) && IsLive(*c)) return true;
    return false;
}

// Starts at the element hit and climbs, so a press on a label inside a button finds the button. An
// object that fails the gate does not end the search: its parents are still tried.
template <class I>
SceneObject* FindHandlerObject(SceneObject* from, Gate gate = Gate::Interactable) {
    for (SceneObject* o = from; o; o = o->Parent())
        if (HasHandler<I>(*o, gate)) return o;
    return nullptr;
}

// Every live handler on the object, in component order. Handlers may enable, disable or destroy
// things (destroys are deferred), so the list is taken first and each entry checked again.
template <class I, class Call>
void Execute(SceneObject* object, Gate gate, Call&& call) {
    // The gate is tested once, before the first handler. If that handler makes the group
    // non-interactable, the remaining handlers on the object still run.
    if (!object || !Passes(*object, gate)) return;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : object->Components())
        if (dynamic_cast<I*>(c.get()) && IsLive(*c)) handlers.emplace_back(c.get());
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !IsLive(*c)) continue;
        if (auto* handler = dynamic_cast<I*>(c)) call(*handler);
    }
}

}  // namespace

UIEventSystem::UIEventSystem(Runtime& runtime) : _runtime(runtime) {}

UIEventSystem& UIEventSystem::Of(Runtime& runtime) {
    if (auto* events = runtime.GetService<UIEventSystem>()) return *events;
    auto& events = runtime.AddService(std::make_unique<UIEventSystem>(runtime));
    // Made now, with the UI, rather than by the first button that starts a tween: adding a service
    // from inside a service's own step would change the list the runtime is walking.
    TweenService::Of(runtime);
    return events;
}

void UIEventSystem::PointerMove(Vec2 screenPosition) {
    _queue.emplace_back(PointerEvent{PointerEvent::Kind::Move, screenPosition});
}

void UIEventSystem::PointerDown(Vec2 screenPosition) {
    _queue.emplace_back(PointerEvent{PointerEvent::Kind::Down, screenPosition});
}

void UIEventSystem::PointerUp(Vec2 screenPosition) {
    _queue.emplace_back(PointerEvent{PointerEvent::Kind::Up, screenPosition});
}

void UIEventSystem::Click(Vec2 screenPosition) {
    // The move comes first so that the control hears the pointer enter before it is pressed.
    PointerMove(screenPosition);
    PointerDown(screenPosition);
    PointerUp(screenPosition);
}

// True means that the click was queued, not that the object received it: whatever lies in front at
// the centre of its rectangle takes the click.
bool UIEventSystem::ClickOn(const SceneObject& object) {
    const Canvas* canvas = Canvas::Of(object);
    if (!canvas || !canvas->IsActiveAndEnabled() || !object.ActiveInHierarchy()) return false;
    Click(RectTransform::ScreenRectOf(object).Center());
    return true;
}

void UIEventSystem::TypeText(std::string utf8) {
    _queue.emplace_back(TextEvent{std::move(utf8)});
}

void UIEventSystem::PressKey(UiKey key) {
    _queue.emplace_back(KeyEvent{key});
}

void UIEventSystem::ProcessEvents() {
    // Handlers that feed more input queue it for the next round.
    std::vector<QueuedEvent> events;
    // All kinds of event share one queue, so text typed between two clicks reaches what the first
    // click selected.
    events.swap(_queue);
    for (const QueuedEvent& event : events) {
        if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
            switch (pointer->kind) {
                case PointerEvent::Kind::Move:
                    HandleMove(pointer->position);
                    break;
                case PointerEvent::Kind::Down:
                    HandleDown(pointer->position);
                    break;
                case PointerEvent::Kind::Up:
                    HandleUp(pointer->position);
                    break;
            }
        } else if (const auto* text = std::get_if<TextEvent>(&event)) {
            HandleText(text->text);
        } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
            HandleKey(key->key);
        }
    }
}

void UIEventSystem::OnFrameStart(Runtime&) {
    ProcessEvents();
    // Repeated without any movement, because elements may appear, move or vanish under a resting
    // pointer. Until a first pointer event has arrived there is no real position to test.
    if (_pointerSeen) UpdateHover();
}

std::vector<RaycastResult> UIEventSystem::RaycastAll(Vec2 screenPosition) const {
    return UIRaycaster::RaycastAll(_runtime, screenPosition);
}

void UIEventSystem::UpdateHover() {
    const std::vector<RaycastResult> hits = RaycastAll(_pointer.position);
    _pointer.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    SceneObject* top = _pointer.pointerCurrentRaycast.object.Get();
    std::vector<SceneObject*> chain;
    for (SceneObject* o = top; o; o = o->Parent()) chain.push_back(o);
    const auto inChain = [&](const SceneObject* o) {
        return std::find(chain.begin(), chain.end(), o) != chain.end();
    };

    const std::vector<Ref<SceneObject>> old = _hovered;
    // The new hover state is stored before any handler runs, so handlers see the element now under
    // the pointer. Exits and enters are worked out from the old copy: going from child B to child
    // C of the same parent, B hears an exit and C an enter, while the parent hears nothing.
    _hovered.assign(chain.begin(), chain.end());
    _pointer.pointerEnter = top;
    for (const Ref<SceneObject>& ref : old) {
        SceneObject* o = ref.Get();
        if (o && !inChain(o))
            Execute<IPointerExitHandler>(o, Gate::Any,
                                         [&](IPointerExitHandler& h) { h.OnPointerExit(_pointer); });
    }
    // The chain runs from the element up to its root, so walking it backwards lets parents hear
    // the enter before their children. Exits go the other way, children first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        SceneObject* o = *it;
        const bool wasHovered =
            std::any_of(old.begin(), old.end(), [&](const Ref<SceneObject>& r) { return r.Get() == o; });
        if (!wasHovered)
            Execute<IPointerEnterHandler>(o, Gate::Any,
                                          [&](IPointerEnterHandler& h) { h.OnPointerEnter(_pointer); });
    }
}

void UIEventSystem::HandleMove(Vec2 position) {
    // The first position has no earlier one to compare with, so it counts as no movement.
    _pointer.delta = _pointerSeen ? position - _pointer.position : Vec2{};
    _pointer.position = position;
    _pointerSeen = true;
    UpdateHover();
    // Drags follow movement only: a release where the pointer already is adds no drag step.
    if (!_pointer.pressed || _pointer.delta == Vec2{}) return;

    SceneObject* drag = _pointer.pointerDrag.Get();
    const Vec2 moved = position - _pointer.pressPosition;
    // Measured from where the press began, not from the last move, so many small moves add up to a
    // drag. Squared lengths save the root, and reaching the threshold exactly is enough.
    if (drag && !_pointer.dragging && SqrLength(moved) >= dragThreshold * dragThreshold) {
        _pointer.dragging = true;
        // Also covers a control that is both pressed and dragged: it keeps its press and hears the
        // pointer go up at release, but gets no click.
        _pointer.eligibleForClick = false;
        // The press became a drag of something else: the pressed control lets go.
        SceneObject* press = _pointer.pointerPress.Get();
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press, Gate::Any,
                                       [&](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
            _pointer.pointerPress.Reset();
        }
        Execute<IBeginDragHandler>(drag, Gate::Interactable,
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(_pointer); });
    }
    // The move that begins a drag also delivers its first drag step. The target is read again,
    // since the begin handler may have changed things.
    if (_pointer.dragging) {
        if (SceneObject* dragNow = _pointer.pointerDrag.Get())
            Execute<IDragHandler>(dragNow, Gate::Interactable, [&](IDragHandler& h) { h.OnDrag(_pointer); });
    }
}

void UIEventSystem::HandleDown(Vec2 position) {
    HandleMove(position);
    if (_pointer.pressed) return;  // one press at a time: a second down without an up is ignored

    PointerEventData& p = _pointer;
    p.pressed = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.pressPosition = position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    SceneObject* hit = p.pointerCurrentRaycast.object.Get();

    // Selection changes before the press is delivered. Pressing where nothing can be selected
    // gives null here, which clears the selection.
    SceneObject* select = FindHandlerObject<ISelectHandler>(hit);
    if (select != Selected()) SetSelected(select);
    // A select handler may have changed the tree; look again from the element if it is still there.
    hit = p.pointerCurrentRaycast.object.Get();

    SceneObject* down = FindHandlerObject<IPointerDownHandler>(hit);
    // An element that handles clicks alone can still be the pressed one; it gets no down call but
    // can receive the click at release.
    SceneObject* pressed = down ? down : FindHandlerObject<IPointerClickHandler>(hit);
    const double now = _runtime.GetTime().unscaledTime;
    // Each press renews clickTime, so the interval runs from the previous press, not the first:
    // three quick presses on one object count 1, 2, 3. Unscaled time keeps this working while the
    // game clock is stopped.
    if (pressed && _lastPress.Get() == pressed && now - p.clickTime < multiClickTime)
        ++p.clickCount;
    else
        p.clickCount = 1;
    p.clickTime = now;
    _lastPress = pressed;
    p.pointerPress = pressed;
    p.rawPointerPress = hit;
    // Just remembered here; the drag begins once the pointer has moved far enough.
    p.pointerDrag = FindHandlerObject<IDragHandler>(hit);
    if (down)
        Execute<IPointerDownHandler>(down, Gate::Interactable,
                                     [&](IPointerDownHandler& h) { h.OnPointerDown(_pointer); });
}

void UIEventSystem::HandleUp(Vec2 position) {
    // The last stretch of movement may itself start a drag, which then rules out the click below.
    HandleMove(position);
    if (!_pointer.pressed) return;

    PointerEventData& p = _pointer;
    // Sent whatever the group's state, so a control that became non-interactable while held still
    // learns of the release.
    if (SceneObject* press = p.pointerPress.Get())
        Execute<IPointerUpHandler>(press, Gate::Any, [&](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });

    SceneObject* over = p.pointerCurrentRaycast.object.Get();
    // Read again, because the up handlers may have removed the object.
    SceneObject* press = p.pointerPress.Get();
    // A click needs the release to resolve to the object that was pressed: press a button, slide
    // off it and let go, and nothing is clicked.
    if (press && p.eligibleForClick && FindHandlerObject<IPointerClickHandler>(over) == press) {
        Execute<IPointerClickHandler>(press, Gate::Interactable,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(_pointer); });
    } else if (p.dragging && p.pointerDrag) {
        if (SceneObject* drop = FindHandlerObject<IDropHandler>(over))
            Execute<IDropHandler>(drop, Gate::Interactable, [&](IDropHandler& h) { h.OnDrop(_pointer); });
    }
    // The drop target hears first, while the dragged object has not yet been told that the drag is
    // over.
    if (p.dragging) {
        if (SceneObject* drag = p.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, Gate::Any, [&](IEndDragHandler& h) { h.OnEndDrag(_pointer); });
    }

    // Cleared after the handlers, which may read the press and drag data while they run.
    p.pressed = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.pointerPress.Reset();
    p.rawPointerPress.Reset();
    p.pointerDrag.Reset();
    // Handlers may have opened or closed panels under the pointer.
    UpdateHover();
}

void UIEventSystem::HandleText(const std::string& text) {
    Execute<ITextInputHandler>(Selected(), Gate::Interactable,
                               [&](ITextInputHandler& h) { h.OnTextInput(text); });
}

void UIEventSystem::HandleKey(UiKey key) {
    // Sampled before the key is delivered: a key that makes the field stop editing must not also
    // move the pointer.
    const bool editing = IsEditingText();
    Execute<ITextInputHandler>(Selected(), Gate::Interactable, [&](ITextInputHandler& h) { h.OnKey(key); });
    if (!editing) Navigate(key);
}

// Keys steer the pointer itself, so there is no separate focus: Submit clicks the control under
// it, and a direction moves it to the centre of another.
void UIEventSystem::Navigate(UiKey key) {
    // The controls a click at their centre would reach.
    struct Candidate {
        Selectable* control;
        UiRect rect;
    };
    std::vector<Candidate> candidates;
    for (Selectable* s : _runtime.FindObjectsOfType<Selectable>()) {
        if (!s->IsInteractable()) continue;
        const Canvas* canvas = Canvas::Of(s->GetObject());
        if (!canvas || !canvas->IsActiveAndEnabled()) continue;
        const UiRect rect = RectTransform::ScreenRectOf(s->GetObject());
        const std::vector<RaycastResult> hits = RaycastAll(rect.Center());
        if (hits.empty()) continue;
        bool onTop = false;
        // The front hit may be a child of the control, such as its label, so its parents are
        // searched for the control.
        for (const SceneObject* o = hits.front().object.Get(); o && !onTop; o = o->Parent())
            onTop = o == &s->GetObject();
        if (onTop) candidates.push_back({s, rect});
    }
    if (candidates.empty()) return;
    // Points into `candidates`, which must not grow from here on. Where controls overlap under the
    // pointer, the last one in the list wins.
    const Candidate* current = nullptr;
    if (_pointerSeen)
        for (const Candidate& c : candidates)
            if (c.rect.Contains(_pointer.position)) current = &c;
    if (key == UiKey::Submit) {
        // Joins the queue, so the click is handled by the next ProcessEvents, not in this one.
        if (current) Click(current->rect.Center());
        return;
    }
    Vec2 direction;
    if (key == UiKey::Up) direction = {0.0f, -1.0f};
    else if (key == UiKey::Down) direction = {0.0f, 1.0f};
    else if (key == UiKey::Left) direction = {-1.0f, 0.0f};
    else if (key == UiKey::Right) direction = {1.0f, 0.0f};
    else return;
    const Candidate* best = nullptr;
    float bestScore = 0.0f;
    if (!current) {
        for (const Candidate& c : candidates) {
            // With no control under the pointer, the topmost is favoured and then the leftmost: a
            // centre at (100, 50) scores 300 and beats one at (0, 100) with 400.
            const float score = c.rect.Center().y * 4.0f + c.rect.Center().x;
            if (!best || score < bestScore) best = &c, bestScore = score;
        }
    } else {
        const Vec2 from = current->rect.Center();
        for (const Candidate& c : candidates) {
            if (&c == current) continue;
            const Vec2 d = c.rect.Center() - from;
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            // Controls that share a centre give no direction, and the division below would be by
            // zero.
            if (length < 1e-3f) continue;
            const float along = (d.x * direction.x + d.y * direction.y) / length;
            if (along < 0.5f) continue;  // within 60 degrees of the way asked
            // Distance is weighted by how far off the line the control lies: one 100 away straight
            // ahead scores 100 and beats one 80 away at 60 degrees, which scores 80 * 1.5 = 120.
            const float score = length * (2.0f - along);
            if (!best || score < bestScore) best = &c, bestScore = score;
        }
    }
    // Applied at once rather than queued, so a second arrow key in the same batch starts from the
    // control just reached.
    if (best) HandleMove(best->rect.Center());
}

void UIEventSystem::SetSelected(SceneObject* object) {
    SceneObject* old = _selected.Get();
    if (old == object) return;
    // Stored before the old object is told, so a deselect handler that asks for the selection sees
    // the new one. If that handler selects something else, the check below skips the select call
    // for this object.
    _selected = object;
    if (old) Execute<IDeselectHandler>(old, Gate::Any, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (object && _selected.Get() == object)
        Execute<ISelectHandler>(object, Gate::Interactable, [](ISelectHandler& h) { h.OnSelect(); });
}

bool UIEventSystem::IsEditingText() const {
    const SceneObject* selected = Selected();
    if (!selected) return false;
    const auto* field = selected->GetComponent<InputField>();
    return field && field->IsFocused();
}

void UIEventSystem::AddCanvas(Canvas& canvas) {
    // Adding a canvas twice keeps its first entry, and with it its place among canvases of equal
    // sortingOrder.
    for (const CanvasEntry& entry : _canvases)
        if (entry.canvas.Get() == &canvas) return;
    _canvases.push_back({&canvas, _nextCanvasOrder++});
}

void UIEventSystem::RemoveCanvas(Canvas& canvas) {
    // Also clears out entries whose canvas has since been destroyed.
    std::erase_if(_canvases, [&](const CanvasEntry& e) { return !e.canvas || e.canvas.Get() == &canvas; });
}

// Lists active canvases by rising sortingOrder, and equal ones in the order they were added. A
// canvas that was removed and added again gets a new number and comes after its equals.
std::vector<Canvas*> UIEventSystem::Canvases() const {
    std::vector<const CanvasEntry*> live;
    for (const CanvasEntry& entry : _canvases)
        if (entry.canvas && entry.canvas->IsActiveAndEnabled()) live.push_back(&entry);
    std::stable_sort(live.begin(), live.end(), [](const CanvasEntry* a, const CanvasEntry* b) {
        if (a->canvas->sortingOrder != b->canvas->sortingOrder)
            return a->canvas->sortingOrder < b->canvas->sortingOrder;
        return a->order < b->order;
    });
    std::vector<Canvas*> out;
    out.reserve(live.size());
    for (const CanvasEntry* entry : live) out.push_back(entry->canvas.Get());
    return out;
}

}  // namespace kep
