#pragma once
// The player's sense of nearby enemies: every frame it finds the enemy colliders within
// detectionRadius and shows the movement volume of the nearest on the VolumeIndicatorUI. "Nearest"
// is the enemy that came closest since the player was last alone: closestDistance only falls while
// any enemy stays in range, and another enemy takes over only by coming closer than that. Enemies
// are matched to their movement sound by object name. The indicator and the movement sounds are
// looked up once per enabling, in the first frame after it.
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Collider2D;
class MovementSoundFX;
class VolumeIndicatorUI;

class CharacterEnemyAudioDetector : public Behaviour {
  public:
    static constexpr float kNoEnemyDistance = 60.0f;

    std::string TargetVolumeIndicatorUIName = "Volume Indicator UI";
    // Looked up after each enabling.
    Ref<VolumeIndicatorUI> volumeIndicatorUI;
    float detectionRadius = 8.0f;
    LayerMask enemyLayer;
    // Run-time: the enemy colliders found this frame (valid until the frame ends).
    std::vector<Collider2D*> enemies;
    float closestDistance = kNoEnemyDistance;
    Ref<MovementSoundFX> closestEnemyFX;
    // Every enemy movement sound in the scene, gathered after each enabling.
    std::vector<Ref<MovementSoundFX>> allEnemyFX;

    void CheckVolume(const Ref<MovementSoundFX>& enemyFX);

    void OnEnable() override;
    void Update() override;

    static void Reflect(TypeBuilder<CharacterEnemyAudioDetector>& t);

  private:
    void LookUp();
    void SetSlider(float value);
    bool _lookupPending = false;
    // The object name of the tracked sound, for the message when it is gone.
    std::string _closestEnemyName;
};

}  // namespace kep
