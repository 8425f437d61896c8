#pragma once
// The world's contacts: which pairs of colliders touch, found after each step (Collect) and handed
// to the behaviours on both sides at one known point (Deliver), never from inside Box2D. The part of
// PhysicsWorld whose header says which events go out, in what order and to whom.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/Object.hpp"
#include "physics/Collider2D.hpp"

class b2World;
class b2Fixture;

namespace kep {
class Behaviour;
class Rigidbody2D;
class SceneObject;
}  // namespace kep

namespace kep::detail {

class LayerMatrix;

class PhysicsContacts {
  public:
    PhysicsContacts(b2World& world, const LayerMatrix& layers) : _world(world), _layers(layers) {}

    // After a step: every pair touching now, given the colliders whose triggers Box2D does not pair
    // (see PhysicsBodies::NonDynamicTriggers); queues the step's exits, enters and stays.
    void Collect(const std::vector<Collider2D*>& nonDynamicTriggers);
    // Sends what Collect queued.
    void Deliver();
    // A collider left the world: its pairs end, and their exits go out at once (to the behaviours
    // of `formerBody` too) unless a scene is being unloaded.
    void EndContactsOf(Collider2D& c, Rigidbody2D* formerBody);
    // The same without a single callback (the collider is being destroyed).
    void DropContactsOf(Collider2D& c);

    // While a scene is unloaded no contact callbacks run.
    void SetUnloading(bool unloading) { _unloading = unloading; }

    [[nodiscard]] std::size_t Count() const { return _pairs.size(); }
    [[nodiscard]] bool IsInContact(const Collider2D& a, const Collider2D& b) const;

  private:
    struct PairKey {
        std::uint64_t lo;
        std::uint64_t hi;
        friend bool operator==(const PairKey&, const PairKey&) = default;
        friend bool operator<(const PairKey& a, const PairKey& b) {
            return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi;
        }
    };
    struct PairKeyHash {
        std::size_t operator()(const PairKey& k) const {
            return std::hash<std::uint64_t>()(k.lo * 0x9E3779B97F4A7C15ULL ^ k.hi);
        }
    };
    struct Pair {
        Collider2D* lo = nullptr;
        Collider2D* hi = nullptr;
        bool trigger = false;
        bool announced = false;  // its Enter went out
        std::uint32_t stamp = 0;
    };
    enum class EventKind { Exit, Enter, Stay };
    struct Event {
        EventKind kind;
        bool trigger;
        PairKey key;
        Ref<Collider2D> lo;
        Ref<Collider2D> hi;
    };
    using Callback = void (Behaviour::*)(Collider2D&);

    void Touch(Collider2D& a, Collider2D& b, bool trigger);
    void DeliverPair(Collider2D& lo, Collider2D& hi, Callback callback, const PairKey* mustStay);
    void DeliverToSide(Collider2D& self, Rigidbody2D* selfBody, Collider2D& other, Callback callback,
                       const PairKey* mustStay);
    void DeliverToObject(SceneObject& object, const Ref<Collider2D>& other, Callback callback,
                         const PairKey* mustStay);
    [[nodiscard]] bool PairIsCurrent(const PairKey& key) const;

    b2World& _world;
    const LayerMatrix& _layers;
    std::unordered_map<PairKey, Pair, PairKeyHash> _pairs;
    std::vector<Event> _events;
    std::vector<b2Fixture*> _scratch;
    std::uint32_t _stamp = 0;
    bool _unloading = false;  // a scene is being torn down: contacts end silently
};

}  // namespace kep::detail
