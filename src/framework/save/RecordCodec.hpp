/*
 * Turns typed C++ records into SaveValue trees and back, with the field's type choosing the
 * conversion at compile time. Saving runs from RecordToValue through ToSaveValue, which hands a
 * SaveRecordWriter to the record's Visit and recurses for the fields. Loading mirrors it:
 * ValueToRecord picks strict or lenient from the file version, FromSaveValue hands a
 * SaveRecordReader to the same Visit, and Finish then looks for unknown fields. One error string
 * is passed by reference down the whole read, and the path grows on the way so that a message can
 * name the exact field.
 */
#pragma once
// A record describes its fields once, in a Visit function; every save method is written against it:
//
//     struct MMGameSceneSettings {
//         static constexpr std::string_view RecordType = "MMGameSceneSettings";
//         static constexpr std::uint32_t Version = 1;
//         std::string sceneName;
//         int currentCheckpoint = 0;
//         template <class V> void Visit(V& v) { v("sceneName", sceneName); v("currentCheckpoint",
//         currentCheckpoint); }
//     };
//
// Field kinds: bool, integers up to 32 bits (signed or unsigned), int64, enums (as their number),
// float, double, std::string (UTF-8), Vec2, Vec3, nested records (a struct with Visit), and
// std::vector / std::map<std::string, X> of any of these.
//
// Reading a file of the record's own version is strict: every field present, no unknown field, each
// of the right kind and in range. A file of an older version is read leniently (missing fields keep
// their defaults, unknown ones are ignored) and then handed to `void Migrate(std::uint32_t from)`
// when the record has one. Numbers convert only when exact (an int field refuses 2.5 and 2^40).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Vec.hpp"
#include "framework/save/SaveValue.hpp"

namespace kep {

class SaveRecordWriter;
class SaveRecordReader;

// Only the call is checked, not the body of a void Visit, so an unsupported field type surfaces
// later, at the static_asserts in ToSaveValue and FromSaveValue.
template <class T>
concept SaveRecord = requires(T& record, SaveRecordWriter& writer) {
    record.Visit(writer);
};

// Files of a record type larger than this are refused unread. A record that may grow past the
// default (the persistence file grows with the level) says so with `MaxFileBytes`.
inline constexpr std::size_t kDefaultMaxRecordFileBytes = std::size_t{1} << 20;
template <class T>
[[nodiscard]] constexpr std::size_t RecordMaxFileBytesOf() {
    if constexpr (requires { T::MaxFileBytes; })
        return static_cast<std::size_t>(T::MaxFileBytes);
    else
        return kDefaultMaxRecordFileBytes;
}

// A record with no Version counts as version 1. Giving it Version = 2 later therefore makes its
// existing version 1 files lenient reads.
template <class T>
[[nodiscard]] constexpr std::uint32_t RecordVersionOf() {
    if constexpr (requires { T::Version; })
        return static_cast<std::uint32_t>(T::Version);
    else
        return 1;
}

// Declared ahead because the recursion is mutual: the writer and reader convert fields through
// these two functions, whose record branches build a writer or reader again.
template <class T>
SaveValue ToSaveValue(const T& field);
template <class T>
bool FromSaveValue(const SaveValue& value, T& field, bool lenient, std::string& error,
                   const std::string& path);

class SaveRecordWriter {
  public:
    template <class F>
    void operator()(std::string_view name, const F& field) {
        value.Add(std::string(name), ToSaveValue(field));
    }
    SaveValue value = SaveValue::MakeObject();
};

// Reads one object level. It holds references to the object and the error string, so both must
// outlive it; a nested record gets its own reader with a longer path.
class SaveRecordReader {
  public:
    SaveRecordReader(const SaveValue& object, bool lenient, std::string& error, std::string path)
        : _object(object), _lenient(lenient), _error(error), _path(std::move(path)) {}

