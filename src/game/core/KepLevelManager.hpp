#pragma once
// The game's level manager: the framework's, plus the list of enemies that freeze and unfreeze
// together (dialogues, the mainframe display, rewarded adverts, the first-play pause) and an
// interstitial advert when the player dies.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.hpp"
#include "framework/managers/LevelManager.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Character;

class KepLevelManager : public LevelManager {
  public:
    static void Reflect(TypeBuilder<KepLevelManager>& t);

    KepLevelManager();

    // The level manager of the running scene when it is this class, else null.
    [[nodiscard]] static KepLevelManager* Current();

    std::vector<Ref<Character>> EnemyCharacters;
    // A player death also asks the advert controller for an interstitial.
    bool forcePlayAtStart = false;
    // The level's music (a clip of the SoundBank), played by the HUD's LevelMusic.
    std::string Music = "music_calm";

    // In list order; empty entries are skipped. Each caller freezes for its own reason
    // (FreezeReasons.hpp), so the end of a dialogue does not release the first-play pause; the
    // unnamed forms (scene data) use the reason "Enemies".
    void FreezeEnemies(std::string_view reason);
    void UnFreezeEnemies(std::string_view reason);
    void FreezeEnemies() { FreezeEnemies("Enemies"); }
    void UnFreezeEnemies() { UnFreezeEnemies("Enemies"); }

    Routine PlayerDeadCo() override;
};

}  // namespace kep
