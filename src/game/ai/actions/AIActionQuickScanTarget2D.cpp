/*
 * Runs a look-around as a routine beside the per-frame action. The routine picks where to stand
 * and stores it as the brain's target, then changes scanDirection over time; PerformAction copies
 * that direction to the controller and sends the pathfinder to the target. The sweeps read the
 * controller's direction back, so they depend on PerformAction running between the routine's
 * waits.
 */
#include "game/ai/actions/AIActionQuickScanTarget2D.hpp"

#include <limits>

#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {
namespace {
// Scan points this far from the enemy or farther are never used.
constexpr float kMaxScanPointDistance = 15.0f;
// The pause between choosing the look direction and the first sweep gives PerformAction time to
// put that direction on the controller, from which the sweep angle is measured.
constexpr float kSettleSeconds = 0.5f;
}  // namespace

void AIActionQuickScanTarget2D::Initialization() {
    scanning = true;
    if (Character* character = enemyai::FindCharacter(*this)) {
        _controller2D = character->Controller();
        _characterPathfinder2D = character->FindAbility<CharacterPathfinder2D>();
    }
}

void AIActionQuickScanTarget2D::OnEnterState() {
    AIAction::OnEnterState();
    // The lookup is repeated on each entry until a player has been found, then the stored
    // reference is reused.
    if (!_player) _player = enemyai::FindHidingPlayer(*this);
    if (_brain) _brain->Target.Reset();
    StartScan();
}

void AIActionQuickScanTarget2D::OnExitState() {
    AIAction::OnExitState();
    if (_brain) _brain->Target.Reset();
    // Rearms the flag for the next entry. Stopping the routines matters too: a scan left running
    // would set scanning to false after the state was left.
    scanning = true;
    StopAllRoutines();
}

void AIActionQuickScanTarget2D::PerformAction() {
    if (CharacterController2D* controller = _controller2D.Get()) controller->CurrentDirection = scanDirection;
    if (!_brain) return;
    if (Transform* target = _brain->Target.Get()) {
        if (CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get())
            pathfinder->SetNewDestination(target);
    }
}

void AIActionQuickScanTarget2D::StartScan() {
    StartRoutine(ScanCoroutine());
}

Routine AIActionQuickScanTarget2D::ScanCoroutine() {
    co_await ReachClosestWaypoint();
    co_await ScanTowardsDirection(Vec3(GetDirection(scanAngle)));
    // The angle is relative to the facing left by the first sweep, hence the factor of two. With
    // scanAngle 20 the first sweep turns towards +20 and this one turns 40 back, ending about 20
    // on the other side of the original look.
    co_await ScanTowardsDirection(Vec3(GetDirection(-2.0f * scanAngle)));
    scanning = false;
}

Routine AIActionQuickScanTarget2D::ReachClosestWaypoint() {
    Character* character = enemyai::FindCharacter(*this);
    Transform& self = character ? character->GetTransform() : GetTransform();
    const Vec3 here = self.Position();

    Transform* chosen = nullptr;
    float best = kMaxScanPointDistance;
    for (const Ref<Transform>& ref : scanPoints) {
        Transform* point = ref.Get();
        if (!point) continue;
        const float distance = PlanarDistance(here, point->Position());
        // best is both the range limit and the closest distance so far. The strict comparison lets
        // the earlier of two equally distant points win.
        if (distance < best) {
            best = distance;
            chosen = point;
        }
    }
    Transform* player = _player.Get();
    // A player at least as close as the best point: scanning from here sees as much.
    const float playerDistance =
        player ? PlanarDistance(here, player->Position()) : std::numeric_limits<float>::infinity();
    // With the best point 6 away, a player at 4 keeps the enemy where it is, while a player at 9,
    // or no player (infinity), sends it to the point.
    Transform* origin = (chosen && playerDistance > best) ? chosen : &self;

    // The view is judged from the chosen spot, not from where the enemy stands now. If the player
    // is hidden from there, or there is none, the look keeps the controller's current direction.
    const Vec2 from = origin->Position().xy();
    Vec2 look = from + (_controller2D ? _controller2D->CurrentDirection : Vec2::Zero());
    if (player) {
        const Vec2 toPlayer = player->Position().xy() - from;
        if (IsPlayerInView(from, toPlayer)) look = player->Position().xy();
    }
    if (_brain) _brain->Target = origin;
    scanDirection = NormalizeOrZero(look - from);
    co_await Wait(kSettleSeconds);
}

Routine AIActionQuickScanTarget2D::ScanTowardsDirection(Vec3 targetDirection) {
    const Vec2 start = _controller2D ? _controller2D->CurrentDirection : scanDirection;
    const Vec2 target = targetDirection.xy();
    float elapsed = 0.0f;
    while (elapsed < scanDuration) {
        // The weight stays below 1 because elapsed is tested first: steps of 0.5 seconds over 2
        // seconds give 0, 0.25, 0.5 and 0.75. A scanDuration of zero skips the loop and so the
        // division. The blend is straight, not a rotation, so the vector can be shorter than unit
        // length midway.
        scanDirection = Lerp(start, target, elapsed / scanDuration);
        elapsed += enemyai::FrameTime(*this);
        co_await NextFrame();
    }
}

bool AIActionQuickScanTarget2D::IsPlayerInView(Vec2 originToLookFrom, Vec2 directionToPlayer) const {
    // The player stands at the end of the ray: only what lies between can hide them.
    const float distance = Length(directionToPlayer);
    // A player on the same spot leaves no direction to cast along and nothing in between, so it
    // counts as seen.
    if (distance <= kNormalizeEpsilon) return true;
    PhysicsWorld& world = PhysicsWorld::Of(GetRuntime());
    return !world.Raycast(originToLookFrom, directionToPlayer, distance,
                          {blockingLayers, QueryTriggers::Ignore});
}

// Turns the controller's facing at the moment of the call, so the result depends on when it is
// asked for. Without a controller it is zero.
Vec2 AIActionQuickScanTarget2D::GetDirection(float angle) const {
    const Vec2 facing = _controller2D ? _controller2D->CurrentDirection : Vec2::Zero();
    return NormalizeOrZero(Rotate(facing, angle));
}

void AIActionQuickScanTarget2D::Reflect(TypeBuilder<AIActionQuickScanTarget2D>& t) {
    t.Base<AIAction>();
    t.Field("scanDuration", &AIActionQuickScanTarget2D::scanDuration);
    t.Field("scanAngle", &AIActionQuickScanTarget2D::scanAngle);
    t.Field("scanPoints", &AIActionQuickScanTarget2D::scanPoints);
    t.Field("blockingLayers", &AIActionQuickScanTarget2D::blockingLayers);
    t.Operation("StartScan", &AIActionQuickScanTarget2D::StartScan);
}

}  // namespace kep
