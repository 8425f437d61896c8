/*
 * Feeds the debug overlays that show what enemies see, hear, follow and decide.
 * InstallEnemyOverlays registers one provider per overlay name with the runtime's DebugDraw. A
 * provider searches the runtime for its components when called, passes over those that are not
 * active and enabled, and draws the rest under its overlay's name. Providers keep nothing between
 * calls. BrainLabel only builds text, so it also works apart from the drawing.
 */
#include "EnemyOverlays.hpp"

#include <cstdio>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/ai/ConeOfVision2D.hpp"
#include "framework/character/Character.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "game/noise/AINoiseBrain.hpp"
#include "game/noise/NoiseEmitter.hpp"
#include "game/noise/NoiseManager.hpp"
#include "render/DebugDraw.hpp"

namespace kep::app {
namespace {

constexpr Color kConeIdle{1.0f, 0.82f, 0.25f, 0.95f};
constexpr Color kConeSeeing{1.0f, 0.3f, 0.3f, 1.0f};
constexpr Color kNoise{1.0f, 0.6f, 0.15f, 0.95f};
constexpr Color kHearing{0.45f, 0.75f, 1.0f, 0.8f};
constexpr Color kPath{0.35f, 0.95f, 0.55f, 0.95f};
constexpr Color kBrain{0.95f, 0.95f, 0.9f, 1.0f};
constexpr Color kBrainHunting{1.0f, 0.45f, 0.4f, 1.0f};

void Cross(DebugDraw& draw, const char* overlay, Vec2 at, float half, Color color) {
    draw.Line(overlay, at + Vec2{-half, -half}, at + Vec2{half, half}, color);
    draw.Line(overlay, at + Vec2{-half, half}, at + Vec2{half, -half}, color);
}

// Where an enemy stands: its character's position, else the component's own object.
Vec2 EnemyPosition(const Component& part) {
    // A part may sit on a child object with an offset of its own. Going by the character above it
    // keeps circles, lines and labels of one enemy on the same point.
    if (const Character* owner = part.GetComponentInParent<Character>(true))
        return owner->GetTransform().Position().xy();
    return part.GetTransform().Position().xy();
}

void DrawCones(DebugDraw& draw, Runtime& runtime) {
    // Declared outside the loop so that its storage is reused from cone to cone.
    std::vector<Vec2> outline;
    for (ConeOfVision2D* cone : runtime.FindObjectsOfType<ConeOfVision2D>()) {
        if (!cone->IsActiveAndEnabled()) continue;
        const bool seeing = !cone->VisibleTargets.empty();
        const Color color = seeing ? kConeSeeing : kConeIdle;
        const std::vector<Vec2>& fan = cone->MeshPoints();
        // Fewer than three points enclose no area. The first point is added again at the end
        // because a polyline does not close itself: A, B, C is drawn as A, B, C, A.
        if (fan.size() >= 3) {
            outline.assign(fan.begin(), fan.end());
            outline.push_back(fan.front());
            draw.Polyline("cones", outline, color, 0.0f, !seeing);
        }
        const Vec2 origin = cone->Origin().xy();
        for (const Ref<Transform>& target : cone->VisibleTargets) {
            const Transform* t = target.Get();
            // A reference that no longer leads to a transform gets no ray and no label.
            if (!t) continue;
            const Vec2 at = t->Position().xy();
            draw.Line("cones", origin, at, kConeSeeing);
            draw.Label("cones", at, "sees " + DebugDraw::LabelName(t->GetObject().Name()), kConeSeeing, 0.0f, {0.0f, 26.0f});
        }
    }
}

void DrawNoise(DebugDraw& draw, Runtime& runtime) {
    for (NoiseEmitter* emitter : runtime.FindObjectsOfType<NoiseEmitter>()) {
        // An emitter that is not playing on makes no circle, even though its component is enabled.
        if (!emitter->IsActiveAndEnabled() || !emitter->keepPlaying) continue;
        const Vec2 at = emitter->GetTransform().Position().xy();
        draw.Circle("noise", at, emitter->noiseRadius, kNoise);
        draw.Label("noise", at + Vec2{0.0f, emitter->noiseRadius}, "noise", kNoise, 0.0f, {0.0f, 10.0f});
    }
    // Does not depend on the emitters above, so the last place can stay marked when none of them
    // is playing. With no manager, or no location in it, the cross is left out.
    if (const NoiseManager* manager = NoiseManager::Instance.Get()) {
        if (const Transform* last = manager->noiseLocation.Get()) {
            const Vec2 at = last->Position().xy();
            Cross(draw, "noise", at, 0.3f, kNoise);
            draw.Label("noise", at, "last noise", kNoise, 0.0f, {0.0f, 20.0f});
        }
    }
    for (AINoiseBrain* hearing : runtime.FindObjectsOfType<AINoiseBrain>()) {
        if (!hearing->IsActiveAndEnabled()) continue;
        const Vec2 enemy = EnemyPosition(*hearing);
        // The hearing range is drawn whether or not anything has been heard, so it comes before
        // the test of the marker.
        draw.Circle("noise", enemy, hearing->hearingRadius, kHearing, 0.0f, false, true);
        // The marker is made at the origin and first moved by the walk to a noise: until then it
        // marks nothing.
        const Transform* target = hearing->NoiseTarget.Get();
        if (!target || target->Position() == Vec3::Zero()) continue;
        const Vec2 at = target->Position().xy();
        draw.Line("noise", enemy, at, kHearing, 0.0f, true);
        Cross(draw, "noise", at, 0.25f, kHearing);
        draw.Label("noise", at, "heard", kHearing, 0.0f, {0.0f, -18.0f});
    }
}

void DrawPaths(DebugDraw& draw, Runtime& runtime) {
    std::vector<Vec2> points;
    for (CharacterPathfinder2D* finder : runtime.FindObjectsOfType<CharacterPathfinder2D>()) {
        if (!finder->IsActiveAndEnabled()) continue;
        const Transform* destination = finder->Target.Get();
        // Before the first path its points are placeholders at the origin.
        if (!destination || !finder->CurrentPath() || finder->Waypoints.empty()) continue;
        points.clear();
        for (const Vec3& p : finder->Waypoints) points.push_back(p.xy());
        draw.Polyline("paths", points, kPath, 0.0f, true);
        for (Vec2 p : points) draw.Circle("paths", p, 0.08f, kPath, 0.0f, true);
        // The index may lie outside the path. With 4 waypoints, 0 to 3 get the line and ring,
        // while -1 or 4 leaves only the dashed path, its dots and the destination.
        const int next = finder->NextWaypointIndex;
        if (next >= 0 && next < static_cast<int>(points.size())) {
            const Vec2 at = points[static_cast<std::size_t>(next)];
            draw.Line("paths", EnemyPosition(*finder), at, kPath);
            draw.Circle("paths", at, 0.22f, kPath);
        }
        // Uses where the target stands now, which can differ from the last waypoint if it has
        // moved since the path was made.
        const Vec2 goal = destination->Position().xy();
        draw.Box("paths", goal, {0.5f, 0.5f}, 0.0f, kPath);
        draw.Label("paths", goal, "to " + DebugDraw::LabelName(destination->GetObject().Name()), kPath, 0.0f, {0.0f, 22.0f});
    }
}

void DrawBrains(DebugDraw& draw, Runtime& runtime) {
    for (AIBrain* brain : runtime.FindObjectsOfType<AIBrain>()) {
        if (!brain->IsActiveAndEnabled()) continue;
        // The colour follows the target alone, not the state's name, so it works for states of any
        // name.
        const Color color = brain->Target ? kBrainHunting : kBrain;
        draw.Label("ai", EnemyPosition(*brain), BrainLabel(*brain), color, 0.0f, {0.0f, -34.0f});
    }
}

}  // namespace

// The parts come in a fixed order: state, seconds, "(off)" for an inactive brain, then the target.
// A stopped brain may read "Chase 1.4s (off) -> Player".
std::string BrainLabel(const AIBrain& brain) {
    std::string state = brain.CurrentStateName();
    if (state.empty()) return "(no state)";
    char seconds[32];
    // The size given to snprintf cuts a very long number short instead of letting it run past the
    // buffer.
    std::snprintf(seconds, sizeof seconds, " %.1fs", static_cast<double>(brain.TimeInThisState()));
    state += seconds;
    if (!brain.BrainActive) state += " (off)";
    if (const Transform* target = brain.Target.Get()) state += " -> " + DebugDraw::LabelName(target->GetObject().Name());
    return state;
}

// Each name here is also the one its provider passes along with every shape, so the two have to be
// changed together.
void InstallEnemyOverlays(Runtime& runtime) {
    DebugDraw& draw = DebugDraw::Of(runtime);
    draw.AddProvider("cones", DrawCones);
    draw.AddProvider("noise", DrawNoise);
    draw.AddProvider("paths", DrawPaths);
    draw.AddProvider("ai", DrawBrains);
}

}  // namespace kep::app