    template <class F>
    void operator()(std::string_view name, F& field) {
        // After the first failure the remaining fields are left alone, so the error keeps naming
        // the field that failed first.
        if (_failed) return;
        const std::string path = _path.empty() ? std::string(name) : _path + "." + std::string(name);
        const SaveValue* v = _object.Find(name);
        if (v == nullptr) {
            if (!_lenient) Fail(path + ": missing");
            return;
        }
        ++_matched;
        if (!_lenient) _visited.emplace_back(name);
        // FromSaveValue has already written the message, so only the flag is set; calling Fail
        // would overwrite it.
        if (!FromSaveValue(*v, field, _lenient, _error, path)) _failed = true;
    }

    // Call after Visit: reports unknown fields of a strict read.
    bool Finish() {
        if (_failed) return false;
        // When the counts agree no names need comparing. If the file holds 3 members and Visit
        // found 2, the loop reports the first key that is not in _visited.
        if (!_lenient && _matched != _object.AsObject().size()) {
            for (const SaveMember& m : _object.AsObject()) {
                bool visited = false;
                for (const std::string& name : _visited) visited = visited || name == m.key;
                if (!visited)
                    return Fail((_path.empty() ? "" : _path + ".") + ShownText(m.key) + ": unknown field");
            }
        }
        return true;
    }

  private:
    bool Fail(std::string message) {
        _error = std::move(message);
        _failed = true;
        return false;
    }

