/*
 * Records each play in a running count and a short history, then writes it to the log.
 */
#include "framework/managers/FeedbackPlayer.hpp"

#include <cstdio>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

void FeedbackPlayer::Reflect(TypeBuilder<FeedbackPlayer>& t) {
    t.Field("Label", &FeedbackPlayer::Label);
    t.Operation("PlayFeedbacks", &FeedbackPlayer::PlayFeedbacksHere);
}

void FeedbackPlayer::Initialization(SceneObject* owner) {
    _owner = Ref<SceneObject>(owner);
}

void FeedbackPlayer::PlayFeedbacks(Vec3 position) {
    ++_playCount;
    _recent.push_back({position, GetRuntime().GetTime().time});
    // Trimmed after adding, so the ninth play drops the first, while _playCount goes on to 9.
    if (_recent.size() > MaxRecentPlays) _recent.pop_front();
    char where[64];
    // Bounded by the buffer: very large coordinates are cut short in the text.
    std::snprintf(where, sizeof where, "(%.2f, %.2f)", static_cast<double>(position.x),
                  static_cast<double>(position.y));
    Log::Info("Feedback '" + (Label.empty() ? Name() : Label) + "' played at " + where);
}

void FeedbackPlayer::PlayFeedbacksHere() {
    PlayFeedbacks(GetTransform().Position());
}

}  // namespace kep
