#pragma once
// The music under a level: the level manager's Music (KepLevelManager), switched to chaseClip while
// any enemy has seen the player (the "!" over it) and back once none has. A scene without the game's
// level manager (the start screen) keeps the source's own clip. The source is the audio source on
// the same object unless one is named; it should be music, looping and not spatial.
#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AudioSource;

class LevelMusic : public Behaviour {
  public:
    Ref<AudioSource> source;
    // Empty: the level's music plays on through a chase.
    std::string chaseClip = "music_tense";
    // Seconds between looks at the enemies.
    float checkInterval = 0.25f;

    // What should be playing now.
    [[nodiscard]] const std::string& Wanted() const { return _wanted; }

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<LevelMusic>& t);

  private:
    [[nodiscard]] bool AnyEnemyChasing() const;
    std::string _levelClip;
    std::string _wanted;
    float _untilCheck = 0.0f;
};

// Has `kep check` name a level's Music or a chase clip that is none of the game's sounds.
void AddLevelMusicContentChecks();

}  // namespace kep
