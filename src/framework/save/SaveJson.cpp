/*
 * Turns a tree of save values into JSON text and back. Writing walks the tree recursively and
 * appends to one string. Reading moves a single position through the text and builds values from
 * the inside out. The writer is bounded by nesting depth and text size, the reader by nesting
 * depth and a budget made from the length of its text. A failure stores its message, then travels
 * up the recursion as false, and the two entry points fill the caller's output only after the
 * whole job succeeded.
 */
#include "framework/save/SaveJson.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace kep {
namespace {

// Without a precision argument std::to_chars gives the shortest text that reads back as the same
// value of type T, so a float 0.1 becomes 0.1 and not the longer digits of its double. The longest
// such text for a double is far below 64 characters, which is why the error code is not looked at.
template <class T>
void AppendNumber(std::string& out, T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

template <class F>
void AppendFloating(std::string& out, F value) {
    // JSON has no bare nan or infinity. Without these branches std::to_chars would write one, and
    // ParseValue would reject the text on reading.
    if (std::isnan(value)) {
        out += "\"nan\"";
    } else if (std::isinf(value)) {
        out += value > 0 ? "\"inf\"" : "\"-inf\"";
    } else {
        AppendNumber(out, value);
    }
}

// Expects text already checked as UTF-8: bytes from 0x80 up are copied as they are, and the
// callers in Writer do the check first.
void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        // Where char is signed, a byte such as 0xC3 would be negative, compare below 0x20 and be
        // escaped like a control character.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// Appends straight to the caller's string, so a failed write leaves partial text there.
// WriteSaveJson hands it a local string for that reason.
class Writer {
  public:
    Writer(std::string& out, bool pretty, std::size_t maxBytes)
        : _out(out), _pretty(pretty), _max(maxBytes) {}

    // `depth` counts the lists and objects around `v`, with the top value at 0. It limits the
    // recursion and sets the indentation.
    bool Write(const SaveValue& v, int depth) {
        if (depth > kMaxSaveDepth) return Fail("nesting is too deep");
        // Tested on entry to a value, before its text is appended, so the string can pass the
        // limit by what the last value and the closing brackets add. WriteSaveJson measures once
        // more at the end.
        if (_out.size() > _max) return Fail("the text would be too long");
        using K = SaveValue::Kind;
        switch (v.GetKind()) {
            case K::Bool:
                _out += v.AsBool() ? "true" : "false";
                return true;
            case K::Int32:
                AppendNumber(_out, v.AsInt32());
                return true;
            case K::Int64:
                AppendNumber(_out, v.AsInt64());
                return true;
            case K::UInt32:
                AppendNumber(_out, v.AsUInt32());
                return true;
            case K::Float:
                AppendFloating(_out, v.AsFloat());
                return true;
            case K::Double:
                AppendFloating(_out, v.AsDouble());
                return true;
            case K::Number:
                // A number held as text goes out digit for digit, so reading and writing a
                // document does not round it.
                _out += v.AsNumberText();
                return true;
            case K::String:
                if (!IsValidUtf8(v.AsString())) return Fail("a text is not UTF-8");
                AppendString(_out, v.AsString());
                return true;
            case K::Array: {
                const auto& items = v.AsArray();
                // An empty list stays on one line even in pretty output; the general path would
                // put a line break between the brackets.
                if (items.empty()) {
                    _out += "[]";
                    return true;
                }
                _out += '[';
                for (std::size_t i = 0; i < items.size(); ++i) {
                    if (i > 0) _out += ',';
                    // Items stand one level deeper than their bracket. In pretty output at depth
                    // 0, the list 1, 2 gives "[", then two lines indented by four spaces, then "]"
                    // at the margin.
                    NewLine(depth + 1);
                    if (!Write(items[i], depth + 1)) return false;
                }
                NewLine(depth);
                _out += ']';
                return true;
            }
            case K::Object: {
                const auto& members = v.AsObject();
                if (members.empty()) {
                    _out += "{}";
                    return true;
                }
                _out += '{';
                for (std::size_t i = 0; i < members.size(); ++i) {
                    if (i > 0) _out += ',';
                    NewLine(depth + 1);
                    if (!IsValidUtf8(members[i].key)) return Fail("a key is not UTF-8");
                    AppendString(_out, members[i].key);
                    _out += _pretty ? ": " : ":";
                    if (!Write(members[i].value, depth + 1)) return false;
                }
                NewLine(depth);
                _out += '}';
                return true;
            }
        }
        return Fail("unknown value");
    }

    // Stays empty unless Write fails, which lets WriteSaveJson tell a named failure from text that
    // merely ended up too long.
    std::string error;

  private:
    void NewLine(int depth) {
        if (!_pretty) return;
        _out += '\n';
        _out.append(static_cast<std::size_t>(depth) * 4, ' ');
    }
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }

    std::string& _out;
    bool _pretty;
    std::size_t _max;
};

// A recursive-descent reader. Each method for a bracketed or quoted construct starts with `_pos`
// on its first character and, on success, leaves it just past the last. ParseValue does not skip
// white space itself, so callers do that first.
class Parser {
  public:
    explicit Parser(std::string_view text) : _text(text), _budget(text.size()) {}

