#pragma once
// Scripted input for headless runs, one command a line:
//
//     <frame> <command> <arguments>      # a comment runs to the end of the line
//
// Frames count from 1 (the first frame the game runs). What a line does happens before its frame is
// run, so the game sees it during that frame; lines of one frame apply in file order.
//
//     10 press Interact          down for one frame
//     10 hold Run 30             held for 30 frames
//     10 hold Run                held until released
//     40 release Run
//     20 axis Horizontal 1       stays until set again (-1 .. 1)
//     40 click StartCanvas/NewGame    press and release on the centre of a UI element (object path)
//     40 click 640,360           ... or at a screen pixel
//     50 drag Bag/Slot1 Bag/Slot4 10  press on one, move over 10 frames, release on the other
//     55 pointer 100,200         move the pointer (hover)
//     56 type Hello there        typed text for the focused input field
//     57 key Submit              Submit, Cancel or Backspace for the focused input field; Up, Down,
//                                Left, Right step between menu controls and Submit clicks one
//     58 keyboard E              a key of the keyboard pressed for one frame: the button bound to
//                                it (the settings' key bindings) is pressed, and a settings screen
//                                waiting for a key takes it
//     59 pad A                   a pad button pressed for one frame, likewise through the pad
//                                bindings ("A", "Right Shoulder", "Left Trigger", ...)
//     60 shot                    a PNG of this frame (named after the frame)
//     60 shot after-click        ... named after-click.png
//     70 expect scene Level2     the run stops here with the frame and the game's state unless ...
//     70 expect object Exit/Door ... an active object has that path
//     70 expect gone Guard1      ... no active object has it
//     70 expect near Player 4,2 1  ... the object is within 1 (default 0.75) of the world point;
//                                "Player", unless an object has that path, is the player character
//     90 quit                    stop after this frame
//
// Button names are the input manager's ("Run", "Interact", "Crouch", "Action", "Pause", "Inventory",
// or "<PlayerID>_Run" and so on for other players); axes "Horizontal" and "Vertical" likewise.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vec.hpp"

namespace kep::app {

// A UI element by object path, or a screen point.
struct ScriptTarget {
    std::string path;
    std::optional<Vec2> point;
};

struct ScriptCommand {
    enum class Kind { Press, Hold, Release, Axis, Click, Drag, Pointer, Type, Key, Keyboard, Pad, Shot, Quit, Expect };
    long frame = 1;
    Kind kind = Kind::Press;
    std::string name;      // button, axis, shot name, typed text, key; expect: scene, object, gone, near
    std::string subject;   // expect: the scene name or object path
    float value = 0.0f;    // axis; expect near: the distance
    long frames = 0;       // hold, drag; 0 for a hold until released
    ScriptTarget target;   // click, drag start, pointer; expect near: the world point
    ScriptTarget target2;  // drag end
    int line = 0;
    std::string text;  // the line as written, less its comment
};

struct InputScript {
    std::string fileName;
    std::vector<ScriptCommand> commands;  // by frame, then file order
};

// Nothing on the first bad line, with "<file>:<line>: <what is wrong>" in `error`.
[[nodiscard]] std::optional<InputScript> ParseInputScript(std::string_view text, std::string fileName,
                                                          std::string& error);
[[nodiscard]] std::optional<InputScript> LoadInputScript(const std::filesystem::path& file,
                                                         std::string& error);

}  // namespace kep::app
