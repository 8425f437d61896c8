/*
 * Runs the game in an SDL window until the window is closed, the game quits or the frame limit is
 * reached. RunWindowed opens the window, starts the session and then repeats one cycle: events,
 * held keys and pad, one fixed tick, drawing, an optional PNG, present and wait. The helpers turn
 * SDL's keys and pad state into the game's named input and the UI's menu keys. Input has to be fed
 * before the tick, and the pad state of the previous frame is kept to tell a new press from a held
 * button.
 */
#include "FrontEnd.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Gamepad.hpp"
#include "GameSession.hpp"
#include "ShotNames.hpp"
#include "engine/Prefs.hpp"
#include "engine/Runtime.hpp"
#include "framework/hud/TouchControls.hpp"
#include "game/flow/KeyBindings.hpp"
#include "render/DebugDraw.hpp"
#include "render/FrameRenderer.hpp"
#include "render/SdlPainter.hpp"
#include "render/SoftwareTarget.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep::app {
namespace {

// Owns the SDL video subsystem, the window and its renderer for one run.
class Window {
  public:
    // Does not throw on failure: it stores the reason and returns early, and the caller asks Ok().
    // What was opened before the failure is recorded in the members, so the destructor undoes just
    // that much.
    Window(int width, int height) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            _error = SDL_GetError();
            return;
        }
        _video = true;
        // Without a display SDL falls back to drawing nowhere; a window nobody sees would run forever.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        // The drawing-nowhere drivers are refused only when SDL chose them itself. With
        // SDL_VIDEODRIVER=dummy the user asked for that, and the run goes on.
        if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
            _error = "no display to show it on ($DISPLAY and $WAYLAND_DISPLAY are unset)";
            return;
        }
        _window = SDL_CreateWindow("Kep", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!_window) {
            _error = SDL_GetError();
            return;
        }
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
        // Falls back to software drawing when no accelerated renderer can be made. An error is
        // kept only if both attempts fail.
        if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!_renderer) _error = SDL_GetError();
    }
    ~Window() {
        // Undone in the reverse order of creation, since the renderer belongs to the window and
        // the window to the video subsystem.
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_window) SDL_DestroyWindow(_window);
        if (_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // A copy would hold the same handles and destroy them a second time.
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The renderer is made last, so having one means that every earlier step succeeded.
    [[nodiscard]] bool Ok() const { return _renderer != nullptr; }
    [[nodiscard]] const std::string& Error() const { return _error; }
    [[nodiscard]] SDL_Renderer* Renderer() const { return _renderer; }
    // Renderer pixels per window coordinate (above 1 on high-density screens).
    [[nodiscard]] Vec2 PixelScale() const {
        int ww = 0;
        int wh = 0;
        int pw = 0;
        int ph = 0;
        SDL_GetWindowSize(_window, &ww, &wh);
        SDL_GetRendererOutputSize(_renderer, &pw, &ph);
        // A window without a size would divide by zero below, so it counts as unscaled. Otherwise
        // a window 1280 wide with an output 2560 wide gives 2.
        if (ww <= 0 || wh <= 0) return {1.0f, 1.0f};
        return {static_cast<float>(pw) / static_cast<float>(ww),
                static_cast<float>(ph) / static_cast<float>(wh)};
    }

  private:
    bool _video = false;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::string _error;
};

float AxisFrom(const Uint8* keys, SDL_Scancode minus1, SDL_Scancode minus2, SDL_Scancode plus1,
               SDL_Scancode plus2) {
    // Two keys for the same direction count once, and opposite directions cancel: A with Left
    // gives -1, A with D gives 0.
    const bool minus = keys[minus1] || keys[minus2];
    const bool plus = keys[plus1] || keys[plus2];
    return static_cast<float>(plus) - static_cast<float>(minus);
}

// The keyboard as the game's named buttons and axes; nothing while the UI takes typed text. The
// buttons follow the key bindings of the settings; a bound name SDL does not know presses nothing.
void FeedKeyboard(InputSource& input, const Prefs& prefs, bool editingText) {
    // SDL owns this array and updates it as events are pumped, so the function belongs after the
    // event loop of the frame.
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    // While text is typed the axes and buttons are still written, as zero and released. Returning
    // early instead would leave a key held at that moment stuck down in the game.
    const bool game = !editingText;
    input.SetAxis(
        "Horizontal",
        game ? AxisFrom(k, SDL_SCANCODE_A, SDL_SCANCODE_LEFT, SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) : 0.0f);
    input.SetAxis(
        "Vertical",
        game ? AxisFrom(k, SDL_SCANCODE_S, SDL_SCANCODE_DOWN, SDL_SCANCODE_W, SDL_SCANCODE_UP) : 0.0f);
    auto held = [k](const std::string& key) {
        const SDL_Scancode code = SDL_GetScancodeFromName(key.c_str());
        return code != SDL_SCANCODE_UNKNOWN && k[code];
    };
    for (const KeyBinding& binding : KeyBindings::Actions()) {
        const std::string key = KeyBindings::KeyFor(prefs, binding.action);
        // A modifier bound on one side works on both ("Left Shift" runs with the right one too).
        const bool otherSide = key.rfind("Left ", 0) == 0 && held("Right " + key.substr(5));
        // Only names that begin with "Left " gain a twin: "Left Shift" also tries "Right Shift",
        // but a binding to "Right Shift" stays on its own side. The arrow key "Left" has no space
        // after it and is left alone.
        input.SetButton(binding.action, game && (held(key) || otherSide));
    }
}

