/*
 * Keeps a cursor on a list of patrol points and moves it as the walker arrives. Update, with
 * AutoAdvance on, or an outside caller feeds positions to AdvanceWhenArrived, which checks the
 * distance, waits out the delay and calls AdvanceToNextPoint. The entry points that depend on the
 * start position or cursor initialise the path first, so they work before Start.
 */
#include "framework/ai/PatrolPath.hpp"

#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"

namespace kep {

void PatrolPathElement::Reflect(TypeBuilder<PatrolPathElement>& t) {
    t.Field("PathElementPosition", &PatrolPathElement::PathElementPosition);
    t.Field("Delay", &PatrolPathElement::Delay);
}

// Const readers may be the first to use the path, hence the cast. The position is captured once;
// ResetPath does not take it again.
void PatrolPath::EnsureInitialized() const {
    if (_initialized) return;
    auto& self = const_cast<PatrolPath&>(*this);
    self._initialized = true;
    self._initialPosition = GetTransform().Position();
    self.ResetCursor();
}

int PatrolPath::CurrentIndex() const {
    EnsureInitialized();
    // Clamps without storing: if the list shrinks to 3 points while the index is 5, this reads 2.
    return PathElements.empty() ? -1 : Clamp(_index, 0, PointCount() - 1);
}

Vec3 PatrolPath::CurrentPoint() const {
    return PointPosition(CurrentIndex());
}

Vec3 PatrolPath::PointPosition(int index) const {
    EnsureInitialized();
    if (index < 0 || index >= PointCount()) return _initialPosition;
    const Vec3 p = PathElements[static_cast<std::size_t>(index)].PathElementPosition;
    return AbsolutePositions ? p : _initialPosition + p;
}

bool PatrolPath::EndReached() const {
    EnsureInitialized();
    return _endReached;
}

void PatrolPath::AdvanceToNextPoint() {
    EnsureInitialized();
    _waiting = false;
    const int count = PointCount();
    // The list may have shrunk since the index was set.
    _index = count == 0 ? 0 : Clamp(_index, 0, count - 1);
    if (count <= 1) {
        // A single point is the end for OnlyOnce; an empty path never ends.
        _endReached = CycleOption == CycleOptions::OnlyOnce && count == 1;
        return;
    }
    switch (CycleOption) {
        case CycleOptions::Loop:
            // Adding count keeps the sum from going negative: from 0 downwards with 4 points, (0 -
            // 1 + 4) % 4 is 3.
            _index = (_index + _direction + count) % count;
            break;
        case CycleOptions::BackAndForth:
            // Turns before stepping, so an end is not repeated: with 3 points, index 2 going up
            // flips to -1 and lands on 1.
            if (_index + _direction < 0 || _index + _direction >= count) _direction = -_direction;
            _index += _direction;
            break;
        case CycleOptions::OnlyOnce:
            if (_index < count - 1) ++_index;
            break;
    }
    // Set as the last point becomes current, before the walker gets there. AdvanceWhenArrived then
    // stops, so that point's Delay is not waited out.
    if (CycleOption == CycleOptions::OnlyOnce && _index == count - 1) _endReached = true;
}

void PatrolPath::ResetPath() {
    EnsureInitialized();
    ResetCursor();
}

void PatrolPath::ResetCursor() {
    _index = 0;
    // The initial direction is read only here, so changing it later takes effect at the next
    // reset.
    _direction =
        CycleOption == CycleOptions::Loop && LoopInitialMovementDirection == MovementDirections::Descending
            ? -1
            : 1;
    _endReached = CycleOption == CycleOptions::OnlyOnce && PathElements.size() == 1;
    _waiting = false;
}

bool PatrolPath::IsCloseToCurrentPoint(Vec3 position) const {
    if (CurrentIndex() < 0) return false;
    return PlanarDistance(position, CurrentPoint()) <= MinDistanceToGoal;
}

bool PatrolPath::AdvanceWhenArrived(Vec3 position) {
    // Leaving the radius cancels the wait; the next arrival counts the delay from zero.
    if (!IsCloseToCurrentPoint(position) || EndReached()) {
        _waiting = false;
        return false;
    }
    const double now = GetRuntime().GetTime().time;
    // Only the first frame of arrival sets the time. With a delay of 0 the path moves on in that
    // same frame.
    if (!_waiting) {
        _waiting = true;
        _arrivedAt = now;
    }
    const float delay = PathElements[static_cast<std::size_t>(CurrentIndex())].Delay;
    // Float frame steps add up inexactly; a delay must not slip a frame over it.
    if (now - _arrivedAt < static_cast<double>(delay) - 1e-6) return false;
    const int before = _index;
    AdvanceToNextPoint();
    // False on a path of one point, where the cursor has nowhere to go.
    return _index != before;
}

void PatrolPath::Start() {
    EnsureInitialized();
}

void PatrolPath::Update() {
    if (!AutoAdvance) return;
    const Character* owner = GetComponentInParent<Character>(true);
    const Transform& walker = owner ? owner->GetTransform() : GetTransform();
    AdvanceWhenArrived(walker.Position());
}

void PatrolPath::Reflect(TypeBuilder<PatrolPath>& t) {
    t.Field("PathElements", &PatrolPath::PathElements);
    t.Field("CycleOption", &PatrolPath::CycleOption);
    t.Field("LoopInitialMovementDirection", &PatrolPath::LoopInitialMovementDirection);
    t.Field("MinDistanceToGoal", &PatrolPath::MinDistanceToGoal);
    t.Field("AbsolutePositions", &PatrolPath::AbsolutePositions);
    t.Field("AutoAdvance", &PatrolPath::AutoAdvance);
    t.Operation("AdvanceToNextPoint", &PatrolPath::AdvanceToNextPoint);
    t.Operation("ResetPath", &PatrolPath::ResetPath);
}

}  // namespace kep
