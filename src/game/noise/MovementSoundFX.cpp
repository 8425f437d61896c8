/*
 * Ties an enemy's walking loop to its movement events and sets the loop's volume from the camera's
 * distance. Start subscribes to the movement ability, whose events then call StartSound and
 * StopSound; Update adjusts the volume separately, whether or not the loop is playing. OnDestroy
 * takes the subscriptions back.
 */
#include "game/noise/MovementSoundFX.hpp"

#include "engine/AudioSource.hpp"
#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterMovement.hpp"

namespace kep {

float MovementSoundFX::GetVolume() const {
    const AudioSource* source = walkingSource.Get();
    // The playing test is needed because Update goes on setting a volume while the loop is
    // stopped.
    return source && source->IsPlaying() ? source->Volume() : 0.0f;
}

void MovementSoundFX::OnTargetSighted() {
    AudioSource* source = screechSource.Get();
    if (source && !source->IsPlaying()) source->Play();
}

void MovementSoundFX::StartSound() {
    if (AudioSource* source = walkingSource.Get()) source->Play();
}

void MovementSoundFX::StopSound() {
    if (AudioSource* source = walkingSource.Get()) source->Stop();
}

float MovementSoundFX::VolumeAt(float d) const {
    // Needed besides the interpolation: with both thresholds at 5, InverseLerp gives 0, which
    // would mean full volume at distance 6 as well. With thresholds 2 and 8, distance 5 gives 1 -
    // 0.5 = 0.5.
    if (d > areaThreshold) return 0.0f;
    // InverseLerp is 0 for an empty range rather than dividing by zero.
    return 1.0f - InverseLerp(closestDistanceThreshold, areaThreshold, d);
}

void MovementSoundFX::Start() {
    CharacterMovement* movement = GetComponent<CharacterMovement>();
    _characterMovement = movement;
    if (!movement) {
        Log::Error("MovementSoundFX on " + GetObject().Name() + ": no CharacterMovement on its object");
        return;
    }
    // Both callbacks capture this object, so their handles are kept for OnDestroy to remove them
    // before the pointer goes stale.
    _startListener = movement->OnMovementStart.Add([this] { StartSound(); });
    _stopListener = movement->OnMovementStop.Add([this] { StopSound(); });
}

void MovementSoundFX::Update() {
    AudioSource* source = walkingSource.Get();
    if (!source) return;
    SceneObject* camera = GetRuntime().FindWithTag(kMainCameraTag);
    if (!camera) return;
    source->SetVolume(VolumeAt(PlanarDistance(GetTransform().Position(), camera->GetTransform().Position())));
}

void MovementSoundFX::OnDestroy() {
    // The movement ability may be gone before this object; then there is no list left to remove
    // the callbacks from.
    if (CharacterMovement* movement = _characterMovement.Get()) {
        movement->OnMovementStart.Remove(_startListener);
        movement->OnMovementStop.Remove(_stopListener);
    }
    _startListener = _stopListener = 0;
}

void MovementSoundFX::Reflect(TypeBuilder<MovementSoundFX>& t) {
    t.Field("walkingSource", &MovementSoundFX::walkingSource);
    t.Field("screechSource", &MovementSoundFX::screechSource);
    t.Field("areaThreshold", &MovementSoundFX::areaThreshold);
    t.Field("closestDistanceThreshold", &MovementSoundFX::closestDistanceThreshold);
    t.Operation("OnTargetSighted", &MovementSoundFX::OnTargetSighted);
    t.Operation("StartSound", &MovementSoundFX::StartSound);
    t.Operation("StopSound", &MovementSoundFX::StopSound);
}

}  // namespace kep
