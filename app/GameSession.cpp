/*
 * Brings a run up in a fixed order: log file, runtime, data types, content scenes, choice of the
 * first scene, screen size, sound, overlays, and last the load of that scene. Start stops at the
 * first step that fails and leaves a message in its argument. The other public methods work on the
 * runtime that Start makes, so they may be called only once it has succeeded. InstallDrawing adds
 * the game's own drawing to a renderer, and Summary describes the run at its end.
 */
#include "GameSession.hpp"

#include <cstdio>
#include <filesystem>

#include "AlertMarkers.hpp"
#include "EnemyOverlays.hpp"
#include "Sound.hpp"
#include "ZoneOverlay.hpp"
#include "engine/ContentLibrary.hpp"
#include "engine/HeapPages.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/GameTypes.hpp"
#include "render/DebugDraw.hpp"
#include "render/FrameRenderer.hpp"
#include "render/RenderTypes.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep::app {

GameSession::GameSession(const PlayOptions& options) : _options(options) {}

// The log sink comes off after the runtime is gone, so lines logged during shutdown can still
// reach the file. Log was given a raw pointer, so the sink must be removed before its member frees
// it.
GameSession::~GameSession() {
    _audio.reset();
    _runtime.reset();
    if (_logFile) Log::RemoveSink(_logFile.get());
}

bool GameSession::Start(std::string& error) {
    Log::SetConsoleLevel(_options.logLevel);
    if (!_options.logFile.empty()) {
        _logFile = std::make_unique<FileLogSink>(_options.logFile);
        if (!_logFile->IsOpen()) {
            error = "cannot write the log file " + _options.logFile;
            // Dropped so that the destructor does not remove a sink that was never added.
            _logFile.reset();
            return false;
        }
        Log::AddSink(_logFile.get());
    }
    RuntimeOptions ro;
    ro.seed = _options.seed;
    if (!_options.dataDir.empty()) ro.dataDirectory = _options.dataDir;
    _runtime = std::make_unique<Runtime>(ro);
    Runtime& rt = *_runtime;
    EnsureTypesRegistered();
    RegisterRenderTypes(TypeRegistry::Global());
    std::error_code ec;
    // With the error_code overload a folder that cannot be examined counts as not found instead of
    // throwing.
    const bool contentFound = std::filesystem::is_directory(_options.contentDir, ec);
    int scenes = 0;
    if (contentFound) {
        ContentLibrary::Use(rt, _options.contentDir);
        scenes = RegisterContentScenes(rt.Scenes(), _options.contentDir);
    }
    if (_options.contentRequired && scenes == 0) {
        error = "the content folder '" + _options.contentDir + "' " +
                (contentFound ? "holds no scenes (scenes/*.json)" : "does not exist");
        return false;
    }
    if (!rt.Scenes().HasScene("Empty")) rt.Scenes().RegisterScene("Empty", "", [](Scene&) { return true; });
    // A scene named in the options wins, then the content's "StartScreen", then "Empty". Only a
    // named scene can fail the check below, since "Empty" is registered by now.
    _firstScene = !_options.scene.empty()               ? _options.scene
                  : rt.Scenes().HasScene("StartScreen") ? "StartScreen"
                                                        : "Empty";
    if (!rt.Scenes().HasScene(_firstScene)) {
        error = "no scene named '" + _firstScene + "'";
        return false;
    }
    UIEventSystem::Of(rt).SetScreenSize(
        {static_cast<float>(_options.width), static_cast<float>(_options.height)});
    InstallSoundListener(rt);
    _audio = std::make_unique<AudioOutput>(rt, _options.headless);
    DebugDraw& debug = DebugDraw::Of(rt);
    for (const std::string& overlay : _options.overlays) debug.SetOverlay(overlay, true);
    // Levels grow the heap past the room set aside at start-up; keep all of it on large pages.
    rt.Scenes().AddSceneLoadedListener([](Scene&) { MarkHeapForLargePages(); });
    if (!rt.Scenes().LoadSceneNow(_firstScene)) {
        error = "cannot load scene '" + _firstScene + "'";
        return false;
    }
    return true;
}

void GameSession::InstallDrawing(FrameRenderer& renderer) {
    InstallZoneDrawing(*_runtime, renderer);
    InstallAlertMarkers(renderer);
    InstallEnemyOverlays(*_runtime);
    InstallCaptions(*_runtime, renderer);
}

std::string GameSession::Summary(long frames) const {
    Runtime& rt = *_runtime;
    // snprintf cuts the line at 511 characters, so a very long scene name shortens it rather than
    // overrunning the buffer.
    char line[512];
    std::snprintf(line, sizeof line, "kep: ran scene '%s' for %ld frames (%.2f s of game time), %zu objects",
                  _firstScene.c_str(), frames, rt.GetTime().time, rt.Scenes().ActiveScene().ObjectCount());
    std::string out = line;
    if (rt.Scenes().ActiveSceneName() != _firstScene)
        out += "; now in scene '" + rt.Scenes().ActiveSceneName() + "'";
    return out;
}

}  // namespace kep::app
