#pragma once
// A whole game played from the start screen by an input script, as `kep play --headless --input`
// plays it: the same session (content, data directory, seed, sound on the dummy driver), one fixed
// 1/60 s step a frame, and a save point's writes finished before the next frame. What a test then
// asks about is recorded on the way: every scene loaded, in order (a level reloaded counts again;
// the loading screen between levels is left out), and the ending events heard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameSession.hpp"
#include "InputScript.hpp"
#include "PlayOptions.hpp"
#include "ScriptPlayer.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"
#include "framework/hud/TouchControls.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "game/core/EventManager.hpp"

namespace kep {

class PlaythroughFixture : public ::testing::Test {
  protected:
    // `prefix` names the data directory; each test gets its own.
    explicit PlaythroughFixture(std::string prefix) : _prefix(std::move(prefix)) {}

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dataDir = std::filesystem::temp_directory_path() / (_prefix + "-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        EventManager::EventTriggerByName.Subscribe({this, &PlaythroughFixture::Heard});
    }
    void TearDown() override {
        EventManager::EventTriggerByName.Unsubscribe({this, &PlaythroughFixture::Heard});
        // A run stopped by a failed line may leave a save point still being written.
        SaveLoadManager::FinishPendingWrites();
        if (_session) _session->GetRuntime().Quit();
        _session.reset();
        std::filesystem::remove_all(dataDir);
    }

    // A fresh launch on the data directory, at the start screen (or `options.scene`), as a second
    // run of the game would.
    void Launch() {
        if (_session) _session->GetRuntime().Quit();
        _session.reset();
        _options = options;
        _options.headless = true;
        _options.dataDir = dataDir.string();
        _session = std::make_unique<app::GameSession>(_options);
        std::string error;
        if (!_session->Start(error)) {
            _session.reset();
            FAIL() << error;
        }
        levels.push_back(_session->FirstScene());
        _session->GetRuntime().Scenes().AddSceneLoadedListener([this](Scene& scene) {
            if (scene.Name() != "LoadingScreen") levels.push_back(scene.Name());
        });
    }

    // Plays the script from its first frame until its `quit` line, its last line, or the last of
    // `options.frames` when set, launching first when no session runs. The script's failure, or ""
    // when every line was carried out.
    std::string Play(const std::filesystem::path& scriptFile) {
        std::string error;
        std::optional<app::InputScript> script = app::LoadInputScript(scriptFile, error);
        return script ? Play(std::move(*script)) : error;
    }
    // ... a script written in the test.
    std::string PlayText(std::string_view text, std::string name) {
        std::string error;
        std::optional<app::InputScript> script = app::ParseInputScript(text, std::move(name), error);
        return script ? Play(std::move(*script)) : error;
    }
    std::string Play(app::InputScript script) {
        if (!_session) Launch();
        if (!_session) return "the session did not start";
        if (options.frames)
            for (const app::ScriptCommand& c : script.commands)
                if (c.frame > *options.frames)
                    return script.fileName + ":" + std::to_string(c.line) + ": frame " + std::to_string(c.frame) +
                           " is past the last frame of the run (--frames " + std::to_string(*options.frames) + ")";
        app::ScriptPlayer player(std::move(script));
        Runtime& rt = _session->GetRuntime();
        const long last = options.frames ? *options.frames : player.LastFrame();
        for (long frame = 1; frame <= last; ++frame) {
            player.BeforeFrame(frame, rt);
            if (!player.Failure().empty())
                return "the input script stopped the run at frame " + std::to_string(frame) + ": " + player.Failure();
            TouchControls::Feed(rt);
            rt.Tick(1.0f / 60.0f);
            if (SaveLoadManager::WritesPending()) SaveLoadManager::FinishPendingWrites();
            ++framesRun;
            AfterFrame();
            if (player.QuitAfter(frame)) break;
        }
        return player.Failure();
    }

    // After each frame of Play: where a test watches what the frames show.
    virtual void AfterFrame() {}

    [[nodiscard]] Runtime& Rt() { return _session->GetRuntime(); }
    // A save folder's files under MMData (e.g. "Disk"), by name, sorted; empty when there is none.
    [[nodiscard]] std::vector<std::string> FilesIn(std::string_view folder) const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir / "MMData" / folder, ec))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // What the next Launch plays with (the scene, the frames, the overlays); the data directory and
    // headless are always the fixture's own.
    app::PlayOptions options;
    std::filesystem::path dataDir;
    std::vector<std::string> levels;   // every scene loaded, in order, from the start screen on
    std::vector<std::string> endings;  // "Escape_Game" and "End_Game" as heard
    long framesRun = 0;

  private:
    void Heard(std::string_view name) {
        if (name == "Escape_Game" || name == "End_Game") endings.emplace_back(name);
    }

    std::string _prefix;
    app::PlayOptions _options;
    std::unique_ptr<app::GameSession> _session;
};

}  // namespace kep
