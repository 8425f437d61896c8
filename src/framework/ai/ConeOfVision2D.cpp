/*
 * Finds what a viewer can see and shapes the fan that shows it. LateUpdate turns Direction to the
 * viewer's facing, runs a scan when one is due, then records the fan's shape; the rays for the fan
 * wait until MeshPoints is read. A scan narrows the physics overlaps by viewer, angle and line of
 * sight, and hands the sorted survivors to SetTargets, which compares old and new lists to run the
 * hooks. Pruning and disabling go through SetTargets too, so the hooks follow the list there as
 * well. Scan, sight test and fan share ObstacleDistance.
 */
#include "framework/ai/ConeOfVision2D.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/MathUtil.hpp"
#include "engine/Prefetch.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "framework/character/CharacterRotation2D.hpp"
#include "physics/Collider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/MeshRenderer.hpp"

namespace kep {
namespace {

// Frame times add up inexactly, so a period may end a hair early. With a period of 1.0, an elapsed
// 0.9999995 still counts as due instead of slipping a frame.
constexpr double kTimeSlack = 1e-6;

// Walks up from the object, itself included, so a collider on any descendant of root counts as
// part of it.
[[nodiscard]] bool IsSameOrBelow(const SceneObject& object, const SceneObject& root) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (o == &root) return true;
    return false;
}

}  // namespace

Vec3 ConeOfVision2D::Origin() const {
    return GetTransform().Position() + Offset;
}

void ConeOfVision2D::SetDirectionAndAngles(Vec3 direction, Vec3 eulerAngles) {
    // Only the planar part counts: (0, 0, 1) leaves Direction as it was, while EulerAngles is
    // still replaced.
    const Vec2 planar = NormalizeOrZero(direction.xy());
    if (planar != Vec2::Zero()) Direction = Vec3(planar);
    EulerAngles = eulerAngles;
}

void ConeOfVision2D::ScanForTargets() {
    FollowFacing();
    // A scan called by hand also restarts the period and settles the one pending since enabling.
    _lastScan = GetRuntime().GetTime().time;
    _scanDue = false;

    PhysicsWorld& world = PhysicsWorld::Of(GetRuntime());
    const Vec2 origin = Origin().xy();
    world.OverlapCircleAll(origin, std::max(VisionRadius, 0.0f), TargetMask, _overlaps);
    _candidates.clear();
    // Overlaps come in collider creation order, so the first collider of an object is its key.
    for (Collider2D* collider : _overlaps) {
        SceneObject& object = collider->GetObject();
        if (IsPartOfViewer(object)) continue;
        Transform* target = &object.GetTransform();
        // Only accepted objects are listed here, so a rejected object with several colliders is
        // tested again for each of them.
        if (std::any_of(_candidates.begin(), _candidates.end(),
                        [target](const Candidate& c) { return c.target == target; }))
            continue;
        const Vec3 position = target->Position();
        if (!IsWithinAngle(position)) continue;
        const Vec2 to = position.xy() - origin;
        const float distance = Length(to);
        // An object on the origin gives no direction to cast along and would divide by almost
        // zero, so it counts as seen. Otherwise the ray ends at its position, and only an obstacle
        // strictly nearer hides it.
        if (distance > kNormalizeEpsilon &&
            ObstacleDistance(origin, to / distance, distance, &object) < distance)
            continue;
        _candidates.push_back({target, distance, collider->Id()});
    }
    std::stable_sort(_candidates.begin(), _candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.colliderId < b.colliderId;
    });
    // Built apart from VisibleTargets, because SetTargets still needs the old list for its
    // comparison.
    std::vector<Ref<Transform>> found;
    found.reserve(_candidates.size());
    for (const Candidate& c : _candidates) found.emplace_back(c.target);
    SetTargets(std::move(found));
}

// Casts at once and drops any pending request, so MeshPoints returns these points until a
// LateUpdate asks for a new fan.
void ConeOfVision2D::BuildMesh() {
    CastFan(CurrentFan());
}

const std::vector<Vec2>& ConeOfVision2D::MeshPoints() const {
    // Uses the recorded shape, not the live one: the cone may have moved since LateUpdate.
    if (_meshDue) CastFan(_dueFan);
    return _meshPoints;
}

ConeOfVision2D::FanShape ConeOfVision2D::CurrentFan() const {
    return {Origin().xy(), Direction.xy(), VisionAngle, VisionRadius, MeshResolution};
}

