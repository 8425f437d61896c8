/*
 * Runs a level from spawn to departure. Start places the players and begins the fade in, and the
 * first Update raises "Load"; a PlayerDeath event leads through PlayerDeadCo to the death screen
 * or to Respawn, and GotoLevel saves, fades out and loads the next scene. The fades share
 * _fadeAlpha, so one has to be stopped before another starts. A runtime service does the bounds
 * clamping at the end of the frame.
 */
#include "framework/managers/LevelManager.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <optional>
#include <utility>

#include "engine/Instantiate.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/GameEvent.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "framework/character/Health.hpp"
#include "framework/character/InputManager.hpp"
#include "framework/managers/GameManager.hpp"
#include "framework/managers/LoadingScreen.hpp"
#include "render/Camera.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {

// Steps the running level manager's bounds after every LateUpdate, whatever order behaviours run in.
class LevelBoundsKeeper : public RuntimeService {
  public:
    void OnFrameEnd(Runtime& runtime) override {
        LevelManager* lm = LevelManager::Current();
        // Current() is static and shared by all runtimes, so the manager must belong to the
        // runtime whose frame is ending.
        if (lm && &lm->GetRuntime() == &runtime && lm->IsActiveAndEnabled()) lm->KeepInsideBounds();
    }
};

void LevelBounds::Reflect(TypeBuilder<LevelBounds>& t) {
    t.Field("center", &LevelBounds::center);
    t.Field("size", &LevelBounds::size);
}

// Each axis is clamped on its own: with centre 10 and size 4 the range is 8 to 12, so 13 becomes
// 12. The size must not be negative, as std::clamp needs its lower bound not above the upper one.
Vec2 LevelBounds::Clamp(Vec2 p) const {
    const Vec2 half = size * 0.5f;
    return {std::clamp(p.x, center.x - half.x, center.x + half.x),
            std::clamp(p.y, center.y - half.y, center.y + half.y)};
}

void LevelManager::Reflect(TypeBuilder<LevelManager>& t) {
    t.Field("PlayerPrefabs", &LevelManager::PlayerPrefabs);
    t.Field("PlayerTemplates", &LevelManager::PlayerTemplates);
    t.Field("SceneCharacters", &LevelManager::SceneCharacters);
    t.Field("InitialSpawnPoint", &LevelManager::InitialSpawnPoint);
    t.Field("PointsOfEntry", &LevelManager::PointsOfEntry);
    t.Field("Checkpoints", &LevelManager::Checkpoints);
    t.Field("LoadingSceneName", &LevelManager::LoadingSceneName);
    t.Field("IntroFadeDuration", &LevelManager::IntroFadeDuration);
    t.Field("OutroFadeDuration", &LevelManager::OutroFadeDuration);
    t.Field("RespawnDelay", &LevelManager::RespawnDelay);
    t.Field("DelayBeforeDeathScreen", &LevelManager::DelayBeforeDeathScreen);
    t.Field("DeathScreen", &LevelManager::DeathScreen);
    t.Field("UseLevelBounds", &LevelManager::UseLevelBounds);
    t.Field("Bounds", &LevelManager::Bounds);
    t.Field("AutoAttributePlayerIDs", &LevelManager::AutoAttributePlayerIDs);
    t.Operation("GotoLevel", &LevelManager::GotoLevel);
    // The name is overloaded; the cast picks the form without parameters, which uses the default
    // reason.
    t.Operation("FreezeCharacters", static_cast<void (LevelManager::*)()>(&LevelManager::FreezeCharacters));
    t.Operation("UnFreezeCharacters", static_cast<void (LevelManager::*)()>(&LevelManager::UnFreezeCharacters));
    t.Operation("Respawn", &LevelManager::Respawn);
}

const std::string& LevelManager::LevelName() const {
    return GetObject().GetScene().Name();
}

void LevelManager::Awake() {
    _current = Ref<LevelManager>(this);
}

