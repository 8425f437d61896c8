#pragma once
// A list of points to walk, and which one is current.
//
// Points are offsets from the path object's position when the path initialises (at Start, or at its
// first use if that comes sooner), captured as _initialPosition: the path stays where it was laid out
// even when it sits on the character that walks it. AbsolutePositions makes them world positions.
//
// Cycles, from point 0:
// - Loop: 0, 1, ..., n-1, 0, 1, ... (Descending initial direction: 0, n-1, n-2, ..., 0, n-1, ...).
// - BackAndForth: 0, 1, ..., n-1, n-2, ..., 0, 1, ...
// - OnlyOnce: 0, 1, ..., n-1, then stays at n-1 with EndReached() true.
// A path of one point stays on it; an empty path has no current point (CurrentPoint() is the
// initial position, CurrentIndex() -1).
//
// The walker reports its position through AdvanceWhenArrived (or turns on AutoAdvance to have the
// path watch its owner: the Character in its parents, else its own object). Arrival is a planar
// distance of at most MinDistanceToGoal; the path then waits the point's Delay (scaled seconds,
// counted from the first frame of arrival) before moving on.
#include <vector>

#include "engine/Component.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;

struct PatrolPathElement {
    Vec3 PathElementPosition{};
    // Seconds to wait at the point once reached, before the next one becomes current.
    float Delay = 0.0f;

    static void Reflect(TypeBuilder<PatrolPathElement>& t);
};

class PatrolPath : public Behaviour {
  public:
    enum class CycleOptions { BackAndForth, Loop, OnlyOnce };
    enum class MovementDirections { Ascending, Descending };

    std::vector<PatrolPathElement> PathElements;
    CycleOptions CycleOption = CycleOptions::Loop;
    MovementDirections LoopInitialMovementDirection = MovementDirections::Ascending;
    float MinDistanceToGoal = 0.1f;
    bool AbsolutePositions = false;
    bool AutoAdvance = false;

    Vec3 _initialPosition{};

    [[nodiscard]] int CurrentIndex() const;
    [[nodiscard]] Vec3 CurrentPoint() const;
    // World position of a point; the initial position for an index out of range.
    [[nodiscard]] Vec3 PointPosition(int index) const;
    [[nodiscard]] int PointCount() const { return static_cast<int>(PathElements.size()); }
    // OnlyOnce: the last point has become current.
    [[nodiscard]] bool EndReached() const;

    void AdvanceToNextPoint();
    // Back to point 0 and the initial direction.
    void ResetPath();

    [[nodiscard]] bool IsCloseToCurrentPoint(Vec3 position) const;
    // Call once a frame with the walker's position: true in the frame the path moves on.
    bool AdvanceWhenArrived(Vec3 position);
    // Arrived and waiting out the point's delay.
    [[nodiscard]] bool IsWaiting() const { return _waiting; }

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<PatrolPath>& t);

  private:
    void EnsureInitialized() const;
    void ResetCursor();

    mutable bool _initialized = false;
    mutable int _index = 0;
    mutable int _direction = 1;
    bool _endReached = false;
    bool _waiting = false;
    double _arrivedAt = 0.0;
};

}  // namespace kep
