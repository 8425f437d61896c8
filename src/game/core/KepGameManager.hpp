#pragma once
// The game's run-wide manager: the framework's game manager plus the game's view of the player.
// Every frame it copies whether the player walks or runs; other components read those flags and
// PlayerCharacter instead of looking the player up themselves.
#include "framework/managers/GameManager.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Character;

class KepGameManager : public GameManager {
  public:
    static void Reflect(TypeBuilder<KepGameManager>& t);

    KepGameManager();

    // The run's game manager when it is this class; null otherwise (none yet, or a plain one).
    [[nodiscard]] static KepGameManager* Instance();

    // True when a committed save exists; set by the start screen when it opens.
    bool isGameCreated = false;
    bool isPlayerWalking = false;
    bool isPlayerRunning = false;
    // Written by the restricted-area checker.
    bool isPlayerWithinRestrictedArea = false;
    // The device screen never sleeps while the game runs.
    bool keepDeviceAwakeAlways = false;

    // The Character of the object tagged "Player", looked up on every read (through the runtime's
    // tag index, so it stays cheap); null when there is none.
    [[nodiscard]] Character* PlayerCharacter() const;

    void Start() override;
    void Update() override;
};

}  // namespace kep