void LevelManager::OnDestroy() {
    // If another manager has woken since, the reference is already its own and must stay.
    if (_current.Get() == this) _current.Reset();
}

void LevelManager::OnEnable() {
    GameFlowEventManager::AddListener(this);
    _listening = true;
}

void LevelManager::OnDisable() {
    if (!_listening) return;
    GameFlowEventManager::RemoveListener(this);
    _listening = false;
}

void LevelManager::Start() {
    SpawnPlayers();
    // The service belongs to the runtime and finds the manager through Current(), so one is enough
    // for later levels too.
    if (UseLevelBounds && !GetRuntime().GetService<LevelBoundsKeeper>())
        GetRuntime().AddService(std::make_unique<LevelBoundsKeeper>());
    if (IntroFadeDuration > 0.0f) {
        // Set at once, so the level is already covered before the routine first runs. With no
        // intro duration the alpha keeps its initial 0.
        _fadeAlpha = 1.0f;
        _fade = StartRoutine(FadeTo(0.0f, IntroFadeDuration));
    }
    GameFlowEvent::Trigger(GameFlowEventType::LevelStart);
    // Savers answer "Load" from their own state; wait until every behaviour of the scene (and the
    // spawned players) has started, which is the case by the first Update.
    _loadPending =
        std::any_of(Players.begin(), Players.end(), [](const Ref<Character>& p) { return p.Get(); });
}

void LevelManager::Update() {
    if (!_loadPending) return;
    // Cleared before the event, so "Load" goes out once even if a listener leads back here.
    _loadPending = false;
    GameEvent::Trigger("Load");
}

void LevelManager::SpawnPlayers() {
    Players.clear();
    // Empty references are dropped. If none remain, the list counts as unset and the prefabs and
    // templates are used.
    for (const Ref<Character>& c : SceneCharacters)
        if (c) Players.push_back(c);

    const bool fromScene = !Players.empty();
    if (!fromScene) {
        Runtime& runtime = GetRuntime();
        for (const PrefabRef& prefab : PlayerPrefabs) {
            if (prefab.Empty()) continue;
            if (Character* c = Spawn(InstantiatePrefab(runtime, prefab.name, Vec3{}, 0.0f)))
                Players.emplace_back(c);
        }
        for (const Ref<SceneObject>& original : PlayerTemplates) {
            if (!original) continue;
            const Transform& t = original->GetTransform();
            // The copy starts at the template's own place, where it stays if PlaceAtSpawn finds no
            // spawn position.
            SceneObject& copy = Instantiate(*original, t.Position(), t.Rotation());
            // Templates are kept switched off in the scene; the copy plays.
            copy.SetActive(true);
            if (Character* c = Spawn(&copy)) Players.emplace_back(c);
        }
    }
    if (AutoAttributePlayerIDs) {
        int number = 0;
        for (const Ref<Character>& p : Players) {
            Character* c = p.Get();
            if (!c) continue;
            // The number rises only for characters that exist, so an empty reference leaves no gap
            // in the ids.
            c->PlayerID = "Player" + std::to_string(++number);
            InputManager* input = c->GetComponent<InputManager>();
            if (input) input->PlayerID = c->PlayerID;
            // Found again by the new id when no input manager of its own.
            c->SetInputManager(input);
        }
    }
    // A separate pass after the ids, so every player has its final id before it is placed and
    // before SpawnComplete goes out. That event carries only the first player.
    for (const Ref<Character>& p : Players)
        if (Character* c = p.Get()) PlaceAtSpawn(*c);
    if (!Players.empty()) GameFlowEvent::Trigger(GameFlowEventType::SpawnComplete, Players.front().Get());
}

// Takes an object that has already been created and returns the Character on it or below it. Null
// means the caller adds no player.
Character* LevelManager::Spawn(SceneObject* object) {
    if (!object) return nullptr;
    Character* c = object->GetComponentInChildren<Character>();
    if (!c) {
        Log::Error("LevelManager: player prefab '" + object->Name() + "' has no Character");
        return nullptr;
    }
    return c;
}

