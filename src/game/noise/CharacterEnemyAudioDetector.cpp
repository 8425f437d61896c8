/*
 * Drives the volume indicator from the movement sound of one tracked enemy. Enabling only requests
 * a lookup; the next Update does it, then queries physics for enemies, updates which one is
 * tracked and passes its sound to CheckVolume. The tracked sound, its name and closestDistance
 * carry over from frame to frame and are reset together once no enemy is in range.
 */
#include "game/noise/CharacterEnemyAudioDetector.hpp"

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/noise/MovementSoundFX.hpp"
#include "game/noise/VolumeIndicatorUI.hpp"
#include "physics/Collider2D.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {

void CharacterEnemyAudioDetector::OnEnable() {
    // Objects later in the scene are not awake yet while a scene wakes: look them up at the first
    // frame after the enabling, when the whole scene is.
    _lookupPending = true;
}

void CharacterEnemyAudioDetector::LookUp() {
    _lookupPending = false;
    Runtime& rt = GetRuntime();
    // Emptied first, since each enabling runs the lookup again and would otherwise list the sounds
    // twice.
    allEnemyFX.clear();
    for (MovementSoundFX* fx : rt.FindObjectsOfType<MovementSoundFX>()) allEnemyFX.emplace_back(fx);
    // Dropped before the search, so a failed lookup leaves no old indicator behind. SetSlider then
    // does nothing.
    volumeIndicatorUI.Reset();
    SceneObject* holder = rt.Find(TargetVolumeIndicatorUIName);
    if (!holder) {
        Log::Warning("Missing Volume Indicator");
        return;
    }
    volumeIndicatorUI = holder->GetComponent<VolumeIndicatorUI>();
    if (!volumeIndicatorUI) Log::Warning("Volume indicator not found");
}

void CharacterEnemyAudioDetector::SetSlider(float value) {
    if (VolumeIndicatorUI* indicator = volumeIndicatorUI.Get()) indicator->UpdateIndicatorUI(value);
}

void CharacterEnemyAudioDetector::Update() {
    if (_lookupPending) LookUp();
    const Vec3 player = GetTransform().Position();
    PhysicsWorld::Of(GetRuntime()).OverlapCircleAll(player.xy(), detectionRadius, enemyLayer, enemies);
    if (enemies.empty()) {
        closestEnemyFX.Reset();
        _closestEnemyName.clear();
        // Back to the starting value, so the next enemy to come in range can be taken even if it
        // is farther off than the last one was.
        closestDistance = kNoEnemyDistance;
        SetSlider(0.0f);
        return;
    }
    for (Collider2D* enemy : enemies) {
        const SceneObject& object = enemy->GetObject();
        const float d = Distance(player, object.GetTransform().Position());
        // Starting from 60, enemies at 7 and 5 bring the value to 5. If both are at 6 in the next
        // frame, both are skipped and the tracked sound stays. Equal distance does not take over.
        if (d >= closestDistance) continue;
        closestDistance = d;
        // Cleared before the name search, so a nearer enemy without a matching sound leaves
        // nothing tracked instead of the previous enemy's sound.
        closestEnemyFX.Reset();
        _closestEnemyName.clear();
        for (const Ref<MovementSoundFX>& fx : allEnemyFX) {
            MovementSoundFX* sound = fx.Get();
            if (sound && sound->GetObject().Name() == object.Name()) {
                closestEnemyFX = fx;
                _closestEnemyName = object.Name();
                break;
            }
        }
    }
    // Set, though it may have been destroyed since.
    if (closestEnemyFX.Id()) CheckVolume(closestEnemyFX);
}

void CharacterEnemyAudioDetector::CheckVolume(const Ref<MovementSoundFX>& enemyFX) {
    MovementSoundFX* sound = enemyFX.Get();
    if (!sound) {
        Log::Warning("No Movement Volume FX Component found on enemy " + _closestEnemyName);
        // Said once: the slider keeps its value until another enemy is tracked.
        if (enemyFX == closestEnemyFX) closestEnemyFX.Reset();
        return;
    }
    SetSlider(sound->GetVolume());
}

void CharacterEnemyAudioDetector::Reflect(TypeBuilder<CharacterEnemyAudioDetector>& t) {
    t.Field("TargetVolumeIndicatorUIName", &CharacterEnemyAudioDetector::TargetVolumeIndicatorUIName);
    t.Field("detectionRadius", &CharacterEnemyAudioDetector::detectionRadius);
    t.Field("enemyLayer", &CharacterEnemyAudioDetector::enemyLayer);
}

}  // namespace kep
