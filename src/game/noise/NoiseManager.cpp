#include "game/noise/NoiseManager.hpp"

#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/noise/AIDecisionOnNoiseConfirmed.hpp"
#include "game/noise/AIDecisionOnNoiseDetected.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {

Ref<NoiseManager> NoiseManager::Instance;

void NoiseManager::Awake() {
    NoiseManager* current = Instance.Get();
    if (current && current != this) {
        GetRuntime().Destroy(GetObject());
        return;
    }
    Instance = this;
}

void NoiseManager::Start() {
    if (Instance.Get() != this) return;  // a duplicate on its way out
    (void)Marker();
}

void NoiseManager::OnDestroy() {
    if (Instance.Get() == this) Instance.Reset();
}

Transform& NoiseManager::Marker() {
    // Made on demand too: an emitter may speak before this manager's Start, or the marker may
    // have been destroyed with its scene.
    if (Transform* marker = noiseLocation.Get()) return *marker;
    Transform& marker = GetRuntime().CreateObject(kMarkerName).GetTransform();
    noiseLocation = marker;
    return marker;
}

void NoiseManager::EmitSound(Vec2 position, float radius, float loudness) {
    Transform& marker = Marker();
    marker.SetPosition(Vec3(position.x, position.y, 0.0f));

    // A local list: a listener's hook may emit another noise while this one is delivered.
    std::vector<Collider2D*> hits =
        PhysicsWorld::Of(GetRuntime()).OverlapCircleAll(position, radius, enemyLayer);
    std::vector<Ref<Collider2D>> colliders(hits.begin(), hits.end());
    for (const Ref<Collider2D>& ref : colliders) {
        Collider2D* collider = ref.Get();
        if (!collider) continue;
        SceneObject& enemy = collider->GetObject();
        if (auto* detected = enemy.GetComponentInChildren<AIDecisionOnNoiseDetected>()) {
            detected->OnNoiseHeard(position, loudness);
        }
        if (auto* confirmed = enemy.GetComponentInChildren<AIDecisionOnNoiseConfirmed>()) {
            confirmed->OnNoiseConfirmed(marker, loudness);
        }
    }
}

void NoiseManager::Reflect(TypeBuilder<NoiseManager>& t) {
    t.Field("enemyLayer", &NoiseManager::enemyLayer);
}

}  // namespace kep