// Menus take the arrow keys, Enter and the pad while the game is paused or has no player (the start
// screen): the pointer steps between their controls (UIEventSystem).
bool MenusNavigable(Runtime& rt) {
    // Only a time scale of exactly zero counts as paused, so in slow motion with a player present
    // the arrow keys stay with the game.
    return rt.GetTime().timeScale == 0.0f || rt.FindWithTag("Player") == nullptr;
}

std::optional<UiKey> MenuKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: return UiKey::Up;
        case SDLK_DOWN: return UiKey::Down;
        case SDLK_LEFT: return UiKey::Left;
        case SDLK_RIGHT: return UiKey::Right;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return UiKey::Submit;
        default: return std::nullopt;
    }
}

// The pad's menu keys pressed since the last frame: the d-pad or the stick pushed, A.
std::vector<UiKey> PadMenuKeys(const PadState& now, const PadState& before) {
    std::vector<UiKey> keys;
    const auto pressed = [&](SDL_GameControllerButton b) {
        return now.buttons[static_cast<std::size_t>(b)] && !before.buttons[static_cast<std::size_t>(b)];
    };
    // Fires once as the stick crosses 0.6 in the direction of sign: from 0.5 to 0.7 is a push,
    // from 0.7 to 0.9 is not. For left and down the sign is -1, so -0.7 is tested as 0.7.
    const auto pushed = [](float v, float was, float sign) { return v * sign > 0.6f && was * sign <= 0.6f; };
    // The d-pad and the stick are joined by "or", so using both in one frame still gives a single
    // step.
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_UP) || pushed(now.leftY, before.leftY, 1.0f)) keys.push_back(UiKey::Up);
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || pushed(now.leftY, before.leftY, -1.0f)) keys.push_back(UiKey::Down);
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || pushed(now.leftX, before.leftX, -1.0f)) keys.push_back(UiKey::Left);
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || pushed(now.leftX, before.leftX, 1.0f)) keys.push_back(UiKey::Right);
    if (pressed(SDL_CONTROLLER_BUTTON_A)) keys.push_back(UiKey::Submit);
    return keys;
}

void ToggleOverlayKey(DebugDraw& debug, SDL_Keycode key) {
    const auto& names = DebugDraw::OverlayNames();
    // Acts as one switch for all: if any overlay is on, all go off, otherwise all come on. It is
    // handled first so that it can never count as an index below.
    if (key == SDLK_F12) {
        debug.SetAllOverlays(!debug.AnyOn());
        return;
    }
    // SDL numbers F1 to F12 in sequence, so F1 gives 0 and F3 gives 2. A key beyond the last
    // overlay name does nothing.
    const int index = static_cast<int>(key) - static_cast<int>(SDLK_F1);
    if (index >= 0 && index < static_cast<int>(names.size()))
        debug.ToggleOverlay(names[static_cast<std::size_t>(index)]);
}

}  // namespace

