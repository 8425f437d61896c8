#pragma once
// The level manager of one scene: spawns the player, brackets the level with the flow events and
// the "Load" / "Save" game events, leaves for another level through the loading scene, freezes
// characters, and runs the player-dead routine. LevelManager::Current() is the one of the running
// scene (the last to wake), empty once it is destroyed.
//
// Start of level: spawn at the point of entry the game manager stored for this level (kept there
// for the next time), else at InitialSpawnPoint, else where the player stands (a template's own
// position, the origin for a prefab), facing the way that point of entry faces; raise LevelStart;
// then, once every behaviour of the scene has started (the first Update), raise "Load" if a player
// exists.
//
// Level bounds (UseLevelBounds): at the end of every frame, after every LateUpdate (so after the
// camera has followed), each player's position is clamped into Bounds, and the main camera is moved
// the least way that keeps its whole view inside them (centred along an axis where the level is
// smaller than the view; the view's width from the UI's screen size). A rectangle without area
// bounds nothing. Player IDs (AutoAttributePlayerIDs): the
// players get "Player1", "Player2", ... in spawn order, on their Character and on an InputManager
// of their own object.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/PrefabRef.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/Vec.hpp"
#include "framework/GameFlowEvent.hpp"
#include "framework/managers/CheckPoint.hpp"
#include "framework/managers/PointOfEntry.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Character;

// An axis-aligned rectangle of the level, in world units.
struct LevelBounds {
    static void Reflect(TypeBuilder<LevelBounds>& t);

    Vec2 center;
    Vec2 size;

    // The point moved the least way needed to lie inside (edges included).
    [[nodiscard]] Vec2 Clamp(Vec2 p) const;
};

class LevelManager : public Behaviour, public GameFlowEventListener {
  public:
    static void Reflect(TypeBuilder<LevelManager>& t);

    [[nodiscard]] static LevelManager* Current() { return _current.Get(); }

    // Characters to spawn, from content/prefabs.
    std::vector<PrefabRef> PlayerPrefabs;
    // Objects of the scene copied to spawn a player (kept inactive by the scene as templates).
    std::vector<Ref<SceneObject>> PlayerTemplates;
    // Player characters already placed in the scene; when set, nothing is spawned.
    std::vector<Ref<Character>> SceneCharacters;
    Ref<Transform> InitialSpawnPoint;
    std::vector<PointOfEntry> PointsOfEntry;
    std::vector<Ref<CheckPoint>> Checkpoints;
    Ref<CheckPoint> CurrentCheckpoint;
    std::string LoadingSceneName = "LoadingScreen";
    float IntroFadeDuration = 1.0f;  // unscaled seconds
    float OutroFadeDuration = 1.0f;  // unscaled seconds
    float RespawnDelay = 2.0f;       // used when the scene has no death screen
    float DelayBeforeDeathScreen = 1.0f;
    Ref<SceneObject> DeathScreen;  // shown by switching it on
    bool UseLevelBounds = false;
    LevelBounds Bounds;
    bool AutoAttributePlayerIDs = false;

    // The player characters of this level, spawned or taken from SceneCharacters.
    std::vector<Ref<Character>> Players;

    void SetCurrentCheckpoint(CheckPoint* checkpoint) { CurrentCheckpoint = Ref<CheckPoint>(checkpoint); }

    // Raises "Save" and LevelEnd, fades out over OutroFadeDuration, then loads the level through
    // the loading scene. An empty name goes to "StartScreen"; an unregistered one is an error and
    // nothing happens. A later call replaces a transition still fading.
    virtual void GotoLevel(const std::string& levelName);
    // Every character of the running scenes.
    // Every character of the scene, for `reason` (see Character::Freeze: a character moves again
    // only when all its reasons are released). The unnamed forms use the reason "LevelManager".
    void FreezeCharacters(std::string_view reason);
    void UnFreezeCharacters(std::string_view reason);
    void FreezeCharacters() { FreezeCharacters("LevelManager"); }
    void UnFreezeCharacters() { UnFreezeCharacters("LevelManager"); }
    // Brings the players back in place: at the current checkpoint, else the initial spawn point,
    // else where they are; health restored, the death screen hidden.
    virtual void Respawn();

    // 0 = clear, 1 = black. The renderer draws it over the scene.
    [[nodiscard]] float FadeAlpha() const { return _fadeAlpha; }
    [[nodiscard]] bool IsLeaving() const { return _leaving; }
    [[nodiscard]] const std::string& LevelName() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    // Subclasses that override it call this one: it raises "Load" on the first frame.
    void Update() override;
    void OnGameFlowEvent(const GameFlowEvent& event) override;

    // Started when a player dies: wait DelayBeforeDeathScreen (scaled), then show the death screen
    // (without one: wait RespawnDelay more and Respawn()). Subclasses extend it and co_await this one.
    virtual Routine PlayerDeadCo();

  protected:
    // Fills Players and puts them at their spawn position.
    virtual void SpawnPlayers();
    Routine FadeTo(float target, float duration);
    Routine GotoLevelCo(std::string levelName);

  private:
    friend class LevelBoundsKeeper;
    // Keeps the players and the main camera's view inside Bounds (when UseLevelBounds).
    void KeepInsideBounds();
    Character* Spawn(SceneObject* object);
    void PlaceAtSpawn(Character& character);

    inline static Ref<LevelManager> _current;
    float _fadeAlpha = 0.0f;
    bool _leaving = false;
    bool _listening = false;
    bool _loadPending = false;
    RoutineHandle _fade;
    RoutineHandle _transition;
};

}  // namespace kep
