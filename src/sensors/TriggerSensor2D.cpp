/*
 * Turns trigger contacts into an ordered list of seen objects. The enter and exit callbacks only
 * edit _touching, which holds colliders; Refresh filters their objects by view and line of sight
 * into _next, compares that with the previous _detected list and announces the differences. Losses
 * are announced before new detections. OnDisable empties both lists and announces what was lost.
 */
#include "sensors/TriggerSensor2D.hpp"

#include <algorithm>

#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/Collider2D.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {
namespace {

[[nodiscard]] bool IsSameOrBelow(const SceneObject& object, const SceneObject& root) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (o == &root) return true;
    return false;
}

[[nodiscard]] bool Contains(const std::vector<Ref<SceneObject>>& list, const SceneObject* object) {
    return std::any_of(list.begin(), list.end(), [object](const Ref<SceneObject>& r) { return r.Get() == object; });
}

}  // namespace

// The match runs upwards only: asking about a child does not succeed when just its parent was
// detected.
bool TriggerSensor2D::IsDetected(const SceneObject& object) const {
    // A character's colliders may sit on its children: seeing any of them is seeing it.
    return std::any_of(_detected.begin(), _detected.end(),
                       [&](const Ref<SceneObject>& r) { return r && IsSameOrBelow(*r, object); });
}

bool TriggerSensor2D::HasLineOfSight(Vec2 point, const SceneObject* target) const {
    if (BlockingLayers == LayerMask::Nothing()) return true;
    const Vec2 origin = GetTransform().Position().xy();
    const Vec2 to = point - origin;
    const float distance = Length(to);
    if (distance <= kNormalizeEpsilon) return true;
    // Every hit rather than the closest: the target's own collider may sit on a blocking layer.
    for (const RaycastHit2D& hit :
         PhysicsWorld::Of(GetRuntime()).RaycastAll(origin, to, distance, {BlockingLayers, QueryTriggers::Ignore})) {
        if (target && IsSameOrBelow(hit.collider->GetObject(), *target)) continue;
        return false;
    }
    return true;
}

bool TriggerSensor2D::IsWithinView(Vec2 point) const {
    if (ViewAngle >= 360.0f) return true;
    const Vec2 to = point - GetTransform().Position().xy();
    if (Length(to) <= kNormalizeEpsilon) return true;
    // ViewAngle is the full opening, so 90 accepts up to 45 degrees on either side of the facing.
    return AngleDeg(GetTransform().Right().xy(), to) <= ViewAngle * 0.5f;
}

void TriggerSensor2D::Refresh() {
    // Destroyed colliders go first, because the loop below dereferences every entry.
    std::erase_if(_touching, [](const Ref<Collider2D>& c) { return !c; });
    _next.clear();
    for (const Ref<Collider2D>& ref : _touching) {
        SceneObject& object = ref->GetObject();
        if (Contains(_next, &object) || !object.ActiveInHierarchy()) continue;
        // Sight is tested to the object's own position, not to the collider that touched.
        const Vec2 at = object.GetTransform().Position().xy();
        if (IsWithinView(at) && HasLineOfSight(at, &object)) _next.emplace_back(object);
    }
    // Keep the order of first detection: those still seen, then the new ones.
    std::vector<Ref<SceneObject>>& previous = _previous;
    // For example, with A, B, C detected before and C, A, D seen now, _detected becomes A, C; B is
    // announced lost, then D is appended and announced, giving A, C, D.
    previous.swap(_detected);
    _detected.clear();
    for (const Ref<SceneObject>& old : previous)
        if (old && Contains(_next, old.Get())) _detected.push_back(old);
    for (const Ref<SceneObject>& old : previous)
        if (SceneObject* lost = old.Get(); lost && !Contains(_next, lost)) Announce(*lost, OnLostDetection);
    for (const Ref<SceneObject>& seen : _next) {
        if (Contains(_detected, seen.Get())) continue;
        // Added before the call, so the hook finds the object in the list; new objects later in
        // _next are not there yet.
        _detected.push_back(seen);
        Announce(*seen, OnDetected);
    }
}

void TriggerSensor2D::Announce(SceneObject& object, const Hook& hook) {
    // Set before the hook runs, since Invoke passes no argument and listeners read LastChanged
    // instead.
    _lastChanged = object;
    hook.Invoke();
}

void TriggerSensor2D::OnTriggerEnter2D(Collider2D& other) {
    // The layer is checked on entry only; a later layer change does not end the contact.
    if (!DetectionLayers.Contains(other.GetObject().Layer())) return;
    if (std::none_of(_touching.begin(), _touching.end(), [&](const Ref<Collider2D>& c) { return c.Get() == &other; }))
        _touching.emplace_back(other);
}

void TriggerSensor2D::OnTriggerExit2D(Collider2D& other) {
    std::erase_if(_touching, [&](const Ref<Collider2D>& c) { return !c || c.Get() == &other; });
}

void TriggerSensor2D::Update() {
    Refresh();
}

void TriggerSensor2D::OnDisable() {
    _touching.clear();
    std::vector<Ref<SceneObject>> previous;
    // Moved to a local list so that hooks see an empty _detected, and so that a Refresh called
    // from a hook, which reuses _previous, cannot disturb this loop.
    previous.swap(_detected);
    for (const Ref<SceneObject>& old : previous)
        if (SceneObject* lost = old.Get()) Announce(*lost, OnLostDetection);
}

void TriggerSensor2D::Reflect(TypeBuilder<TriggerSensor2D>& t) {
    t.Field("DetectionLayers", &TriggerSensor2D::DetectionLayers);
    t.Field("BlockingLayers", &TriggerSensor2D::BlockingLayers);
    t.Field("ViewAngle", &TriggerSensor2D::ViewAngle);
    t.Field("OnDetected", &TriggerSensor2D::OnDetected);
    t.Field("OnLostDetection", &TriggerSensor2D::OnLostDetection);
    t.Operation("Refresh", &TriggerSensor2D::Refresh);
}

}  // namespace kep
