/*
 * Chooses between a level clip, settled once at start, and a chase clip, and keeps the audio
 * source on the chosen one. Update looks at the enemies only at intervals and touches the source
 * only when its clip is wrong or it has stopped. A separate content check reports clip names that
 * the sound bank does not know.
 */
#include "game/noise/LevelMusic.hpp"

#include "engine/AudioSource.hpp"
#include "engine/ContentCheck.hpp"
#include "engine/Scene.hpp"
#include "engine/SoundBank.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/ai/AIBrain.hpp"
#include "game/ai/WanderingAI2D.hpp"
#include "game/core/KepLevelManager.hpp"
#include "game/flow/EnemyAlert.hpp"

namespace kep {

void LevelMusic::Start() {
    if (!source) source = Ref<AudioSource>(GetComponent<AudioSource>());
    const AudioSource* audio = source.Get();
    const KepLevelManager* level = KepLevelManager::Current();
    // The level's Music comes first, then the source's own clip, then nothing, in which case
    // Update leaves the source alone. It is stored here because Update later overwrites the
    // source's clip.
    _levelClip = level && !level->Music.empty() ? level->Music : audio ? audio->clip : std::string();
}

bool LevelMusic::AnyEnemyChasing() const {
    Runtime& rt = GetRuntime();
    // Brains and drones are separate types, so each needs its own search; the first active one at
    // Seen settles the answer.
    for (const AIBrain* brain : rt.FindObjectsOfType<AIBrain>())
        if (brain->IsActiveAndEnabled() && AlertLevelOf(*brain) == AlertLevel::Seen) return true;
    for (const WanderingAI2D* drone : rt.FindObjectsOfType<WanderingAI2D>())
        if (drone->IsActiveAndEnabled() && AlertLevelOf(*drone) == AlertLevel::Seen) return true;
    return false;
}

void LevelMusic::Update() {
    AudioSource* audio = source.Get();
    if (!audio || _levelClip.empty()) return;
    _untilCheck -= GetRuntime().GetTime().unscaledDeltaTime;
    // An empty _wanted means no choice has been made yet, so the first pass does not wait for the
    // interval.
    if (_untilCheck > 0.0f && !_wanted.empty()) return;
    _untilCheck = checkInterval;
    // Testing chaseClip first spares the search through all enemies when there is no chase music
    // to switch to.
    _wanted = !chaseClip.empty() && AnyEnemyChasing() ? chaseClip : _levelClip;
    // Leaves a clip that is already playing alone, as Play would otherwise be called on it at
    // every check.
    if (audio->clip == _wanted && audio->IsPlaying()) return;
    audio->clip = _wanted;
    if (audio->IsActiveAndEnabled()) audio->Play();
}

void LevelMusic::Reflect(TypeBuilder<LevelMusic>& t) {
    t.Field("source", &LevelMusic::source);
    t.Field("chaseClip", &LevelMusic::chaseClip);
    t.Field("checkInterval", &LevelMusic::checkInterval);
}

void AddLevelMusicContentChecks() {
    // The static initialiser runs once, so calling this function again does not add the check a
    // second time.
    static const bool added = [] {
        AddContentCheck([](const Scene* scene, const std::string& file, ContentLibrary&, std::vector<DataError>& errors) {
            if (!scene) return;
            const auto check = [&](const SceneObject& object, const std::string& clip, const char* what) {
                // An empty name is a valid setting for both fields, so only names that are filled
                // in are checked.
                if (!clip.empty() && !SoundBank::Knows(clip))
                    errors.push_back({file, "", object.Path() + ": " + what + " '" + clip + "' is none of the game's sounds"});
            };
            scene->Visit([&](SceneObject& object) {
                for (const KepLevelManager* level : object.GetComponents<KepLevelManager>())
                    check(object, level->Music, "the level's Music");
                for (const LevelMusic* music : object.GetComponents<LevelMusic>())
                    check(object, music->chaseClip, "the chase music");
                return true;
            });
        });
        return true;
    }();
    (void)added;
}

}  // namespace kep
