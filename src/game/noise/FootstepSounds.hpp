#pragma once
// The sound of a character's steps: a step clip on its audio source every stepInterval seconds while
// it walks, runClip every runInterval while it runs; nothing while it stands, hides or is frozen.
// The first step sounds as the character starts moving.
#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AudioSource;
class Character;

class FootstepSounds : public Behaviour {
  public:
    // Empty: the audio source on the same object.
    Ref<AudioSource> source;
    std::string walkClip = "footstep";
    std::string runClip = "run";
    float stepInterval = 0.45f;
    float runInterval = 0.28f;

    [[nodiscard]] int Steps() const { return _steps; }

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<FootstepSounds>& t);

  private:
    Ref<Character> _character;
    float _untilNext = 0.0f;
    int _steps = 0;
};

}  // namespace kep
