#pragma once
// Game-flow events of the framework (player death, spawn, level start, pause…), broadcast to
// every registered listener, most recently registered first, like the named game event.
// Main thread only. A listener removed during a trigger before it is reached is skipped.
#include <cstddef>

namespace kep {

class Character;

enum class GameFlowEventType {
    LevelStart,
    LevelComplete,
    LevelEnd,
    Pause,
    UnPause,
    PlayerDeath,
    SpawnCharacterStarts,
    SpawnComplete,
    RespawnStarted,
    RespawnComplete,
    CharacterSwitch,
    TogglePause,
    LoadNextScene,
};

struct GameFlowEvent {
    GameFlowEventType EventType;
    Character* OriginCharacter = nullptr;  // may be null

    static void Trigger(GameFlowEventType type, Character* origin = nullptr);
};

class GameFlowEventListener {
public:
    virtual ~GameFlowEventListener() = default;
    virtual void OnGameFlowEvent(const GameFlowEvent& event) = 0;
};

class GameFlowEventManager {
public:
    GameFlowEventManager() = delete;
    // Adding a registered listener again changes nothing; removing an absent one is silent.
    static void AddListener(GameFlowEventListener* listener);
    static void RemoveListener(GameFlowEventListener* listener);
    static void Trigger(const GameFlowEvent& event);
    [[nodiscard]] static std::size_t ListenerCount();
};

}  // namespace kep
