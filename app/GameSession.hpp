#pragma once
// What window and headless runs share: the runtime with every data type registered, the content's
// scenes (plus a built-in "Empty"), the first scene loaded, the log file, and the renderer's
// game-specific drawing (zone prompts, the zones overlay, the enemy overlays, captions, and the
// looks of game components that only hold a model of them), and the sound.
#include <memory>
#include <string>

#include "PlayOptions.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"

namespace kep {
class FrameRenderer;
}

namespace kep::app {

class AudioOutput;

class GameSession {
  public:
    explicit GameSession(const PlayOptions& options);
    ~GameSession();

    // False with a message when the first scene cannot be loaded or the log file cannot be opened.
    bool Start(std::string& error);
    void InstallDrawing(FrameRenderer& renderer);

    [[nodiscard]] Runtime& GetRuntime() { return *_runtime; }
    [[nodiscard]] const std::string& FirstScene() const { return _firstScene; }
    // One line for the end of a run.
    [[nodiscard]] std::string Summary(long frames) const;

  private:
    const PlayOptions& _options;
    std::unique_ptr<FileLogSink> _logFile;
    std::unique_ptr<Runtime> _runtime;
    std::unique_ptr<AudioOutput> _audio;  // closed before the runtime whose mixer it pulls from
    std::string _firstScene;
};

}  // namespace kep::app
