#pragma once
// The tree every save method reads and writes: records turn into it (RecordCodec.hpp), and the Json
// and Binary codecs turn it into bytes and back. Integers keep their width so that a Binary file
// re-encodes to the same bytes; a number read from JSON text keeps its text (Kind::Number) and is
// converted only when a record field asks for it, so a float written as its shortest text reads back
// bit for bit. Objects keep their member order; keys are unique.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kep {

struct SaveMember;

class SaveValue {
  public:
    enum class Kind : std::uint8_t {
        Bool,
        Int32,
        Int64,
        UInt32,
        Float,
        Double,
        String,
        Array,
        Object,
        Number
    };
    using Array = std::vector<SaveValue>;
    using Object = std::vector<SaveMember>;
    // A JSON number literal, already checked against the JSON grammar.
    struct NumberText {
        std::string text;
    };

    // An empty object.
    SaveValue();
    SaveValue(bool v);
    SaveValue(std::int32_t v);
    SaveValue(std::int64_t v);
    SaveValue(std::uint32_t v);
    SaveValue(float v);
    SaveValue(double v);
    SaveValue(std::string v);
    SaveValue(const char* v);
    SaveValue(Array v);
    SaveValue(Object v);
    SaveValue(NumberText v);

    [[nodiscard]] static SaveValue MakeObject();
    [[nodiscard]] static SaveValue MakeArray();

    [[nodiscard]] Kind GetKind() const { return static_cast<Kind>(_value.index()); }
    [[nodiscard]] bool Is(Kind kind) const { return GetKind() == kind; }
    [[nodiscard]] bool IsNumeric() const;

    // Unchecked: call only after GetKind says so.
    [[nodiscard]] bool AsBool() const { return std::get<bool>(_value); }
    [[nodiscard]] std::int32_t AsInt32() const { return std::get<std::int32_t>(_value); }
    [[nodiscard]] std::int64_t AsInt64() const { return std::get<std::int64_t>(_value); }
    [[nodiscard]] std::uint32_t AsUInt32() const { return std::get<std::uint32_t>(_value); }
    [[nodiscard]] float AsFloat() const { return std::get<float>(_value); }
    [[nodiscard]] double AsDouble() const { return std::get<double>(_value); }
    [[nodiscard]] const std::string& AsString() const { return std::get<std::string>(_value); }
    [[nodiscard]] const std::string& AsNumberText() const { return std::get<NumberText>(_value).text; }
    [[nodiscard]] const Array& AsArray() const { return std::get<Array>(_value); }
    [[nodiscard]] Array& AsArray() { return std::get<Array>(_value); }
    [[nodiscard]] const Object& AsObject() const { return std::get<Object>(_value); }
    [[nodiscard]] Object& AsObject() { return std::get<Object>(_value); }

    // Object helpers. Find returns null when the key is absent or this is not an object.
    [[nodiscard]] const SaveValue* Find(std::string_view key) const;
    // Appends; the caller keeps keys unique.
    SaveValue& Add(std::string key, SaveValue value);

    // Structural; floating-point values compare by their bits (NaN equals the same NaN, 0 != -0).
    friend bool operator==(const SaveValue& a, const SaveValue& b);

  private:
    std::variant<bool, std::int32_t, std::int64_t, std::uint32_t, float, double, std::string, Array, Object,
                 NumberText>
        _value;
};

struct SaveMember {
    std::string key;
    SaveValue value;
    friend bool operator==(const SaveMember& a, const SaveMember& b) {
        return a.key == b.key && a.value == b.value;
    }
};

// Defined here, where SaveMember is complete: every variant constructor needs its destructor.
inline SaveValue::SaveValue() : _value(Object{}) {}
inline SaveValue::SaveValue(bool v) : _value(v) {}
inline SaveValue::SaveValue(std::int32_t v) : _value(v) {}
inline SaveValue::SaveValue(std::int64_t v) : _value(v) {}
inline SaveValue::SaveValue(std::uint32_t v) : _value(v) {}
inline SaveValue::SaveValue(float v) : _value(v) {}
inline SaveValue::SaveValue(double v) : _value(v) {}
inline SaveValue::SaveValue(std::string v) : _value(std::move(v)) {}
inline SaveValue::SaveValue(const char* v) : _value(std::string(v)) {}
inline SaveValue::SaveValue(Array v) : _value(std::move(v)) {}
inline SaveValue::SaveValue(NumberText v) : _value(std::move(v)) {}
inline SaveValue::SaveValue(Object v) : _value(std::move(v)) {}
inline SaveValue SaveValue::MakeObject() {
    return SaveValue(Object{});
}
inline SaveValue SaveValue::MakeArray() {
    return SaveValue(Array{});
}

// Nesting deeper than this is refused by every decoder (and encoder), so hostile files cannot
// exhaust the stack.
inline constexpr int kMaxSaveDepth = 64;
// Longer number literals are refused: no field needs one, and they are kept as text.
inline constexpr std::size_t kMaxSaveNumberText = 128;

// What a decoder may spend on the tree it builds, charged as it goes: a value costs some 40 bytes in
// memory however few it takes in the file, so a file of tiny values could otherwise take twenty or
// forty times its size. The budget is a few times the input's size plus some room for small files,
// which no record comes near.
class SaveDecodeBudget {
  public:
    static constexpr std::size_t kPerInputByte = 8;
    static constexpr std::size_t kRoom = std::size_t{1} << 20;

    explicit SaveDecodeBudget(std::size_t inputBytes) : _left(kPerInputByte * inputBytes + kRoom) {}

    // False (and nothing left) when `bytes` is more than is left.
    bool Spend(std::size_t bytes) {
        if (bytes > _left) {
            _left = 0;
            return false;
        }
        _left -= bytes;
        return true;
    }
    bool SpendValue() { return Spend(sizeof(SaveValue)); }
    // What a text (a string value, a number's text) keeps outside its value.
    bool SpendText(std::size_t length) { return Spend(length < 16 ? 0 : length + 1); }
    // An object member beyond its value: the key.
    bool SpendMember(std::size_t keyLength) {
        return Spend(sizeof(SaveMember) - sizeof(SaveValue)) && SpendText(keyLength);
    }

  private:
    std::size_t _left;
};

// The first key that appears twice among the members, or null.
[[nodiscard]] const std::string* FirstDuplicateKey(const SaveValue::Object& members);

// A text from a file, fit for a message: at most a few dozen characters, anything but printable
// ASCII escaped, so a hostile file can neither flood the log nor write control characters to it.
[[nodiscard]] std::string ShownText(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
[[nodiscard]] bool IsValidUtf8(std::string_view text);
// True when `text` is a number in JSON's grammar.
[[nodiscard]] bool IsJsonNumber(std::string_view text);

}  // namespace kep
