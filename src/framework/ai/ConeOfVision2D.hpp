#pragma once
// What an AI character sees: a circular sector of VisionRadius and VisionAngle (the full opening,
// in degrees) around Direction, from Origin().
//
// A scan (at most once every ScanFrequencyInSeconds of scaled time, 0 = every frame, and at once in
// the first frame after enabling) lists in VisibleTargets the objects with a collider on TargetMask
// that reaches into the vision circle, whose position lies within VisionAngle / 2 of Direction
// (edges included), and towards whose position a ray meets no solid collider on ObstacleMask (the
// target's own colliders and the viewer's never block; triggers never block). The viewer itself
// (this object and, if it belongs to a Character, the whole character) is never a target. Order:
// nearest first, ties by the creation order of the target's first collider. An object is listed
// once however many colliders it has.
//
// OnTargetsDetected runs when a scan lists targets after listing none; OnNoTargetLeft when the list
// empties (a scan that sees nobody, a target destroyed, the cone disabled).
//
// Direction: with FollowCharacterFacing on, the cone looks where its Character looks (the
// CharacterRotation2D angle, else the CharacterOrientation2D facing, else the controller's
// direction when it has one), or along its object's +x axis when it has no character; that happens
// every frame before scanning. Turn it off to drive the cone through SetDirectionAndAngles.
//
// The fan (ShouldDrawMesh): each frame, Origin() followed by the ends of rays cast across the
// opening (MeshResolution rays per degree, at least two), each cut where it meets an obstacle.
// World positions, for the renderer. The rays are cast when MeshPoints() is first read after the
// frame's LateUpdate, from the origin and direction the cone had there: a level full of enemies pays
// only for the cones that are drawn. A MeshRenderer on the cone's object (as of enabling) draws the
// fan: it reads MeshPoints() in the frames it is drawn, and nothing while the cone is off or
// ShouldDrawMesh is. Its colour and material are the renderer's own (the indication handler tints
// the material).
//
// Scans and rays see physics as of the last fixed step.
#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Layers.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Object.hpp"
#include "engine/Transform.hpp"
#include "engine/Vec.hpp"

namespace kep {

class Character;
class CharacterOrientation2D;
class CharacterRotation2D;
class Collider2D;
class MeshRenderer;
template <class T>
class TypeBuilder;

class ConeOfVision2D : public Behaviour {
    // The viewer and its rotation ability, for WarmUp; set where they are looked up.
    mutable WarmAddresses<2> _warm;

  public:
    float VisionRadius = 5.0f;
    float VisionAngle = 90.0f;
    LayerMask TargetMask = LayerMask::FromNames({"Player"});
    LayerMask ObstacleMask = LayerMask::FromNames({"Walls", "Obstacles"});
    float ScanFrequencyInSeconds = 1.0f;
    bool FollowCharacterFacing = true;
    // Added to the object's position to give Origin().
    Vec3 Offset{};
    // Unit vector on the plane; set by the facing, or by SetDirectionAndAngles.
    Vec3 Direction{1.0f, 0.0f, 0.0f};
    // Rotation of the facing (degrees, about z in .z), kept for whoever turns with the cone.
    Vec3 EulerAngles{};
    bool ShouldDrawMesh = true;
    float MeshResolution = 0.2f;

    Hook OnTargetsDetected;
    Hook OnNoTargetLeft;

    // As of the last scan; destroyed targets drop out every frame.
    std::vector<Ref<Transform>> VisibleTargets;

    [[nodiscard]] Vec3 Origin() const;
    // A zero direction keeps the current one.
    void SetDirectionAndAngles(Vec3 direction, Vec3 eulerAngles);
    // Follows the facing (when set to) and scans now, whatever the frequency.
    void ScanForTargets();
    // Rebuilds the fan now.
    void BuildMesh();
    [[nodiscard]] const std::vector<Vec2>& MeshPoints() const;

    // Inside the opening (ignores radius and obstacles); true when `point` is the origin.
    [[nodiscard]] bool IsWithinAngle(Vec3 point) const;
    [[nodiscard]] bool HasLineOfSight(Vec3 point) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void WarmUp(FrameHook hook) const override;

    static void Reflect(TypeBuilder<ConeOfVision2D>& t);

  private:
    struct Candidate {
        Transform* target;
        float distance;
        std::uint64_t colliderId;
    };

    void FollowFacing();
    void FeedMeshRenderer();
    void SetTargets(std::vector<Ref<Transform>> targets);
    void PruneDestroyedTargets();
    // The closest blocking distance along the ray, or `distance` when nothing blocks.
    [[nodiscard]] float ObstacleDistance(Vec2 origin, Vec2 direction, float distance,
                                         const SceneObject* target) const;
    [[nodiscard]] bool IsPartOfViewer(const SceneObject& object) const;
    [[nodiscard]] Character* Viewer() const;
    [[nodiscard]] const SceneObject& ViewerRoot() const;
    void RefreshFacingAbilities(const Character& character) const;

    // What the fan is cast from, as of the LateUpdate that asked for it.
    struct FanShape {
        Vec2 origin;
        Vec2 direction;
        float angle = 0.0f;
        float radius = 0.0f;
        float resolution = 0.0f;
    };
    [[nodiscard]] FanShape CurrentFan() const;
    void CastFan(const FanShape& fan) const;

    mutable std::vector<Vec2> _meshPoints;
    Ref<MeshRenderer> _meshRenderer;
    mutable bool _meshDue = false;
    FanShape _dueFan;
    std::vector<Collider2D*> _overlaps;
    std::vector<Candidate> _candidates;
    double _lastScan = 0.0;
    bool _scanDue = true;
    mutable Ref<Character> _character;
    mutable bool _characterLooked = false;
    // The viewer's facing abilities, as of the ability count below.
    mutable const Character* _abilitiesOf = nullptr;
    mutable std::size_t _abilityCount = 0;
    mutable Ref<CharacterRotation2D> _rotation;
    mutable Ref<CharacterOrientation2D> _orientation;
    DirectionOfAngle _facingOfRotation;
    AngleOfDirection _angleOfFacing;
};

}  // namespace kep
