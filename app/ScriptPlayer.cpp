/*
 * Turns script commands into input and UI events, one frame at a time. BeforeFrame first finishes
 * what earlier commands left pending, button releases and running drags, then carries out the
 * commands that have come due. Its position in the command list only moves forward, so frames must
 * be passed in rising order. A failed command doesn't stop the playing here: the first message is
 * kept for the caller to read. The questions about shots, quitting and the last frame look at the
 * command list alone, so they don't depend on how far playing has got.
 */
#include "ScriptPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneManager.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/Health.hpp"
#include "game/flow/KeyBindings.hpp"
#include "ui/RectTransform.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep::app {

ScriptPlayer::ScriptPlayer(InputScript script) : _script(std::move(script)) {}

namespace {

std::string Describe(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

std::string Describe(Vec2 p) { return "(" + Describe(p.x) + ", " + Describe(p.y) + ")"; }

// An expectation's object. "Player", when no object has that path, is the player character
// (tagged "Player"), whatever its spawned copy is called.
SceneObject* Subject(Runtime& runtime, const std::string& path) {
    SceneObject* object = runtime.Find(path);
    if (!object && path == "Player") object = runtime.FindWithTag("Player");
    return object;
}

// Falls back to the number as text when the enum isn't registered or the value has no name, so a
// state message can still be built.
template <class E>
std::string EnumName(E value) {
    const EnumInfo* info = TypeRegistry::Global().FindEnum(typeid(E));
    const std::string* name = info ? info->NameOf(static_cast<std::int64_t>(value)) : nullptr;
    return name ? *name : std::to_string(static_cast<int>(value));
}

}  // namespace

std::string ScriptPlayer::Where(int line) const {
    return _script.fileName + ":" + std::to_string(line);
}

// Each failure is logged, but only the first is kept, since later ones may just follow from it.
void ScriptPlayer::Fail(int line, const std::string& what) {
    const std::string message = Where(line) + ": " + what;
    Log::Error(message);
    if (_failure.empty()) _failure = message;
}

// A pixel target is used as written; an object path becomes the centre of its screen rectangle at
// this moment, so an element that moves later isn't followed. On false the failure is already
// noted and `out` is left untouched.
bool ScriptPlayer::Resolve(const ScriptTarget& target, int line, Runtime& runtime, Vec2& out) {
    if (target.point) {
        out = *target.point;
        return true;
    }
    SceneObject* object = runtime.Find(target.path);
    if (!object) {
        Fail(line, "frame " + std::to_string(_frame) + ": no active object '" + target.path +
                       "' to point at; the game is " + State(runtime));
        return false;
    }
    out = RectTransform::ScreenRectOf(*object).Center();
    return true;
}

void ScriptPlayer::BeforeFrame(long frame, Runtime& runtime) {
    using Kind = ScriptCommand::Kind;
    _frame = frame;
    InputSource& input = runtime.Input();
    UIEventSystem& ui = UIEventSystem::Of(runtime);

    // What earlier lines scheduled for this frame, before this frame's own lines (which may press
    // the same button again).
    for (auto it = _releases.begin(); it != _releases.end();) {
        // Compares with <= so that a release still happens if its exact frame was passed over.
        if (it->frame <= frame) {
            input.SetButton(it->button, false);
            it = _releases.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _drags.begin(); it != _drags.end();) {
        const long step = frame - it->start;
        // For a drag begun at frame 50 over 10 frames, frame 55 gives step 5 and t 0.5, half way.
        // At frame 60 t reaches 1 and the pointer goes up on the end point. The min stops a late
        // call from overshooting it.
        const float t = std::min(1.0f, static_cast<float>(step) / static_cast<float>(it->frames));
        const Vec2 at = it->from + (it->to - it->from) * t;
        ui.PointerMove(at);
        if (step >= it->frames) {
            ui.PointerUp(at);
            it = _drags.erase(it);
        } else {
            ++it;
        }
    }

    // The commands are in frame order, so the loop can stop at the first one still to come.
    // Commands whose frame was passed over are caught up here, and _next keeps any from running
    // twice.
    for (; _next < _script.commands.size() && _script.commands[_next].frame <= frame; ++_next) {
        const ScriptCommand& c = _script.commands[_next];
        Log::Debug(Where(c.line) + ": " + c.text);
        switch (c.kind) {
            case Kind::Press:
                input.SetButton(c.name, true);
                // A press at frame 10 is entered with 11: frame 10 runs with the button down, and
                // the next call lets it go before frame 11.
                _releases.push_back({frame + 1, c.name});
                break;
            case Kind::Hold:
                input.SetButton(c.name, true);
                // The hold replaces a release already waiting for this button. Without this, "10
                // press Run" followed by "10 hold Run 30" would let go at frame 11 instead of 40.
                std::erase_if(_releases, [&](const Release& r) { return r.button == c.name; });
                // Held from frame 10 for 30 frames, the button is down for frames 10 to 39 and let
                // go before frame 40. With 0 frames no release is scheduled.
                if (c.frames > 0) _releases.push_back({frame + c.frames, c.name});
                break;
            case Kind::Release:
                input.SetButton(c.name, false);
                // The button is up now, so a release scheduled for it has nothing left to do.
                std::erase_if(_releases, [&](const Release& r) { return r.button == c.name; });
                break;
            case Kind::Axis:
                input.SetAxis(c.name, c.value);
                break;
            case Kind::Click: {
                // A path is clicked through the element itself, and a missing object or a refused
                // click is a failure. A pixel click is sent as it is and reports nothing.
                if (!c.target.point) {
                    SceneObject* object = runtime.Find(c.target.path);
                    if (!object || !ui.ClickOn(*object))
                        Fail(c.line, "frame " + std::to_string(frame) + ": no UI element '" + c.target.path +
                                         "' to click; the game is " + State(runtime));
                    break;
                }
                ui.Click(*c.target.point);
                break;
            }
            case Kind::Drag: {
                Vec2 from;
                Vec2 to;
                // Both ends are found before the pointer goes down, so a drag with a missing end
                // leaves no pointer pressed. The || stops at the first missing end, and only that
                // one is reported.
                if (!Resolve(c.target, c.line, runtime, from) || !Resolve(c.target2, c.line, runtime, to))
                    break;
                ui.PointerMove(from);
                ui.PointerDown(from);
                // The drag loop above has already run for this frame, so the first move comes with
                // the next one.
                _drags.push_back({frame, c.frames, from, to});
                break;
            }
            case Kind::Pointer:
                // Needs a screen point in the command; an object path isn't looked up here.
                ui.PointerMove(*c.target.point);
                break;
            case Kind::Type:
                ui.TypeText(c.name);
                break;
            case Kind::Key:
                // A name not listed ends up as Backspace, so an unknown key raises no failure at
                // this point.
                ui.PressKey(c.name == "Submit"    ? UiKey::Submit
                            : c.name == "Cancel"  ? UiKey::Cancel
                            : c.name == "Up"      ? UiKey::Up
                            : c.name == "Down"    ? UiKey::Down
                            : c.name == "Left"    ? UiKey::Left
                            : c.name == "Right"   ? UiKey::Right
                                                  : UiKey::Backspace);
                break;
            case Kind::Expect:
                Check(c, frame, runtime);
                break;
            case Kind::Keyboard:
            case Kind::Pad: {
                const bool pad = c.kind == Kind::Pad;
                if (pad) {
                    input.PressPadButton(c.name);
                } else {
                    input.PressKey(c.name);
                }
                // The raw key has gone in already, whatever it is bound to. Bindings are read at
                // the time of the press, so a key rebound earlier in the script acts as its new
                // button; one bound to nothing gives an empty name and presses no button.
                const std::string action = pad ? PadBindings::ActionFor(runtime.GetPrefs(), c.name)
                                               : KeyBindings::ActionFor(runtime.GetPrefs(), c.name);
                if (action.empty()) break;
                input.SetButton(action, true);
                _releases.push_back({frame + 1, action});
                break;
            }
            // These feed nothing to the game; ShotsAt and QuitAfter answer for them.
            case Kind::Shot:
            case Kind::Quit:
                break;
        }
    }
}

// Where the game is, for a script that lost its way: the scene, and the player's place and state.
std::string ScriptPlayer::State(Runtime& runtime) {
    std::string out = "in scene '" + runtime.Scenes().ActiveSceneName() + "'";
    const SceneObject* player = runtime.FindWithTag("Player");
    if (!player) return out + ", no player";
    char where[96];
    const Vec3 p = player->GetTransform().Position();
    std::snprintf(where, sizeof where, ", the player at (%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
    out += where;
    // Health and states are added only when the player has those components. Health is rounded to
    // a whole number, so 0.4 shows as 0.
    if (const auto* health = player->GetComponent<Health>())
        out += ", health " + std::to_string(static_cast<int>(std::lround(health->CurrentHealth)));
    if (const auto* character = player->GetComponent<Character>()) {
        out += ", " + EnumName(character->MovementState.CurrentState()) + ", " +
               EnumName(character->ConditionState.CurrentState());
    }
    return out;
}

// Tests the game as the previous frame and the earlier lines of this one left it. `failed` stays
// empty while the expectation holds.
void ScriptPlayer::Check(const ScriptCommand& c, long frame, Runtime& runtime) {
    std::string failed;
    if (c.name == "scene") {
        if (runtime.Scenes().ActiveSceneName() != c.subject) failed = "expected scene '" + c.subject + "'";
    } else if (c.name == "object" || c.name == "gone") {
        const bool found = Subject(runtime, c.subject) != nullptr;
        // The object should be found for "object" and not for "gone", so one comparison serves
        // both.
        if (found != (c.name == "object"))
            failed = c.name == "object" ? "expected an active object '" + c.subject + "'"
                                        : "expected no active object '" + c.subject + "'";
    } else if (c.name == "near") {
        const SceneObject* object = Subject(runtime, c.subject);
        if (!object) {
            failed = "expected an active object '" + c.subject + "' near " + Describe(*c.target.point);
        } else {
            const Vec2 d = object->GetTransform().Position().xy() - *c.target.point;
            // An offset of (3, 4) is a distance of 5 and passes for a limit of 5. The negated <=
            // also fails a NaN distance, which a plain > would let through.
            if (!(std::sqrt(d.x * d.x + d.y * d.y) <= c.value))
                failed = "expected '" + c.subject + "' within " + Describe(c.value) + " of " +
                         Describe(*c.target.point) + ", it is at " + Describe(object->GetTransform().Position().xy());
        }
    }
    if (!failed.empty()) Fail(c.line, "frame " + std::to_string(frame) + ": " + failed + "; the game is " + State(runtime));
}

// Only the exact frame matches, so a shot at a frame the caller never asks about isn't caught up
// later.
std::vector<std::string> ScriptPlayer::ShotsAt(long frame) const {
    std::vector<std::string> out;
    for (const ScriptCommand& c : _script.commands)
        if (c.kind == ScriptCommand::Kind::Shot && c.frame == frame) out.push_back(c.name);
    return out;
}

bool ScriptPlayer::QuitAfter(long frame) const {
    return std::any_of(_script.commands.begin(), _script.commands.end(), [&](const ScriptCommand& c) {
        // Stays true for later frames too, so a caller that asks late still stops.
        return c.kind == ScriptCommand::Kind::Quit && c.frame <= frame;
    });
}

// A press at frame 10 counts to 11, a hold or drag of 30 frames from there to 40. An open hold has
// 0 frames and counts as its own frame; an empty script gives 0.
long ScriptPlayer::LastFrame() const {
    long last = 0;
    for (const ScriptCommand& c : _script.commands) {
        long end = c.frame;
        if (c.kind == ScriptCommand::Kind::Press) end = c.frame + 1;
        if (c.kind == ScriptCommand::Kind::Hold || c.kind == ScriptCommand::Kind::Drag)
            end = c.frame + c.frames;
        last = std::max(last, end);
    }
    return last;
}

}  // namespace kep::app
