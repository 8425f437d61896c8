/*
 * Plays step clips at a rhythm set by the character's movement state. Start finds the audio source
 * and the character; Update then runs a countdown that is zeroed whenever the character is not
 * moving normally, and plays a clip each time it runs out.
 */
#include "game/noise/FootstepSounds.hpp"

#include "engine/AudioSource.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"

namespace kep {

void FootstepSounds::Start() {
    if (!source) source = Ref<AudioSource>(GetComponent<AudioSource>());
    _character = Ref<Character>(GetComponentInParent<Character>());
}

void FootstepSounds::Update() {
    Character* character = _character.Get();
    AudioSource* audio = source.Get();
    if (!character || !audio) return;
    const MovementStates state = character->MovementState.CurrentState();
    const bool moving = (state == MovementStates::Walking || state == MovementStates::Running) &&
                        character->ConditionState.CurrentState() == ConditionStates::Normal;
    if (!moving) {
        _untilNext = 0.0f;  // the next step sounds at once
        return;
    }
    _untilNext -= GetRuntime().GetTime().deltaTime;
    // With stepInterval 0.45 and frames of 0.1 s, the countdown goes 0.35, 0.25, 0.15, 0.05,
    // -0.05, so the next step sounds on the fifth frame. The overshoot is not carried over.
    if (_untilNext > 0.0f) return;
    const bool running = state == MovementStates::Running;
    _untilNext = running ? runInterval : stepInterval;
    // Written as a negated test so that a NaN interval is caught along with zero and negative
    // ones.
    if (!(_untilNext > 0.0f)) _untilNext = 0.1f;  // a step at most every frame-and-a-bit
    audio->clip = running ? runClip : walkClip;
    audio->loop = false;
    audio->Play();
    ++_steps;
}

void FootstepSounds::Reflect(TypeBuilder<FootstepSounds>& t) {
    t.Field("source", &FootstepSounds::source);
    t.Field("walkClip", &FootstepSounds::walkClip);
    t.Field("runClip", &FootstepSounds::runClip);
    t.Field("stepInterval", &FootstepSounds::stepInterval);
    t.Field("runInterval", &FootstepSounds::runInterval);
}

}  // namespace kep
