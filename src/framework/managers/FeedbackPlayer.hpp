#pragma once
// A feedback player: the sounds and effects a component plays on an event. For now a play is
// recorded (count, position, time) and logged; the renderer draws a marker at the recent plays.
// Components that own one initialise it with their object at start and play it at a position.
#include <cstddef>
#include <deque>
#include <string>

#include "engine/Component.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class FeedbackPlayer : public Behaviour {
  public:
    static void Reflect(TypeBuilder<FeedbackPlayer>& t);

    struct Play {
        Vec3 position;
        double time = 0.0;  // scaled time of the play
    };
    static constexpr std::size_t MaxRecentPlays = 8;

    // Shown in the log line; the object's name when empty.
    std::string Label;

    void Initialization(SceneObject* owner);
    void PlayFeedbacks(Vec3 position);
    // At this object's own position (for designer actions).
    void PlayFeedbacksHere();

    [[nodiscard]] SceneObject* Owner() const { return _owner.Get(); }
    [[nodiscard]] int PlayCount() const { return _playCount; }
    [[nodiscard]] Vec3 LastPosition() const { return _recent.empty() ? Vec3{} : _recent.back().position; }
    [[nodiscard]] double LastPlayTime() const { return _recent.empty() ? -1.0 : _recent.back().time; }
    // The most recent plays, oldest first, at most MaxRecentPlays.
    [[nodiscard]] const std::deque<Play>& RecentPlays() const { return _recent; }

  private:
    Ref<SceneObject> _owner;
    int _playCount = 0;
    std::deque<Play> _recent;
};

}  // namespace kep