namespace {

// The facing a character was authored with, for spawn points that carry none.
FacingDirections AuthoredFacing(const Character& character) {
    if (auto* orientation = character.FindAbility<CharacterOrientation2D>())
        return orientation->InitialFacingDirection;
    return FacingDirections::East;
}

}  // namespace

void LevelManager::PlaceAtSpawn(Character& character) {
    // Abilities set their initial facing when they initialise; do it now so it cannot undo ours.
    for (CharacterAbility* ability : character.Abilities()) ability->EnsureInitialized();
    if (GameManager* gm = GameManager::Instance()) {
        if (std::optional<PointsOfEntryStorage> stored = gm->GetPointsOfEntry(LevelName())) {
            const int index = stored->PointOfEntryIndex;
            // An index out of range or an entry without a position falls through to the warning
            // and then to InitialSpawnPoint, so stale stored data still gives a usable start.
            if (index >= 0 && index < static_cast<int>(PointsOfEntry.size()) &&
                PointsOfEntry[static_cast<std::size_t>(index)].Position) {
                // The entry's own facing: what was stored with it may be a placeholder (a continue
                // stores 0) and would turn the player to the wall.
                const PointOfEntry& entry = PointsOfEntry[static_cast<std::size_t>(index)];
                character.RespawnAt(entry.Position->Position(), entry.FacingDirection);
                return;
            }
            Log::Warning("LevelManager: no point of entry " + std::to_string(index) + " in level '" +
                         LevelName() + "'");
        }
    }
    if (InitialSpawnPoint) character.RespawnAt(InitialSpawnPoint->Position(), AuthoredFacing(character));
}

void LevelManager::KeepInsideBounds() {
    // A rectangle without area was never set: it would pin everything to a point.
    if (!UseLevelBounds || Bounds.size.x <= 0.0f || Bounds.size.y <= 0.0f) return;
    // Writes the position only when the clamp changed it, and keeps z, which the bounds do not
    // cover.
    auto clamp = [](Transform& t, const LevelBounds& into) {
        const Vec3 p = t.Position();
        const Vec2 inside = into.Clamp(p.xy());
        if (inside != p.xy()) t.SetPosition({inside.x, inside.y, p.z});
    };
    for (const Ref<Character>& p : Players)
        if (Character* c = p.Get()) clamp(c->GetTransform(), Bounds);
    Camera* camera = Camera::Main(GetRuntime());
    if (!camera) return;
    // The whole view stays inside: its centre keeps half a view from each edge, and sits in the
    // middle along an axis where the level is smaller than the view.
    const UIEventSystem* ui = GetRuntime().GetService<UIEventSystem>();
    // Without a UI service the view is computed for a 1280 by 720 screen.
    const ViewTransform view = camera->View(ui ? ui->ScreenSize() : Vec2{1280.0f, 720.0f});
    const Vec2 halfView = (view.WorldMax() - view.WorldMin()) * 0.5f;
    const Vec2 room = Bounds.size * 0.5f - halfView;
    // The rectangle the camera centre may move in. For bounds 30 by 10 and a view 16 by 12, room
    // is 15 - 8 = 7 and 5 - 6 = -1, so the centre may move 7 either way in x and is pinned to the
    // middle in y.
    const LevelBounds centres{Bounds.center, {std::max(room.x, 0.0f) * 2.0f, std::max(room.y, 0.0f) * 2.0f}};
    clamp(camera->GetTransform(), centres);
}

void LevelManager::OnGameFlowEvent(const GameFlowEvent& event) {
    if (event.EventType != GameFlowEventType::PlayerDeath) return;
    if (!IsActiveAndEnabled()) return;
    StartRoutine(PlayerDeadCo());
}

