/*
 * Plays the game for a set number of fixed steps and writes chosen frames as pictures. RunHeadless
 * checks the options, the script and the shot folder before it starts a GameSession, so mistakes
 * there end the run before the game is loaded. Each pass of its loop feeds the scripted input,
 * ticks the runtime, waits for pending saves and renders only if a picture of that frame is
 * wanted.
 */
#include "HeadlessRunner.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "GameSession.hpp"
#include "InputScript.hpp"
#include "ScriptPlayer.hpp"
#include "ShotNames.hpp"
#include "framework/hud/TouchControls.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "render/FrameRenderer.hpp"
#include "render/SdlPainter.hpp"
#include "render/SoftwareTarget.hpp"

namespace kep::app {
namespace {

// "file:line: ..." for the first line this run could never carry out: one past the last frame, or a
// shot with nowhere to write it.
std::string LineThatCannotRun(const InputScript& script, const PlayOptions& options) {
    // The caller must have checked that `frames` is set. The commands are sorted by frame, so of
    // several such lines the one with the earliest frame is reported, which need not be the
    // highest in the file.
    for (const ScriptCommand& c : script.commands) {
        const std::string where = script.fileName + ":" + std::to_string(c.line) + ": ";
        if (c.frame > *options.frames)
            return where + "frame " + std::to_string(c.frame) + " is past the last frame of the run (--frames " +
                   std::to_string(*options.frames) + ")";
        if (c.kind == ScriptCommand::Kind::Shot && options.shotsDir.empty())
            return where + "a shot needs --shots DIR";
    }
    return {};
}

}  // namespace

int RunHeadless(const PlayOptions& options) {
    if (!options.frames) {
        std::fprintf(stderr, "kep: play --headless needs --frames N\n");
        return 2;
    }
    std::optional<ScriptPlayer> script;
    if (!options.inputFile.empty()) {
        std::string error;
        auto parsed = LoadInputScript(options.inputFile, error);
        if (!parsed) {
            std::fprintf(stderr, "kep: %s\n", error.c_str());
            return 2;
        }
        if (const std::string problem = LineThatCannotRun(*parsed, options); !problem.empty()) {
            std::fprintf(stderr, "kep: %s\n", problem.c_str());
            return 1;
        }
        script.emplace(std::move(*parsed));
    }
    ShotFolder shots(options.shotsDir);
    if (!shots.Prepare()) return 1;

    GameSession session(options);
    std::string error;
    if (!session.Start(error)) {
        std::fprintf(stderr, "kep: %s\n", error.c_str());
        return 1;
    }
    Runtime& rt = session.GetRuntime();

    // Destroyed in reverse order: the renderer uses the painter, and the painter draws through the
    // target. All three go before the session declared above them.
    std::unique_ptr<SoftwareTarget> target;
    std::unique_ptr<SdlPainter> painter;
    std::unique_ptr<FrameRenderer> renderer;
    if (shots.Enabled()) {
        target = std::make_unique<SoftwareTarget>(options.width, options.height);
        if (!target->Ok()) {
            std::fprintf(stderr, "kep: cannot make a drawing surface: %s\n", target->Error().c_str());
            return 1;
        }
        painter = std::make_unique<SdlPainter>(target->Renderer());
        renderer = std::make_unique<FrameRenderer>(*painter);
        session.InstallDrawing(*renderer);
    }

    // The step does not depend on the clock: 120 frames hand the runtime 2 s in total, however
    // long they take to compute.
    constexpr float kStep = 1.0f / 60.0f;
    const long frames = *options.frames;
    long ran = 0;
    bool failed = false;
    for (long frame = 1; frame <= frames; ++frame) {
        if (script) {
            // Input goes in before the tick, so a command for frame 30 acts on the 30th tick.
            // Frames count from 1 here as in the script.
            script->BeforeFrame(frame, rt);
            if (!script->Failure().empty()) {
                std::fprintf(stderr, "kep: the input script stopped the run at frame %ld: %s\n", frame,
                             script->Failure().c_str());
                rt.Quit();
                return 1;
            }
        }
        TouchControls::Feed(rt);
        rt.Tick(kStep);
        // A save point writes on a thread of its own and its result shows on screen (the toast) when
        // it lands: a headless run waits for it, so that the same input gives the same frames
        // however busy the machine is.
        if (SaveLoadManager::WritesPending()) SaveLoadManager::FinishPendingWrites();
        ran = frame;
        // Read after the tick but acted on only after the shots, so the frame that quits can still
        // be written.
        const bool quit = (script && script->QuitAfter(frame)) || rt.IsQuitting();
        if (shots.Enabled()) {
            std::vector<std::string> names = script ? script->ShotsAt(frame) : std::vector<std::string>{};
            const bool periodic = options.every > 0 && frame % options.every == 0;
            // With `every` at 0 the final frame is written, be it the last one asked for or the
            // one that quits. With `every` at 30, frames 30, 60 and so on are written, and the
            // final one only if it falls on a multiple.
            const bool last = options.every == 0 && (frame == frames || quit);
            // An empty name means a shot without a name of its own. If the script already asks for
            // one on this frame, it is not added again.
            if ((periodic || last) && std::find(names.begin(), names.end(), "") == names.end())
                names.emplace_back();
            if (!names.empty()) {
                // Drawn once, however many names the frame is saved under.
                renderer->Render(rt);
                for (const std::string& name : names) {
                    if (target->SavePng(shots.PathFor(frame, name))) {
                        shots.CountWritten();
                    } else {
                        // A failed write does not stop the run, it only turns the exit code into
                        // 1.
                        failed = true;
                    }
                }
            }
        }
        if (quit) break;
    }
    rt.Quit();
    std::printf("%s\n", session.Summary(ran).c_str());
    if (shots.Enabled()) std::printf("kep: wrote %d frames to %s\n", shots.Written(), shots.Folder().c_str());
    return failed ? 1 : 0;
}

}  // namespace kep::app
