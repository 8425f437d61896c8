#pragma once
// Plays an input script into a runtime, frame by frame: buttons and axes through the input source,
// pointer, text and keys through the UI event system. Call BeforeFrame(f) before running frame f.
// A line that cannot be carried out (a click or drag on an object path that names no active UI
// element) is logged with its "file:line" and noted in Failure(): whoever runs the script stops
// there, so a broken script cannot pass for a working one; so is an "expect" that does not hold. Each
// message gives the frame and where the game was (scene, the player's place, health and states). Each line
// carried out is logged at debug.
#include <string>
#include <vector>

#include "InputScript.hpp"

namespace kep {
class Runtime;
}

namespace kep::app {

class ScriptPlayer {
  public:
    explicit ScriptPlayer(InputScript script);

    void BeforeFrame(long frame, Runtime& runtime);
    // Names of the shots asked for at this frame ("" for one named after the frame).
    [[nodiscard]] std::vector<std::string> ShotsAt(long frame) const;
    [[nodiscard]] bool QuitAfter(long frame) const;
    // The last frame any command touches (releases and drag ends included).
    [[nodiscard]] long LastFrame() const;
    // "file:line: what went wrong" for the first line that could not be carried out; empty while
    // every line has been.
    [[nodiscard]] const std::string& Failure() const { return _failure; }

  private:
    struct Release {
        long frame;
        std::string button;
    };
    struct Drag {
        long start;
        long frames;
        Vec2 from;
        Vec2 to;
    };

    bool Resolve(const ScriptTarget& target, int line, Runtime& runtime, Vec2& out);
    void Check(const ScriptCommand& c, long frame, Runtime& runtime);
    [[nodiscard]] static std::string State(Runtime& runtime);
    void Fail(int line, const std::string& what);
    std::string Where(int line) const;

    InputScript _script;
    std::size_t _next = 0;
    std::vector<Release> _releases;
    std::vector<Drag> _drags;
    std::string _failure;
    long _frame = 0;  // the frame being prepared, for messages
};

}  // namespace kep::app