    const SaveValue& _object;
    bool _lenient;
    std::string& _error;
    std::string _path;
    // Members found by name so far. Visit has to name each field once, because a repeated name
    // would be counted twice and upset the comparison in Finish.
    std::size_t _matched = 0;
    std::vector<std::string> _visited;
    bool _failed = false;
};

namespace savedetail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

// bool is left out because it has its own value kind and is not read from 0 or 1.
template <class I>
constexpr bool IsPlainInteger = std::is_integral_v<I> && !std::is_same_v<I, bool>;

// The whole text has to be consumed: "2.5" into an int stops at the dot and is refused, although
// out already holds 2 by then.
template <class T>
bool FromChars(const std::string& text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Goes by the value and not by the stored kind: 300 stored as Int32 fits a 16-bit field but not an
// unsigned 8-bit one. Float and Double are refused even when the value is whole.
template <class I>
bool ToInteger(const SaveValue& v, I& out) {
    using K = SaveValue::Kind;
    switch (v.GetKind()) {
        case K::Int32:
            if (!std::in_range<I>(v.AsInt32())) return false;
            out = static_cast<I>(v.AsInt32());
            return true;
        case K::Int64:
            if (!std::in_range<I>(v.AsInt64())) return false;
            out = static_cast<I>(v.AsInt64());
            return true;
        case K::UInt32:
            if (!std::in_range<I>(v.AsUInt32())) return false;
            out = static_cast<I>(v.AsUInt32());
            return true;
        case K::Number:
            return FromChars(v.AsNumberText(), out);
        default:
            return false;
    }
}

// Binary sources must survive the trip to F and back unchanged. Decimal text is instead rounded to
// the nearest F by from_chars, so "0.1" is accepted.
template <class F>
bool ToFloating(const SaveValue& v, F& out) {
    using K = SaveValue::Kind;
    // Converts and converts back: 16777217 becomes 16777216 as a float, no longer equals the
    // source and is refused. A float field likewise refuses the double 0.1 but takes 0.5.
    const auto exact = [&](auto source) {
        const F converted = static_cast<F>(source);
        // NaN does not equal itself, so the comparison below would refuse it.
        if (std::isnan(converted) && std::isnan(static_cast<double>(source))) {
            out = converted;
            return true;
        }
        if (static_cast<decltype(source)>(converted) != source) return false;
        out = converted;
        return true;
    };
    switch (v.GetKind()) {
        case K::Float:
            return exact(v.AsFloat());
        case K::Double:
            return exact(v.AsDouble());
        case K::Int32:
            // long double holds every 32-bit integer, so the trip back cannot overflow. Going back
            // to int32 could: 2147483647 rounds up to 2147483648 as a float.
            return exact(static_cast<long double>(v.AsInt32()));
        case K::UInt32:
            return exact(static_cast<long double>(v.AsUInt32()));
        // Compared as integers, because long double is no wider than double on some platforms.
        // 9007199254740993 becomes 9007199254740992 as a double and is refused.
        case K::Int64: {
            const std::int64_t i = v.AsInt64();
            const F converted = static_cast<F>(i);
            // 2^63 itself does not fit back; everything below it round-trips exactly or not at all.
            if (converted >= static_cast<F>(9223372036854775807.0) ||
                converted < static_cast<F>(-9223372036854775807.0 - 1.0))
                return false;
            if (static_cast<std::int64_t>(converted) != i) return false;
            out = converted;
            return true;
        }
        case K::Number:
            return FromChars(v.AsNumberText(), out);
        case K::String: {
            const std::string& s = v.AsString();
            if (s == "nan")
                out = std::numeric_limits<F>::quiet_NaN();
            else if (s == "inf")
                out = std::numeric_limits<F>::infinity();
            else if (s == "-inf")
                out = -std::numeric_limits<F>::infinity();
            else
                return false;
            return true;
        }
        default:
            return false;
    }
}

inline bool Fail(std::string& error, const std::string& path, std::string_view what) {
    error = (path.empty() ? std::string("record") : path) + ": " + std::string(what);
    return false;
}

}  // namespace savedetail

// The type alone picks the branch, so the resulting kind does not vary with the value. The last
// static_assert depends on T and so fires only for a type that matched no other branch.
template <class T>
SaveValue ToSaveValue(const T& field) {
    using namespace savedetail;
    if constexpr (std::is_same_v<T, bool>) {
        return SaveValue(field);
    } else if constexpr (std::is_enum_v<T>) {
        // Saved as its number, so renumbering the enumerators changes the meaning of files already
        // written.
        return ToSaveValue(static_cast<std::underlying_type_t<T>>(field));
    } else if constexpr (IsPlainInteger<T>) {
        // Small signed types widen to Int32 and small unsigned ones to UInt32, so changing an
        // int16_t field to int leaves the stored kind as it was.
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
            return SaveValue(static_cast<std::int32_t>(field));
        } else if constexpr (std::is_signed_v<T>) {
            static_assert(sizeof(T) == 8);
            return SaveValue(static_cast<std::int64_t>(field));
        } else {
            static_assert(sizeof(T) <= 4, "unsigned fields are 32 bits at most");
            return SaveValue(static_cast<std::uint32_t>(field));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        return SaveValue(field);
    } else if constexpr (std::is_same_v<T, double>) {
        return SaveValue(field);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return SaveValue(field);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        SaveValue v = SaveValue::MakeObject();
        v.Add("x", field.x);
        v.Add("y", field.y);
        return v;
    } else if constexpr (std::is_same_v<T, Vec3>) {
        SaveValue v = SaveValue::MakeObject();
        v.Add("x", field.x);
        v.Add("y", field.y);
        v.Add("z", field.z);
        return v;
    } else if constexpr (IsVector<T>::value) {
        SaveValue::Array items;
        items.reserve(field.size());
        for (const auto& item : field) items.push_back(ToSaveValue(item));
        return SaveValue(std::move(items));
    } else if constexpr (IsStringMap<T>::value) {
        SaveValue v = SaveValue::MakeObject();
        for (const auto& [key, item] : field) v.Add(key, ToSaveValue(item));
        return v;
    } else if constexpr (SaveRecord<T>) {
        SaveRecordWriter writer;
        // Visit is written once for reading and writing, so it is not const; the writer only reads.
        const_cast<T&>(field).Visit(writer);
        // value is a member of a local, which a plain return would copy, so the move is spelled
        // out.
        return std::move(writer.value);
    } else {
        static_assert(sizeof(T) == 0, "this field kind cannot be saved");
    }
}

// Mirrors ToSaveValue and stops at the first mismatch with error set. Vectors, lists and maps are
// built aside and replace field only when complete; a record is read in place, so its earlier
// fields have already changed when a later one fails.
template <class T>
bool FromSaveValue(const SaveValue& value, T& field, bool lenient, std::string& error,
                   const std::string& path) {
    using namespace savedetail;
    using K = SaveValue::Kind;
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.Is(K::Bool)) return Fail(error, path, "expected true or false");
        field = value.AsBool();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        // Only the range of the underlying type is checked, so the result may be a number that no
        // enumerator has.
        std::underlying_type_t<T> raw{};
        if (!ToInteger(value, raw)) return Fail(error, path, "expected a whole number in range");
        field = static_cast<T>(raw);
        return true;
    } else if constexpr (IsPlainInteger<T>) {
        if (!ToInteger(value, field)) return Fail(error, path, "expected a whole number in range");
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!ToFloating(value, field)) return Fail(error, path, "expected a number that fits exactly");
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.Is(K::String)) return Fail(error, path, "expected a text");
        field = value.AsString();
        return true;
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3>) {
        constexpr std::size_t n = std::is_same_v<T, Vec2> ? 2 : 3;
        // The count is checked on a lenient read too: an older file still needs exactly x and y,
        // or x, y and z.
        if (!value.Is(K::Object) || value.AsObject().size() != n)
            return Fail(error, path, "expected a vector");
        T result{};
        float* parts[3] = {&result.x, &result.y, nullptr};
        if constexpr (n == 3) parts[2] = &result.z;
        const char* names[3] = {"x", "y", "z"};
        for (std::size_t i = 0; i < n; ++i) {
            const SaveValue* part = value.Find(names[i]);
            if (part == nullptr || !ToFloating(*part, *parts[i]))
                return Fail(error, path + "." + names[i], "expected a number");
        }
        field = result;
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!value.Is(K::Array)) return Fail(error, path, "expected a list");
        T result;
        const auto& items = value.AsArray();
        // Elements start out default-constructed, so on a lenient read a field missing from an
        // element gets its default and not what the old list held there.
        result.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!FromSaveValue(items[i], result[i], lenient, error, path + "[" + std::to_string(i) + "]"))
                return false;
        field = std::move(result);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (!value.Is(K::Object)) return Fail(error, path, "expected an object");
        T result;
        for (const SaveMember& m : value.AsObject()) {
            typename T::mapped_type item{};
            if (!FromSaveValue(m.value, item, lenient, error, path + "[\"" + ShownText(m.key) + "\"]"))
                return false;
            // emplace keeps the first of two equal keys.
            result.emplace(m.key, std::move(item));
        }
        field = std::move(result);
        return true;
    } else if constexpr (SaveRecord<T>) {
        if (!value.Is(K::Object)) return Fail(error, path, "expected an object");
        // The outer file's leniency carries into nested records; their own Version and Migrate are
        // not consulted.
        SaveRecordReader reader(value, lenient, error, path);
        field.Visit(reader);
        return reader.Finish();
    } else {
        static_assert(sizeof(T) == 0, "this field kind cannot be loaded");
    }
}

// The record as a value tree, and back. ValueToRecord reads into `record` (pass a fresh one: on
// failure it may be half-filled).
template <SaveRecord T>
[[nodiscard]] SaveValue RecordToValue(const T& record) {
    return ToSaveValue(record);
}
template <SaveRecord T>
bool ValueToRecord(const SaveValue& value, T& record, std::uint32_t fileVersion, std::string& error) {
    // With Version 3, a file of version 2 is read leniently and then gets Migrate(2), while
    // versions 3 and above are read strictly and not migrated.
    const bool lenient = fileVersion < RecordVersionOf<T>();
    if (!FromSaveValue(value, record, lenient, error, "")) return false;
    if constexpr (requires(T & t, std::uint32_t v) { t.Migrate(v); }) {
        // Runs once the whole record is read, so Migrate sees the file's values where there were
        // any and the earlier values elsewhere.
        if (lenient) record.Migrate(fileVersion);
    }
    return true;
}

}  // namespace kep