void ConeOfVision2D::CastFan(const FanShape& fan) const {
    _meshDue = false;
    _meshPoints.clear();
    const Vec2 origin = fan.origin;
    _meshPoints.push_back(origin);
    const float angle = Clamp(fan.angle, 0.0f, 360.0f);
    const float radius = std::max(fan.radius, 0.0f);
    const float wanted = std::round(angle * std::max(fan.resolution, 0.0f));
    // At least one segment, or the step below would divide by zero. An angle of 90 at resolution
    // 0.2 gives 18 segments of 5 degrees, hence 19 rays and, with the origin, 20 points.
    const int segments = std::clamp(static_cast<int>(wanted), 1, 720);
    // Half the opening lies on either side: facing 0 with an opening of 90 runs from -45 to 45.
    const float start = AngleFromDirection(fan.direction) - angle * 0.5f;
    const float step = angle / static_cast<float>(segments);
    for (int i = 0; i <= segments; ++i) {
        const Vec2 direction = DirectionFromAngle(start + step * static_cast<float>(i));
        // No target is exempt here, so an object on ObstacleMask cuts the fan even if a scan would
        // list it.
        _meshPoints.push_back(origin + direction * ObstacleDistance(origin, direction, radius, nullptr));
    }
}

bool ConeOfVision2D::IsWithinAngle(Vec3 point) const {
    const Vec2 to = point.xy() - Origin().xy();
    if (Length(to) <= kNormalizeEpsilon) return true;
    return AngleDeg(Direction.xy(), to) <= VisionAngle * 0.5f;
}

bool ConeOfVision2D::HasLineOfSight(Vec3 point) const {
    const Vec2 origin = Origin().xy();
    const Vec2 to = point.xy() - origin;
    const float distance = Length(to);
    if (distance <= kNormalizeEpsilon) return true;
    // ObstacleDistance hands back the very distance it was given when nothing blocks, so this
    // comparison needs no tolerance. Unlike in a scan, a collider around the point itself can
    // block.
    return ObstacleDistance(origin, to / distance, distance, nullptr) >= distance;
}

void ConeOfVision2D::OnEnable() {
    _scanDue = true;
    FeedMeshRenderer();
}

void ConeOfVision2D::FeedMeshRenderer() {
    // A claimed renderer is kept while the cone is off; enabling again searches only if there is
    // none or it was destroyed.
    if (_meshRenderer) return;
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer || renderer->HasWorldSource()) return;  // none, or another cone's already
    _meshRenderer = renderer;
    // Through a handle: a renderer that outlives the cone draws nothing rather than reading freed memory.
    renderer->SetWorldSource([self = Ref<ConeOfVision2D>(this)]() -> std::span<const Vec2> {
        const ConeOfVision2D* cone = self.Get();
        if (!cone || !cone->IsActiveAndEnabled() || !cone->ShouldDrawMesh) return {};
        return cone->MeshPoints();
    });
}

void ConeOfVision2D::OnDestroy() {
    // The handle is set only when this cone claimed the renderer, so another cone's source is left
    // alone.
    if (MeshRenderer* renderer = _meshRenderer.Get()) renderer->SetWorldSource({});
    _meshRenderer.Reset();
}

void ConeOfVision2D::OnDisable() {
    // A cone that is off sees nobody: nothing may stay detected through it.
    SetTargets({});
}

// Pruned here and again in LateUpdate: a target may be destroyed between the two, and the next
// scan may be far off.
void ConeOfVision2D::Update() {
    PruneDestroyedTargets();
}

void ConeOfVision2D::WarmUp(FrameHook hook) const {
    KEP_ASSERT_FETCHED_AHEAD(ConeOfVision2D, _warm);
    if (hook != kLateUpdate) return;
    Prefetch(&GetTransform());
    _warm.Prefetch();
}

void ConeOfVision2D::LateUpdate() {
    PruneDestroyedTargets();
    const double now = GetRuntime().GetTime().time;
    if (_scanDue || ScanFrequencyInSeconds <= 0.0f ||
        now - _lastScan >= ScanFrequencyInSeconds - kTimeSlack) {
        ScanForTargets();
    } else {
        // Between scans the direction still turns every frame, while the target list stays as the
        // last scan left it.
        FollowFacing();
    }
    if (ShouldDrawMesh) {
        // Recorded after the facing is followed, so the fan has this frame's direction. A request
        // nobody read is simply overwritten and costs no rays.
        _dueFan = CurrentFan();
        _meshDue = true;
    }
}

void ConeOfVision2D::FollowFacing() {
    if (!FollowCharacterFacing) return;
    Vec2 facing;
    if (const Character* character = Viewer()) {
        // Must come before the handles are read, or they could belong to an earlier character or
        // set of abilities.
        RefreshFacingAbilities(*character);
        const CharacterRotation2D* rotation = _rotation.Get();
        const CharacterOrientation2D* orientation = _orientation.Get();
        const CharacterController2D* controller = character->Controller();
        // The first source that applies wins; a disabled ability is passed over, not treated as a
        // facing of zero.
        if (rotation && rotation->IsActiveAndEnabled()) {
            facing = _facingOfRotation(rotation->CurrentRotationAngle());
        } else if (orientation && orientation->IsActiveAndEnabled()) {
            facing = CharacterOrientation2D::ToVector(orientation->CurrentFacingDirection());
        } else if (controller) {
            facing = NormalizeOrZero(controller->CurrentDirection);
        }
    } else {
        facing = NormalizeOrZero(GetTransform().Right().xy());
    }
    // Without a facing, as with a controller whose direction is zero, the cone keeps looking where
    // it last looked.
    if (facing == Vec2::Zero()) return;
    SetDirectionAndAngles(Vec3(facing), Vec3(0.0f, 0.0f, _angleOfFacing(facing)));
}