// Returns 1 when the setup fails or a PNG could not be written, and 0 otherwise.
int RunWindowed(const PlayOptions& options) {
    // A variable that is set but empty counts as not set.
    auto set = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value && *value;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        std::fprintf(stderr,
                     "kep: no display to open a window on ($DISPLAY and $WAYLAND_DISPLAY are unset); "
                     "kep play --headless runs without one\n");
        return 1;
    }
    // Prepared before the window opens, so an unusable folder ends the run without one flashing
    // up.
    ShotFolder shots(options.shotsDir);
    if (!shots.Prepare()) return 1;
    Window window(options.width, options.height);
    if (!window.Ok()) {
        std::fprintf(stderr, "kep: cannot open a window: %s (kep play --headless runs without one)\n",
                     window.Error().c_str());
        return 1;
    }
    GameSession session(options);
    std::string error;
    if (!session.Start(error)) {
        std::fprintf(stderr, "kep: %s\n", error.c_str());
        return 1;
    }
    Runtime& rt = session.GetRuntime();
    // Declared after the window, and therefore destroyed before it: the painter works with the SDL
    // renderer that the window destroys.
    SdlPainter painter(window.Renderer());
    FrameRenderer renderer(painter);
    session.InstallDrawing(renderer);
    UIEventSystem& ui = UIEventSystem::Of(rt);
    DebugDraw& debug = DebugDraw::Of(rt);
    Gamepads pads;
    PadState lastPad;
    // Left on for the whole run. Text events that arrive while no field is being edited are
    // dropped in the loop.
    SDL_StartTextInput();

    // Game time per frame is fixed, whatever the real time was, so a slow machine slows the game
    // down rather than taking larger steps.
    constexpr float kStep = 1.0f / 60.0f;
    const Uint64 ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
    Uint64 deadline = SDL_GetPerformanceCounter();
    long frame = 0;
    bool failed = false;
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Mouse events come in window coordinates while the UI works in renderer pixels. At a
            // scale of 2, a click at x = 100 is passed on as 200.
            const Vec2 scale = window.PixelScale();
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_KEYDOWN:
                    // Repeats are ignored, or holding the key would switch the overlay on and off
                    // again and again.
                    if (e.key.keysym.sym >= SDLK_F1 && e.key.keysym.sym <= SDLK_F12 && !e.key.repeat)
                        ToggleOverlayKey(debug, e.key.keysym.sym);
                    // The key by name, for a settings screen waiting to rebind a button.
                    if (!ui.IsEditingText() && !e.key.repeat)
                        rt.Input().PressKey(SDL_GetScancodeName(e.key.keysym.scancode));
                    if (ui.IsEditingText()) {
                        // Repeats are let through here, so holding Backspace goes on deleting.
                        if (e.key.keysym.sym == SDLK_BACKSPACE) ui.PressKey(UiKey::Backspace);
                        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                            ui.PressKey(UiKey::Submit);
                        if (e.key.keysym.sym == SDLK_ESCAPE) ui.PressKey(UiKey::Cancel);
                    } else if (MenusNavigable(rt)) {
                        if (const auto key = MenuKey(e.key.keysym.sym)) ui.PressKey(*key);
                    }
                    break;
                case SDL_TEXTINPUT:
                    if (ui.IsEditingText()) ui.TypeText(e.text.text);
                    break;
                case SDL_MOUSEMOTION:
                    ui.PointerMove(
                        {static_cast<float>(e.motion.x) * scale.x, static_cast<float>(e.motion.y) * scale.y});
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    // Leaves only the switch, so the other buttons are ignored and the event loop
                    // continues.
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    const Vec2 at{static_cast<float>(e.button.x) * scale.x,
                                  static_cast<float>(e.button.y) * scale.y};
                    if (e.type == SDL_MOUSEBUTTONDOWN) {
                        ui.PointerDown(at);
                    } else {
                        ui.PointerUp(at);
                    }
                    break;
                }
                default:
                    pads.HandleEvent(e);
                    break;
            }
        }
        // Leaves before the tick, so closing the window adds no further frame to the count or the
        // shots.
        if (!running) break;
        FeedKeyboard(rt.Input(), rt.GetPrefs(), ui.IsEditingText());
        const PadState pad = pads.Read();
        FeedPad(pad, rt.Input(), rt.GetPrefs(), ui.IsEditingText());
        if (!ui.IsEditingText()) ReportPadPresses(pad, lastPad, rt.Input());
        TouchControls::Feed(rt);
        if (!ui.IsEditingText() && MenusNavigable(rt))
            for (UiKey key : PadMenuKeys(pad, lastPad)) ui.PressKey(key);
        // Must follow both users of lastPad above, or no press would ever look new. It is updated
        // during text entry as well, so a button held since then is not taken for a fresh press
        // when editing ends.
        lastPad = pad;
        // The window may have been resized or moved to a denser screen: the UI lays out on what is drawn.
        ui.SetScreenSize(painter.OutputSize());
        rt.Tick(kStep);
        ++frame;
        renderer.Render(rt);
        // Tested after the tick, so even a limit of 0 runs one frame. A quit asked for by the game
        // still gets its frame drawn and shown.
        const bool last = (options.frames && frame >= *options.frames) || rt.IsQuitting();
        // With every = 30 and a limit of 100, frames 30, 60 and 90 are saved and frame 100 is not.
        // With every = 0 only the last frame is saved.
        if (shots.Enabled() &&
            ((options.every > 0 && frame % options.every == 0) || (options.every == 0 && last))) {
            // Read back before presenting: after a present the back buffer is undefined.
            if (SaveRendererPng(window.Renderer(), shots.PathFor(frame, ""))) {
                shots.CountWritten();
            } else {
                // A failed write does not stop the game. It shows in the exit code at the end.
                failed = true;
            }
        }
        SDL_RenderPresent(window.Renderer());
        if (last) break;
        // The deadline moves on by a fixed amount rather than from the current time, so one late
        // frame is made up by shorter waits after it. Only a lag of more than ten frames, about a
        // sixth of a second, starts the count afresh.
        deadline += ticksPerFrame;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < deadline) {
            // The division rounds down to whole milliseconds, 16 for a full frame of 16.67, so the
            // requested delay does not reach past the deadline.
            SDL_Delay(static_cast<Uint32>((deadline - now) * 1000 / SDL_GetPerformanceFrequency()));
        } else if (now - deadline > ticksPerFrame * 10) {
            deadline = now;  // fell far behind (a debugger stop): do not race to catch up
        }
    }
    SDL_StopTextInput();
    rt.Quit();
    std::printf("%s\n", session.Summary(frame).c_str());
    if (shots.Enabled()) std::printf("kep: wrote %d frames to %s\n", shots.Written(), shots.Folder().c_str());
    return failed ? 1 : 0;
}

}  // namespace kep::app