    bool ParseDocument(SaveValue& out) {
        if (_text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;  // editors on some systems add a byte-order mark
        SkipSpace();
        if (!ParseValue(out, 0)) return false;
        SkipSpace();
        if (_pos != _text.size()) return Fail("unexpected text after the document");
        return true;
    }

    [[nodiscard]] std::string Error() const {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < _errorAt && i < _text.size(); ++i) {
            if (_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + _error;
    }

  private:
    // The first message wins, together with the position at that moment. Code that wants the error
    // shown elsewhere must move `_pos` before calling.
    bool Fail(std::string message) {
        if (_error.empty()) {
            _error = std::move(message);
            _errorAt = _pos;
        }
        return false;
    }

    bool OverBudget() { return Fail("too many values for the size of the text"); }
    // A list that is full grows to twice its room, the old room held until the move is done: the
    // budget pays for the room a list has, not only for the values in it.
    template <class V>
    bool SpendGrowth(const std::vector<V>& list) {
        // Must be called before push_back, while the old capacity can still be seen. With
        // doubling, five items pay for 1, 1, 2 and 4 elements, eight in total, which is the room
        // the list then has. An empty list counts as one element, otherwise its first allocation
        // would be free.
        return list.size() < list.capacity() ||
               _budget.Spend(std::max<std::size_t>(list.capacity(), 1) * sizeof(V));
    }

    void SkipSpace() {
        while (_pos < _text.size()) {
            const char c = _text[_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++_pos;
        }
    }

    bool Literal(std::string_view word) {
        // Near the end of the text substr returns fewer characters, so the comparison fails
        // without reading past the end. What follows the word is left to the caller: in "truex"
        // the x is rejected there.
        if (_text.substr(_pos, word.size()) != word) return Fail("unexpected character");
        _pos += word.size();
        return true;
    }

    // The first character decides the kind. Depth is tested before going deeper, which bounds the
    // call stack for text like a long run of "[", and the budget is charged before the value is
    // built.
    bool ParseValue(SaveValue& out, int depth) {
        if (depth > kMaxSaveDepth) return Fail("nesting is too deep");
        if (_pos >= _text.size()) return Fail("unexpected end of text");
        if (!_budget.SpendValue()) return OverBudget();
        const char c = _text[_pos];
        if (c == '{') return ParseObject(out, depth);
        if (c == '[') return ParseArray(out, depth);
        if (c == '"') {
            std::string s;
            if (!ParseString(s)) return false;
            if (!_budget.SpendText(s.size())) return OverBudget();
            out = SaveValue(std::move(s));
            return true;
        }
        if (c == 't') {
            if (!Literal("true")) return false;
            out = SaveValue(true);
            return true;
        }
        if (c == 'f') {
            if (!Literal("false")) return false;
            out = SaveValue(false);
            return true;
        }
        if (c == 'n') return Fail("null is not a save value");
        if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(out);
        return Fail("unexpected character");
    }

    // Takes the whole run of characters that can occur in a number, then judges it as one piece.
    // So "1-2" is one malformed number, not a 1 followed by stray text.
    bool ParseNumber(SaveValue& out) {
        const std::size_t start = _pos;
        while (_pos < _text.size()) {
            const char c = _text[_pos];
            if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) break;
            ++_pos;
        }
        const std::string_view literal = _text.substr(start, _pos - start);
        if (!IsJsonNumber(literal) || literal.size() > kMaxSaveNumberText) {
            // Goes back to the first character so the error points at the start of the number and
            // not behind it.
            _pos = start;
            return Fail(literal.size() > kMaxSaveNumberText ? "number too long" : "malformed number");
        }
        if (!_budget.SpendText(literal.size())) return OverBudget();
        // The literal is kept as text; no numeric type is chosen and nothing is rounded at this
        // point.
        out = SaveValue(SaveValue::NumberText{std::string(literal)});
        return true;
    }

    bool Hex4(std::uint32_t& out) {
        // `_pos` does not pass the end of the text, so this subtraction cannot wrap around.
        if (_text.size() - _pos < 4) return Fail("unexpected end of text in an escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = _text[_pos++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }

    // Encodes a code point in one to four bytes. For 0xE9 the upper bits give 0xC0 | 3 = 0xC3 and
    // the lower six give 0x80 | 0x29 = 0xA9. Surrogates do not get here: ParseString refuses lone
    // ones and joins pairs first.
    static void AppendUtf8(std::string& s, std::uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool ParseString(std::string& out) {
        ++_pos;  // opening quote
        std::string s;
        // Start of the stretch not copied yet. Plain characters are appended as whole runs, when
        // an escape or the closing quote ends them.
        std::size_t runStart = _pos;
        while (true) {
            if (_pos >= _text.size()) return Fail("unterminated text");
            const auto c = static_cast<unsigned char>(_text[_pos]);
            if (c == '"') break;
            if (c < 0x20) return Fail("control character in a text");
            if (c != '\\') {
                ++_pos;
                continue;
            }
            s.append(_text.substr(runStart, _pos - runStart));
            ++_pos;
            if (_pos >= _text.size()) return Fail("unterminated escape");
            const char e = _text[_pos++];
            switch (e) {
                case '"':
                    s += '"';
                    break;
                case '\\':
                    s += '\\';
                    break;
                case '/':
                    s += '/';
                    break;
                case 'b':
                    s += '\b';
                    break;
                case 'f':
                    s += '\f';
                    break;
                case 'n':
                    s += '\n';
                    break;
                case 'r':
                    s += '\r';
                    break;
                case 't':
                    s += '\t';
                    break;
                case 'u': {
                    std::uint32_t cp = 0;
                    if (!Hex4(cp)) return false;
                    // A low half is valid only after a high half, and the branch below consumes
                    // those, so one met here stands alone.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("lone low surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low = 0;
                        if (_text.substr(_pos, 2) != "\\u") return Fail("lone high surrogate");
                        _pos += 2;
                        if (!Hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return Fail("lone high surrogate");
                        // Each half carries ten bits. For d83d and de00 the parts are 0x3D << 10 =
                        // 0xF400 and 0x200, and with 0x10000 added the result is 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(s, cp);
                    break;
                }
                default:
                    // Steps back onto the unknown letter so that the error column names it.
                    --_pos;
                    return Fail("unknown escape");
            }
            // The next run begins behind the escape; otherwise its raw characters would be copied
            // as well.
            runStart = _pos;
        }
        s.append(_text.substr(runStart, _pos - runStart));
        ++_pos;  // closing quote
        // Bytes above 0x7F were copied unexamined, so the finished text is checked as a whole.
        // This covers object keys too.
        if (!IsValidUtf8(s)) return Fail("text is not UTF-8");
        out = std::move(s);
        return true;
    }

    bool ParseArray(SaveValue& out, int depth) {
        ++_pos;
        SaveValue::Array items;
        SkipSpace();
        // The empty list is accepted only here. After a comma a value must follow, so "[1,]" fails
        // in ParseValue at the bracket.
        if (_pos < _text.size() && _text[_pos] == ']') {
            ++_pos;
            out = SaveValue(std::move(items));
            return true;
        }
        while (true) {
            SkipSpace();
            SaveValue item;
            if (!ParseValue(item, depth + 1)) return false;
            if (!SpendGrowth(items)) return OverBudget();
            items.push_back(std::move(item));
            SkipSpace();
            if (_pos >= _text.size()) return Fail("unterminated list");
            if (_text[_pos] == ',') {
                ++_pos;
                continue;
            }
            if (_text[_pos] == ']') {
                ++_pos;
                break;
            }
            return Fail("expected ',' or ']'");
        }
        out = SaveValue(std::move(items));
        return true;
    }

    bool ParseObject(SaveValue& out, int depth) {
        // Kept for the duplicate key error, which is found only after the closing brace and should
        // point at the opening one.
        const std::size_t objectAt = _pos;
        ++_pos;
        SaveValue object = SaveValue::MakeObject();
        SkipSpace();
        if (_pos < _text.size() && _text[_pos] == '}') {
            ++_pos;
            out = std::move(object);
            return true;
        }
        while (true) {
            SkipSpace();
            // A comma before the closing brace ends here too, because the loop expects another key
            // after it.
            if (_pos >= _text.size() || _text[_pos] != '"') return Fail("expected a key");
            std::string key;
            if (!ParseString(key)) return false;
            if (!_budget.SpendMember(key.size())) return OverBudget();
            SkipSpace();
            if (_pos >= _text.size() || _text[_pos] != ':') return Fail("expected ':'");
            ++_pos;
            SkipSpace();
            SaveValue value;
            if (!ParseValue(value, depth + 1)) return false;
            // Paid before Add, so an object that would exceed the budget is refused before its
            // list grows.
            if (!SpendGrowth(object.AsObject())) return OverBudget();
            object.Add(std::move(key), std::move(value));
            SkipSpace();
            if (_pos >= _text.size()) return Fail("unterminated object");
            if (_text[_pos] == ',') {
                ++_pos;
                continue;
            }
            if (_text[_pos] == '}') {
                ++_pos;
                break;
            }
            return Fail("expected ',' or '}'");
        }
        // Checked once the object is whole: no second copy of every key while parsing.
        if (const std::string* twice = FirstDuplicateKey(object.AsObject())) {
            _pos = objectAt;
            return Fail("key \"" + ShownText(*twice) + "\" appears twice in this object");
        }
        out = std::move(object);
        return true;
    }

    std::string_view _text;
    SaveDecodeBudget _budget;
    std::size_t _pos = 0;
    std::string _error;
    std::size_t _errorAt = 0;
};

}  // namespace

bool WriteSaveJson(const SaveValue& value, bool pretty, std::string& out, std::string* error,
                   std::size_t maxBytes) {
    std::string text;
    Writer writer(text, pretty, maxBytes);
    // The second test catches text that passed the limit after the last check inside Write. In
    // that case the writer has no message yet, so one is supplied.
    if (!writer.Write(value, 0) || text.size() > maxBytes) {
        if (writer.error.empty()) writer.error = "the text would be too long";
        if (error != nullptr) *error = writer.error;
        return false;
    }
    if (pretty) text += '\n';
    out = std::move(text);
    return true;
}

// The parser only views `text`, which must stay alive during the call. Values are built in a
// local, so a failure halfway leaves `out` as it was.
bool ParseSaveJson(std::string_view text, SaveValue& out, std::string& error) {
    Parser parser(text);
    SaveValue value;
    if (!parser.ParseDocument(value)) {
        error = parser.Error();
        return false;
    }
    out = std::move(value);
    return true;
}

}  // namespace kep