Routine LevelManager::PlayerDeadCo() {
    co_await Wait(DelayBeforeDeathScreen);
    // Read after the wait, so a screen destroyed in the meantime counts as none and the player is
    // respawned instead.
    if (SceneObject* screen = DeathScreen.Get()) {
        screen->SetActive(true);
        co_return;
    }
    // Nothing would ever offer a revive without a death screen: bring the player back in place.
    co_await Wait(RespawnDelay);
    Respawn();
}

// Each player gets its own RespawnStarted and RespawnComplete pair, and is moved before its health
// is revived. All players go to the same checkpoint.
void LevelManager::Respawn() {
    if (SceneObject* screen = DeathScreen.Get()) screen->SetActive(false);
    for (const Ref<Character>& p : Players) {
        Character* c = p.Get();
        if (!c) continue;
        GameFlowEvent::Trigger(GameFlowEventType::RespawnStarted, c);
        if (CheckPoint* checkpoint = CurrentCheckpoint.Get()) {
            c->RespawnAt(checkpoint->GetTransform().Position(), checkpoint->FacingDirection);
        } else if (InitialSpawnPoint) {
            c->RespawnAt(InitialSpawnPoint->Position(), AuthoredFacing(*c));
        }
        if (Health* health = c->GetHealth()) health->Revive();
        GameFlowEvent::Trigger(GameFlowEventType::RespawnComplete, c);
    }
}

void LevelManager::FreezeCharacters(std::string_view reason) {
    // Searches the runtime and not Players, so characters that are not players freeze as well.
    for (Character* c : GetRuntime().FindObjectsOfType<Character>()) c->Freeze(reason);
}

void LevelManager::UnFreezeCharacters(std::string_view reason) {
    for (Character* c : GetRuntime().FindObjectsOfType<Character>()) c->UnFreeze(reason);
}

void LevelManager::GotoLevel(const std::string& levelName) {
    const std::string target = levelName.empty() ? std::string("StartScreen") : levelName;
    if (!GetRuntime().Scenes().HasScene(target)) {
        // Refused before "Save" and the fade: fading out to a level that cannot load would leave
        // the player on a black screen.
        Log::Error("LevelManager: level '" + target + "' is not registered");
        return;
    }
    // Raised while the scene is still loaded, so the objects that answer it still exist.
    GameEvent::Trigger("Save");
    GameFlowEvent::Trigger(GameFlowEventType::LevelEnd);
    // A disabled manager skips the fade and loads directly.
    if (!IsActiveAndEnabled()) {
        LoadingScreen::LoadScene(GetRuntime(), target, LoadingSceneName);
        return;
    }
    if (_transition) StopRoutine(_transition);
    // The intro fade writes _fadeAlpha too; left running, it would pull against the fade out.
    if (_fade) StopRoutine(_fade);
    _fade = {};
    _leaving = true;
    _transition = StartRoutine(GotoLevelCo(target));
}

// The name is taken by value because the routine outlives the call to GotoLevel, whose local
// string is gone by the time the fade ends.
Routine LevelManager::GotoLevelCo(std::string levelName) {
    co_await FadeTo(1.0f, OutroFadeDuration);
    LoadingScreen::LoadScene(GetRuntime(), levelName, LoadingSceneName);
}

// Starts from the current alpha, so leaving during the intro causes no jump. From 0.4 to 1 over 2
// seconds, after half a second t is 0.25 and the alpha 0.55. Unscaled time keeps it moving while
// the time scale is 0.
Routine LevelManager::FadeTo(float target, float duration) {
    const float from = _fadeAlpha;
    const double start = GetRuntime().GetTime().unscaledTime;
    // A duration of zero or less skips the loop, which avoids the division and sets the target at
    // once.
    while (duration > 0.0f) {
        const double t = (GetRuntime().GetTime().unscaledTime - start) / static_cast<double>(duration);
        if (t >= 1.0 - 1e-6) break;  // the routine scheduler's slack
        _fadeAlpha = from + (target - from) * static_cast<float>(t);
        co_await NextFrame();
    }
    // Lands exactly on the target, since the loop ends without writing its last step.
    _fadeAlpha = target;
}

}  // namespace kep
