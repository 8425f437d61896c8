/*
 * Implements lookup, appending and exact comparison on the save tree, plus the text checks that go
 * with it. Comparison recurses: a container compares its vectors, whose elements come back through
 * the same operator, objects by way of SaveMember. The text functions keep no state and work by
 * length, so a view needs no terminating zero.
 */
#include "framework/save/SaveValue.hpp"

#include <algorithm>
#include <bit>
#include <vector>

namespace kep {

bool SaveValue::IsNumeric() const {
    switch (GetKind()) {
        case Kind::Int32:
        case Kind::Int64:
        case Kind::UInt32:
        case Kind::Float:
        case Kind::Double:
        case Kind::Number:
            return true;
        default:
            return false;
    }
}

// Scans in member order. The result points into the member vector, so an Add that makes the vector
// grow leaves it dangling.
const SaveValue* SaveValue::Find(std::string_view key) const {
    if (!Is(Kind::Object)) return nullptr;
    for (const SaveMember& m : AsObject())
        if (m.key == key) return &m.value;
    return nullptr;
}

// On a value that is not an object, AsObject throws std::bad_variant_access. The returned
// reference lasts only until the vector next reallocates.
SaveValue& SaveValue::Add(std::string key, SaveValue value) {
    Object& object = AsObject();
    object.push_back(SaveMember{std::move(key), std::move(value)});
    return object.back().value;
}

bool operator==(const SaveValue& a, const SaveValue& b) {
    // Equal kinds are required first, so Int32 1 differs from Int64 1 and the getters below match
    // what is held.
    if (a.GetKind() != b.GetKind()) return false;
    using K = SaveValue::Kind;
    switch (a.GetKind()) {
        case K::Bool:
            return a.AsBool() == b.AsBool();
        case K::Int32:
            return a.AsInt32() == b.AsInt32();
        case K::Int64:
            return a.AsInt64() == b.AsInt64();
        case K::UInt32:
            return a.AsUInt32() == b.AsUInt32();
        case K::Float:
            return std::bit_cast<std::uint32_t>(a.AsFloat()) == std::bit_cast<std::uint32_t>(b.AsFloat());
        case K::Double:
            return std::bit_cast<std::uint64_t>(a.AsDouble()) == std::bit_cast<std::uint64_t>(b.AsDouble());
        case K::String:
            return a.AsString() == b.AsString();
        case K::Number:
            // Compared as text: 1.0 and 1 are different here.
            return a.AsNumberText() == b.AsNumberText();
        case K::Array:
            return a.AsArray() == b.AsArray();
        // Member order counts, since the vectors are compared position by position.
        case K::Object:
            return a.AsObject() == b.AsObject();
    }
    return false;
}

const std::string* FirstDuplicateKey(const SaveValue::Object& members) {
    if (members.size() < 2) return nullptr;
    // Sorting pointers brings equal keys side by side without copying strings or disturbing the
    // member order.
    std::vector<const std::string*> keys;
    keys.reserve(members.size());
    for (const SaveMember& m : members) keys.push_back(&m.key);
    std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (*keys[i] == *keys[i - 1]) return keys[i];
    return nullptr;
}

std::string ShownText(std::string_view text) {
    // Counts input bytes, not output: 40 escaped bytes give 160 characters, plus the dots.
    constexpr std::size_t kShown = 40;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        // Unsigned, so that bytes from 0x80 up cannot become negative indexes into kHex.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    if (text.size() > kShown) out += "...";
    return out;
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        std::uint32_t cp = 0;
        // C0 and C1 could only start overlong forms, so two-byte leads begin at C2.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // The whole sequence needs extra + 1 bytes; this stops the loop below from reading past
        // the end.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0u) != 0x80u) return false;
            // E2 82 AC builds 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (p[i] & 0x3Fu);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

bool IsJsonNumber(std::string_view t) {
    std::size_t i = 0;
    const auto digit = [&](std::size_t at) { return at < t.size() && t[at] >= '0' && t[at] <= '9'; };
    if (i < t.size() && t[i] == '-') ++i;
    if (!digit(i)) return false;
    // A leading zero stands alone: 01 stops after the 0 and fails the final length check.
    if (t[i] == '0') {
        ++i;
    } else {
        while (digit(i)) ++i;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    return i == t.size();
}

}  // namespace kep
