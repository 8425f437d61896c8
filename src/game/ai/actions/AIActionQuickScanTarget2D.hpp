#pragma once
// Walks to the nearest scan point (or stays put), looks towards the player if it can see them,
// then sweeps its facing one way and back. `scanning` turns false once a scan has finished.
#include <vector>

#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Vec.hpp"
#include "framework/ai/AIAction.hpp"

namespace kep {

class Transform;
class CharacterController2D;
class CharacterPathfinder2D;

class AIActionQuickScanTarget2D : public AIAction {
  public:
    float scanDuration = 2.0f;
    float scanAngle = 20.0f;
    bool scanning = true;
    Vec2 scanDirection{};
    std::vector<Ref<Transform>> scanPoints;
    LayerMask blockingLayers;

    void Initialization() override;
    void OnEnterState() override;
    void OnExitState() override;
    void PerformAction() override;

    void StartScan();
    Routine ScanCoroutine();
    Routine ReachClosestWaypoint();
    Routine ScanTowardsDirection(Vec3 targetDirection);
    [[nodiscard]] bool IsPlayerInView(Vec2 originToLookFrom, Vec2 directionToPlayer) const;
    [[nodiscard]] Vec2 GetDirection(float angle) const;

    static void Reflect(TypeBuilder<AIActionQuickScanTarget2D>& t);

  protected:
    Ref<CharacterController2D> _controller2D;
    Ref<CharacterPathfinder2D> _characterPathfinder2D;
    Ref<Transform> _player;
};

}  // namespace kep
