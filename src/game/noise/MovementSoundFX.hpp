#pragma once
// The sound of an enemy's own movement: a walking loop that plays while the movement ability
// moves and falls off with planar distance to the main camera (full within
// closestDistanceThreshold, silent beyond areaThreshold, linear between), and a screech when the
// enemy sights its target.
//
// The main camera is the active object tagged "MainCamera"; without one the volume stays as it is.
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AudioSource;
class CharacterMovement;

class MovementSoundFX : public Behaviour {
  public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // Run-time: the movement ability on the same object, taken at start.
    Ref<CharacterMovement> _characterMovement;
    Ref<AudioSource> walkingSource;
    Ref<AudioSource> screechSource;
    float areaThreshold = 8.0f;
    float closestDistanceThreshold = 2.0f;

    // The walking loop's volume while it plays, else 0.
    [[nodiscard]] float GetVolume() const;
    // Plays the screech unless it is already playing.
    void OnTargetSighted();
    void StartSound();
    void StopSound();

    // The walking volume for a planar distance d to the camera.
    [[nodiscard]] float VolumeAt(float d) const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<MovementSoundFX>& t);

  private:
    int _startListener = 0;
    int _stopListener = 0;
};

}  // namespace kep
