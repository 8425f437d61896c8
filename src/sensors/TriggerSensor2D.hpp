#pragma once
// A sensor made of the trigger colliders on its object (a circle for sight, a box for a doorway):
// what touches them, on DetectionLayers, within ViewAngle of the object's +x axis and, when
// BlockingLayers is not empty, in line of sight, is detected. Contacts come from the physics step;
// the detected list is brought up to date in Update, so code running later in the frame (routines,
// LateUpdate) sees this frame's view.
//
// A detected object is the object of the collider that touched (once, however many colliders it
// has), in the order it was first detected. OnDetected / OnLostDetection run for each change, with
// LastChanged() naming the object; a destroyed object is lost without a hook call for it.
// Disabling the sensor loses everything at once.
#include <vector>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Vec.hpp"

namespace kep {

class Collider2D;
template <class T>
class TypeBuilder;

class TriggerSensor2D : public Behaviour {
  public:
    LayerMask DetectionLayers = LayerMask::Everything();
    // Solid colliders on these layers hide what lies behind them; empty: no line-of-sight test.
    LayerMask BlockingLayers = LayerMask::Nothing();
    // Full opening in degrees about the object's +x axis; 360 or more sees all around.
    float ViewAngle = 360.0f;

    Hook OnDetected;
    Hook OnLostDetection;

    [[nodiscard]] const std::vector<Ref<SceneObject>>& DetectedObjects() const { return _detected; }
    // True while the object, or one of its children, is detected.
    [[nodiscard]] bool IsDetected(const SceneObject& object) const;
    // The detected objects that carry T on themselves or a parent, once each, in detection order.
    template <class T>
    [[nodiscard]] std::vector<T*> GetDetectedByComponent() const {
        std::vector<T*> out;
        for (const Ref<SceneObject>& ref : _detected) {
            SceneObject* object = ref.Get();
            if (!object) continue;
            T* found = object->GetComponentInParent<T>();
            if (!found) continue;
            bool seen = false;
            for (T* t : out) seen = seen || t == found;
            if (!seen) out.push_back(found);
        }
        return out;
    }
    // The object of the last OnDetected / OnLostDetection call.
    [[nodiscard]] SceneObject* LastChanged() const { return _lastChanged.Get(); }

    // True when nothing on BlockingLayers lies between the sensor and `point`; colliders of
    // `target` (and its children) never block, nor do triggers.
    [[nodiscard]] bool HasLineOfSight(Vec2 point, const SceneObject* target = nullptr) const;
    // Within ViewAngle of the facing; true at the sensor's own position.
    [[nodiscard]] bool IsWithinView(Vec2 point) const;
    // Brings the detected list up to date now.
    void Refresh();

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<TriggerSensor2D>& t);

  private:
    void Announce(SceneObject& object, const Hook& hook);

    std::vector<Ref<Collider2D>> _touching;
    std::vector<Ref<SceneObject>> _detected;
    std::vector<Ref<SceneObject>> _next;
    std::vector<Ref<SceneObject>> _previous;  // scratch of Refresh, kept to save allocating
    Ref<SceneObject> _lastChanged;
};

}  // namespace kep