// Runs a hook only when the list goes from empty to filled or back; exchanging one target for
// another runs neither. The new list is in place before the hook, so listeners read the current
// targets.
void ConeOfVision2D::SetTargets(std::vector<Ref<Transform>> targets) {
    const bool had = !VisibleTargets.empty();
    VisibleTargets = std::move(targets);
    if (!had && !VisibleTargets.empty()) {
        OnTargetsDetected.Invoke();
    } else if (had && VisibleTargets.empty()) {
        OnNoTargetLeft.Invoke();
    }
}

void ConeOfVision2D::PruneDestroyedTargets() {
    if (std::all_of(VisibleTargets.begin(), VisibleTargets.end(),
                    [](const Ref<Transform>& t) { return static_cast<bool>(t); }))
        return;
    // Works on a copy so that SetTargets still finds the old list filled. Erasing in place would
    // lose OnNoTargetLeft when the last target is destroyed.
    std::vector<Ref<Transform>> alive = VisibleTargets;
    std::erase_if(alive, [](const Ref<Transform>& t) { return !t; });
    SetTargets(std::move(alive));
}

float ConeOfVision2D::ObstacleDistance(Vec2 origin, Vec2 direction, float distance,
                                       const SceneObject* target) const {
    if (distance <= 0.0f) return distance;
    PhysicsWorld& world = PhysicsWorld::Of(GetRuntime());
    // Returns the first hit that is not exempt, which relies on the hits coming nearest first.
    for (const RaycastHit2D& hit :
         world.RaycastAll(origin, direction, distance, {ObstacleMask, QueryTriggers::Ignore})) {
        const SceneObject& object = hit.collider->GetObject();
        if (IsPartOfViewer(object)) continue;
        // Colliders on the target's children are exempt as well, but one on its parent still
        // blocks.
        if (target && IsSameOrBelow(object, *target)) continue;
        return hit.distance;
    }
    return distance;
}

bool ConeOfVision2D::IsPartOfViewer(const SceneObject& object) const {
    return IsSameOrBelow(object, ViewerRoot());
}

// A handle with an id but no object had a character that is gone; one without an id found none,
// and then the search is not repeated.
Character* ConeOfVision2D::Viewer() const {
    // Looked up once; again only if that character is destroyed.
    if (!_characterLooked || (_character.Id() && !_character)) {
        _characterLooked = true;
        _character = GetComponentInParent<Character>(true);
        // Replaced together with the handle, so WarmUp does not keep fetching a character that is
        // gone.
        _warm.at[0] = _character.Get();
    }
    return _character.Get();
}

void ConeOfVision2D::RefreshFacingAbilities(const Character& character) const {
    // Searching the abilities every frame is most of what following the facing costs; they change
    // only when abilities are added or removed (the count moves) or destroyed (a handle empties).
    const std::size_t count = character.Abilities().size();
    const bool lost = (_rotation.Id() && !_rotation) || (_orientation.Id() && !_orientation);
    if (&character == _abilitiesOf && count == _abilityCount && !lost) return;
    // Kept only to compare addresses; it is not followed, so it may outlive the character it
    // names.
    _abilitiesOf = &character;
    _abilityCount = count;
    _rotation = character.FindAbility<CharacterRotation2D>();
    _warm.at[1] = _rotation.Get();
    _orientation = character.FindAbility<CharacterOrientation2D>();
}

// A cone on a child object must exempt the whole character, or the body it sits on could block its
// rays or be listed as a target.
const SceneObject& ConeOfVision2D::ViewerRoot() const {
    if (const Character* character = Viewer()) return character->GetObject();
    return GetObject();
}

void ConeOfVision2D::Reflect(TypeBuilder<ConeOfVision2D>& t) {
    t.Field("VisionRadius", &ConeOfVision2D::VisionRadius);
    t.Field("VisionAngle", &ConeOfVision2D::VisionAngle);
    t.Field("TargetMask", &ConeOfVision2D::TargetMask);
    t.Field("ObstacleMask", &ConeOfVision2D::ObstacleMask);
    t.Field("ScanFrequencyInSeconds", &ConeOfVision2D::ScanFrequencyInSeconds);
    t.Field("FollowCharacterFacing", &ConeOfVision2D::FollowCharacterFacing);
    t.Field("Offset", &ConeOfVision2D::Offset);
    t.Field("Direction", &ConeOfVision2D::Direction);
    t.Field("ShouldDrawMesh", &ConeOfVision2D::ShouldDrawMesh);
    t.Field("MeshResolution", &ConeOfVision2D::MeshResolution);
    t.Field("OnTargetsDetected", &ConeOfVision2D::OnTargetsDetected);
    t.Field("OnNoTargetLeft", &ConeOfVision2D::OnNoTargetLeft);
    t.Operation("ScanForTargets", &ConeOfVision2D::ScanForTargets);
}

}  // namespace kep
