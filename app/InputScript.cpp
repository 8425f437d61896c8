/*
 * Turns the text of an input script into commands ordered by frame, or into one message that gives
 * the file and line of the first mistake. LoadInputScript reads the file and hands its text to
 * ParseInputScript, which strips comments, splits each line into words and lets ParseCommand fill
 * a ScriptCommand. Names of buttons, axes and keys are checked here, so a misspelt one is found
 * before the run starts. Object paths and scene names are only stored as text.
 */
#include "InputScript.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/FileUtil.hpp"
#include "game/flow/KeyBindings.hpp"

namespace kep::app {
namespace {

// These lists serve both the check in KnownName and the error messages. A name missing here is
// refused even if the game has such a button.
constexpr std::array<std::string_view, 6> kButtons{"Run",    "Interact", "Crouch",
                                                   "Action", "Pause",    "Inventory"};
constexpr std::array<std::string_view, 2> kAxes{"Horizontal", "Vertical"};
constexpr std::array<std::string_view, 7> kUiKeys{"Submit", "Cancel", "Backspace", "Up", "Down", "Left", "Right"};

// "Run", or "<PlayerID>_Run" for another player.
template <std::size_t N>
bool KnownName(std::string_view name, const std::array<std::string_view, N>& names) {
    // The cut is at the last underscore, so an id may contain some itself: "Player_2_Run" is
    // checked as "Run". The id is not checked, and "_Run" is left whole and so is unknown.
    const std::size_t underscore = name.rfind('_');
    const std::string_view base =
        underscore == std::string_view::npos || underscore == 0 ? name : name.substr(underscore + 1);
    return std::find(names.begin(), names.end(), base) != names.end();
}

template <std::size_t N>
std::string NameList(const std::array<std::string_view, N>& names) {
    std::string out;
    for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

// The words are views into `line`, so its text must outlive them. Several blanks in a row do not
// produce empty words.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Succeeds only if the whole text is used, so "12x" fails, and so does "1.5" for a whole number.
// from_chars accepts no leading blank or plus sign and ignores the locale, so the decimal mark is
// a point on every machine.
template <class T>
bool Number(std::string_view text, T& out) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

std::optional<Vec2> Point(std::string_view text) {
    // "120,45.5" gives x 120 and y 45.5. A blank after the comma or a second comma ends up in the
    // y part and makes it fail.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    Vec2 p;
    if (!Number(text.substr(0, comma), p.x) || !Number(text.substr(comma + 1), p.y)) return std::nullopt;
    return p;
}

// Text that is not a valid point is taken as an object path. A mistyped point such as "120,4x"
// therefore raises no error here and becomes a path.
ScriptTarget Target(std::string_view text) {
    ScriptTarget t;
    if (auto p = Point(text)) {
        t.point = p;
    } else {
        t.path = std::string(text);
    }
    return t;
}

// Where a comment begins: a '#' at the start or after a blank.
std::string_view StripComment(std::string_view line) {
    // A '#' inside a word stays, so the path "Item#2" is kept whole. The rule applies to typed
    // text too: "call #5" becomes "call".
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// Carriage returns go as well, so a script with Windows line ends reads like any other.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The rest of the line after the first `count` words, as written.
std::string_view RestAfter(std::string_view line, int count) {
    // Skips blanks and then a word, `count` times. For "10 type Hello  there" and a count of 2
    // this leaves "Hello  there" with both its blanks, which the split words would lose. With too
    // few words the result is empty.
    std::size_t i = 0;
    for (int w = 0; w < count; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    return Trim(line.substr(i));
}

// Fills `c` from one line's words; a message on error.
std::optional<std::string> ParseCommand(std::string_view line, const std::vector<std::string_view>& w,
                                        ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    // The caller skips empty lines, so there is at least one word here.
    if (!Number(w[0], c.frame) || c.frame < 1)
        return "the frame must be a whole number from 1, got '" + std::string(w[0]) + "'";
    if (w.size() < 2) return "a command is missing after the frame";
    const std::string_view command = w[1];
    // Counts the words after the frame and the command, so the first argument is w[2]. "12 hold
    // Run 30" has two, and the 30 is w[3].
    const std::size_t args = w.size() - 2;
    // An empty result means no error, so most commands can end by returning this check directly.
    auto tooMany = [&](std::size_t most) -> std::optional<std::string> {
        if (args > most) return "too many arguments for '" + std::string(command) + "'";
        return std::nullopt;
    };
    auto button = [&]() -> std::optional<std::string> {
        if (args < 1) return "'" + std::string(command) + "' needs a button name";
        c.name = std::string(w[2]);
        if (!KnownName(c.name, kButtons))
            return "unknown button '" + c.name + "' (known: " + NameList(kButtons) + ")";
        return std::nullopt;
    };

    if (command == "press" || command == "release") {
        c.kind = command == "press" ? Kind::Press : Kind::Release;
        if (auto e = button()) return e;
        return tooMany(1);
    }
    if (command == "hold") {
        c.kind = Kind::Hold;
        if (auto e = button()) return e;
        // The length is optional; without it `frames` keeps the value ScriptCommand starts with.
        if (args >= 2 && (!Number(w[3], c.frames) || c.frames < 1))
            return "hold takes a number of frames from 1, got '" + std::string(w[3]) + "'";
        return tooMany(2);
    }
    if (command == "axis") {
        c.kind = Kind::Axis;
        if (args < 2) return "axis needs a name and a value, as in '20 axis Horizontal 1'";
        c.name = std::string(w[2]);
        if (!KnownName(c.name, kAxes))
            return "unknown axis '" + c.name + "' (known: " + NameList(kAxes) + ")";
        if (!Number(w[3], c.value) || c.value < -1.0f || c.value > 1.0f)
            return "an axis value is a number from -1 to 1, got '" + std::string(w[3]) + "'";
        return tooMany(2);
    }
    if (command == "click") {
        c.kind = Kind::Click;
        // Takes the rest of the line rather than one word, so an object path may contain blanks.
        // That is also why extra words are not an error here.
        const std::string_view rest = RestAfter(line, 2);
        if (rest.empty()) return "click needs a UI object path or a point x,y";
        c.target = Target(rest);
        return std::nullopt;
    }
    if (command == "drag") {
        c.kind = Kind::Drag;
        if (args < 2) return "drag needs where it starts and where it ends (object paths or x,y points)";
        // Two targets share the line, so each is a single word and a path with blanks cannot be
        // used here.
        c.target = Target(w[2]);
        c.target2 = Target(w[3]);
        // Set before the optional argument is read: "5 drag 10,10 90,10" takes 10 frames, and with
        // a 30 at the end it takes 30.
        c.frames = 10;
        if (args >= 3 && (!Number(w[4], c.frames) || c.frames < 1))
            return "drag takes a number of frames from 1, got '" + std::string(w[4]) + "'";
        return tooMany(3);
    }
    if (command == "pointer") {
        c.kind = Kind::Pointer;
        if (args < 1) return "pointer needs a point x,y";
        // Only a point will do here, so the text is not passed to Target, which would accept a
        // path.
        const auto p = Point(w[2]);
        if (!p) return "pointer needs a point x,y, got '" + std::string(w[2]) + "'";
        c.target.point = p;
        return tooMany(1);
    }
    if (command == "type") {
        c.kind = Kind::Type;
        c.name = std::string(RestAfter(line, 2));
        if (c.name.empty()) return "type needs the text to type";
        return std::nullopt;
    }
    if (command == "key") {
        c.kind = Kind::Key;
        if (args < 1) return "key needs Submit, Cancel, Backspace, Up, Down, Left or Right";
        c.name = std::string(w[2]);
        if (!KnownName(c.name, kUiKeys))
            return "unknown key '" + c.name + "' (known: " + NameList(kUiKeys) + ")";
        return tooMany(1);
    }
    if (command == "keyboard") {
        c.kind = Kind::Keyboard;
        c.name = std::string(RestAfter(line, 2));
        if (!KeyBindings::IsKeyName(c.name)) return "keyboard needs a key name, as in '58 keyboard E'";
        return std::nullopt;
    }
    if (command == "pad") {
        c.kind = Kind::Pad;
        // The rest of the line, since a pad button's name may contain a blank, as "Left Trigger"
        // does.
        c.name = std::string(RestAfter(line, 2));
        if (!PadBindings::IsButtonName(c.name)) {
            std::string known;
            for (std::string_view n : PadBindings::ButtonNames()) known += (known.empty() ? "" : ", ") + std::string(n);
            return "pad needs a pad button (" + known + "), got '" + c.name + "'";
        }
        return std::nullopt;
    }
    if (command == "shot") {
        c.kind = Kind::Shot;
        // The name is optional, and without one `name` stays empty.
        if (args >= 1) {
            c.name = std::string(w[2]);
            // The slash is tested separately so that a shot cannot name a subfolder.
            if (!IsSafeName(c.name) || c.name.find('/') != std::string::npos)
                return "a shot name is a plain file name (letters, digits, '_', '-', '.'), got '" + c.name +
                       "'";
        }
        return tooMany(1);
    }
    if (command == "quit") {
        c.kind = Kind::Quit;
        return tooMany(0);
    }
    if (command == "expect") {
        c.kind = Kind::Expect;
        if (args < 2) return "expect needs what to check and what of: scene NAME, object PATH, gone PATH or near PATH x,y";
        // `name` says which check to make and `subject` what to make it on. Only "near" goes on to
        // use the point and the distance.
        c.name = std::string(w[2]);
        c.subject = std::string(w[3]);
        if (c.name == "near") {
            if (args < 3) return "expect near needs an object path and a world point x,y";
            const auto p = Point(w[4]);
            if (!p) return "expect near needs a world point x,y, got '" + std::string(w[4]) + "'";
            c.target.point = p;
            // The distance if the line gives none. In "90 expect near Door 3,4 1.5" there are four
            // arguments, and the 1.5 in w[5] replaces it.
            c.value = 0.75f;
            // The comparison is negated so that a NaN, which from_chars can read, is refused too.
            if (args >= 4 && (!Number(w[5], c.value) || !(c.value > 0.0f)))
                return "expect near takes a distance above 0, got '" + std::string(w[5]) + "'";
            return tooMany(4);
        }
        if (c.name != "scene" && c.name != "object" && c.name != "gone")
            return "unknown expectation '" + c.name + "' (known: scene, object, gone, near)";
        return tooMany(2);
    }
    // Each block above returns, so only an unknown word gets here. A new command needs its own
    // block and a place in this list.
    return "unknown command '" + std::string(command) +
           "' (known: press, hold, release, axis, click, drag, pointer, type, key, keyboard, pad, shot, quit, expect)";
}

}  // namespace

// Stops at the first bad line and returns no partial script. `error` is written only in that case.
std::optional<InputScript> ParseInputScript(std::string_view text, std::string fileName, std::string& error) {
    InputScript script;
    script.fileName = std::move(fileName);
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a newline; `start` then moves past the end of the text and the
        // loop stops.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines count too, so the number in a message matches the file.
        ++lineNumber;
        const std::string_view line = Trim(StripComment(raw));
        if (line.empty()) continue;
        const std::vector<std::string_view> words = Split(line);
        ScriptCommand command;
        command.line = lineNumber;
        // Copied because `line` is a view into the caller's text, which LoadInputScript frees when
        // it returns.
        command.text = std::string(line);
        if (auto problem = ParseCommand(line, words, command)) {
            error = script.fileName + ":" + std::to_string(lineNumber) + ": " + *problem;
            return std::nullopt;
        }
        script.commands.push_back(std::move(command));
    }
    // Lines may stand in any order of frames. The sort has to be stable so that commands for the
    // same frame keep their order in the file, such as a pointer move before a press.
    std::stable_sort(script.commands.begin(), script.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> LoadInputScript(const std::filesystem::path& file, std::string& error) {
    std::string text;
    std::string readError;
    if (!ReadFile(file, text, &readError)) {
        error = "cannot read input script " + file.string() + (readError.empty() ? "" : ": " + readError);
        return std::nullopt;
    }
    return ParseInputScript(text, file.string(), error);
}

}  // namespace kep::app
