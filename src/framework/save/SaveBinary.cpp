/*
 * Converts a SaveValue tree to a byte string and back. A value is a tag byte followed by its
 * payload, and lists and objects store a count followed by their contents in the same form, so
 * Encode and Decode both recurse and must stay in step. Decoding checks lengths, counts, text and
 * duplicate keys, and charges a budget before it allocates. Both public functions build their
 * result in a local and touch out only on success.
 */
#include "framework/save/SaveBinary.hpp"

#include <bit>
#include <cstdint>
#include <limits>

#include "framework/save/ByteIo.hpp"

namespace kep {
namespace {

using namespace saveio;

// These numbers are stored in the data, so each must keep its meaning. A new kind needs an unused
// number and a case in both Encode and Decode.
enum Tag : std::uint8_t {
    kBool = 1,
    kInt32 = 2,
    kInt64 = 3,
    kUInt32 = 4,
    kFloat = 5,
    kDouble = 6,
    kString = 7,
    kArray = 8,
    kObject = 9,
    kNumber = 10,
};

// Writes the length, then the raw bytes without a terminator, so a text may contain zero bytes:
// "hp" takes 4 + 2 = 6 bytes. The size is checked first because the cast would wrap.
bool PutText(std::string& out, std::string_view text, std::string* error) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        if (error) *error = "a text is too long";
        return false;
    }
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
    return true;
}

// Appends as it goes, so a failure leaves a partial encoding in out. The root has depth 0 and each
// container adds one, counted the same way as in Decode.
bool Encode(const SaveValue& v, std::string& out, std::string* error, int depth) {
    if (depth > kMaxSaveDepth) {
        if (error) *error = "nesting is too deep";
        return false;
    }
    using K = SaveValue::Kind;
    switch (v.GetKind()) {
        case K::Bool:
            PutU8(out, kBool);
            PutU8(out, v.AsBool() ? 1 : 0);
            return true;
        case K::Int32:
            PutU8(out, kInt32);
            // The cast keeps the bit pattern: -1 is stored as 4294967295, and Decode casts it back
            // to -1.
            PutU32(out, static_cast<std::uint32_t>(v.AsInt32()));
            return true;
        case K::Int64:
            PutU8(out, kInt64);
            PutU64(out, static_cast<std::uint64_t>(v.AsInt64()));
            return true;
        case K::UInt32:
            PutU8(out, kUInt32);
            PutU32(out, v.AsUInt32());
            return true;
        case K::Float:
            PutU8(out, kFloat);
            // Stored as bits, so infinities and -0.0 come back as they were and nothing is
            // rounded.
            PutU32(out, std::bit_cast<std::uint32_t>(v.AsFloat()));
            return true;
        case K::Double:
            PutU8(out, kDouble);
            PutU64(out, std::bit_cast<std::uint64_t>(v.AsDouble()));
            return true;
        case K::String:
            if (!IsValidUtf8(v.AsString())) {
                if (error) *error = "a text is not UTF-8";
                return false;
            }
            PutU8(out, kString);
            return PutText(out, v.AsString(), error);
        case K::Number:
            PutU8(out, kNumber);
            return PutText(out, v.AsNumberText(), error);
        case K::Array:
            PutU8(out, kArray);
            PutU32(out, static_cast<std::uint32_t>(v.AsArray().size()));
            for (const SaveValue& item : v.AsArray())
                if (!Encode(item, out, error, depth + 1)) return false;
            return true;
        case K::Object:
            PutU8(out, kObject);
            PutU32(out, static_cast<std::uint32_t>(v.AsObject().size()));
            for (const SaveMember& m : v.AsObject()) {
                if (!IsValidUtf8(m.key)) {
                    if (error) *error = "a key is not UTF-8";
                    return false;
                }
                // A key is written without a tag, since only a text can stand there.
                if (!PutText(out, m.key, error) || !Encode(m.value, out, error, depth + 1)) return false;
            }
            return true;
    }
    return false;
}

// Walks the bytes once from front to back. Nested Decode calls share the reading position and the
// budget, so the budget covers the whole tree and not each container.
class Decoder {
  public:
    explicit Decoder(std::string_view bytes) : _in(bytes), _budget(bytes.size()) {}

    // Containers pay for their elements' values up front, so only the outermost one is paid here.
    bool DecodeAll(SaveValue& out) { return _budget.SpendValue() ? Decode(out, 0) : OverBudget(); }

    // Reads one value at the current position. Its own slot has already been paid for, by
    // DecodeAll for the root and by the enclosing list or object for the rest.
    bool Decode(SaveValue& out, int depth) {
        if (depth > kMaxSaveDepth) return Fail("nesting is too deep");
        std::uint8_t tag = 0;
        if (!_in.U8(tag)) return Fail("unexpected end of data");
        switch (tag) {
            case kBool: {
                std::uint8_t b = 0;
                if (!_in.U8(b)) return Fail("unexpected end of data");
                if (b > 1) return Fail("bad truth value");
                out = SaveValue(b == 1);
                return true;
            }
            case kInt32: {
                std::uint32_t u = 0;
                if (!_in.U32(u)) return Fail("unexpected end of data");
                out = SaveValue(static_cast<std::int32_t>(u));
                return true;
            }
            case kInt64: {
                std::uint64_t u = 0;
                if (!_in.U64(u)) return Fail("unexpected end of data");
                out = SaveValue(static_cast<std::int64_t>(u));
                return true;
            }
            case kUInt32: {
                std::uint32_t u = 0;
                if (!_in.U32(u)) return Fail("unexpected end of data");
                out = SaveValue(u);
                return true;
            }
            case kFloat: {
                std::uint32_t u = 0;
                if (!_in.U32(u)) return Fail("unexpected end of data");
                out = SaveValue(std::bit_cast<float>(u));
                return true;
            }
            case kDouble: {
                std::uint64_t u = 0;
                if (!_in.U64(u)) return Fail("unexpected end of data");
                out = SaveValue(std::bit_cast<double>(u));
                return true;
            }
            case kString: {
                std::string_view text;
                if (!Text(text)) return false;
                if (!IsValidUtf8(text)) return Fail("text is not UTF-8");
                // The text is still a view here; the budget is charged before it is copied into a
                // std::string.
                if (!_budget.SpendText(text.size())) return OverBudget();
                out = SaveValue(std::string(text));
                return true;
            }
            case kNumber: {
                std::string_view text;
                if (!Text(text)) return false;
                // RecordCodec later parses this text with from_chars, which also accepts words
                // such as inf, so the grammar is settled before the text becomes a Number.
                if (!IsJsonNumber(text) || text.size() > kMaxSaveNumberText) return Fail("malformed number");
                if (!_budget.SpendText(text.size())) return OverBudget();
                out = SaveValue(SaveValue::NumberText{std::string(text)});
                return true;
            }
            case kArray: {
                std::uint32_t count = 0;
                if (!_in.U32(count)) return Fail("unexpected end of data");
                // Every value takes at least two bytes, so a count beyond that is damage, not data.
                if (count > _in.Remaining() / 2) return Fail("list longer than the data");
                // The count is known, so the list is allocated once, after the budget allows it.
                if (!_budget.Spend(std::size_t{count} * sizeof(SaveValue))) return OverBudget();
                SaveValue::Array items;
                items.reserve(count);
                for (std::uint32_t i = 0; i < count; ++i) {
                    SaveValue item;
                    // The failing item has already set error, so its false is just passed up.
                    if (!Decode(item, depth + 1)) return false;
                    items.push_back(std::move(item));
                }
                out = SaveValue(std::move(items));
                return true;
            }
            case kObject: {
                std::uint32_t count = 0;
                if (!_in.U32(count)) return Fail("unexpected end of data");
                // The smallest member takes 6 bytes: a 4-byte key length, an empty key and a
                // 2-byte value. With 20 bytes left a count of 4 is refused, because 20 / 6 gives
                // 3.
                if (count > _in.Remaining() / 6) return Fail("object longer than the data");
                if (!_budget.Spend(std::size_t{count} * sizeof(SaveMember))) return OverBudget();
                SaveValue object = SaveValue::MakeObject();
                object.AsObject().reserve(count);
                // Kept for the duplicate message, which names where the members start.
                const std::size_t objectAt = _in.Position();
                for (std::uint32_t i = 0; i < count; ++i) {
                    std::string_view key;
                    if (!Text(key)) return false;
                    if (!IsValidUtf8(key)) return Fail("key is not UTF-8");
                    if (!_budget.SpendText(key.size())) return OverBudget();
                    SaveValue value;
                    if (!Decode(value, depth + 1)) return false;
                    object.Add(std::string(key), std::move(value));
                }
                // Checked once, after the last member is in. The message is set directly because
                // Fail would print the current position, which is past the whole object by now.
                if (const std::string* twice = FirstDuplicateKey(object.AsObject())) {
                    error = "byte " + std::to_string(objectAt) + ": key \"" + ShownText(*twice) +
                            "\" appears twice";
                    return false;
                }
                out = std::move(object);
                return true;
            }
            default:
                return Fail("unknown value tag " + std::to_string(tag));
        }
    }

    [[nodiscard]] bool AtEnd() const { return _in.Remaining() == 0; }
    std::string error;

  private:
    bool Text(std::string_view& out) {
        std::uint32_t length = 0;
        if (!_in.U32(length)) return Fail("unexpected end of data");
        if (!_in.Bytes(length, out)) return Fail("text longer than the data");
        return true;
    }
    // Keeps the first message. The position is taken when the failure is noticed, so it can lie
    // after the faulty bytes.
    bool Fail(std::string message) {
        if (error.empty()) error = "byte " + std::to_string(_in.Position()) + ": " + std::move(message);
        return false;
    }
    bool OverBudget() { return Fail("too many values for the size of the data"); }

    ByteReader _in;
    SaveDecodeBudget _budget;
};

}  // namespace

// On success out is replaced, not appended to.
bool EncodeSaveBinary(const SaveValue& value, std::string& out, std::string* error) {
    std::string bytes;
    if (!Encode(value, bytes, error, 0)) return false;
    out = std::move(bytes);
    return true;
}

bool DecodeSaveBinary(std::string_view bytes, SaveValue& out, std::string& error) {
    Decoder decoder(bytes);
    SaveValue value;
    if (!decoder.DecodeAll(value)) {
        error = decoder.error;
        return false;
    }
    // The data holds a single root value, so anything left after it is refused, even if the value
    // itself decoded well.
    if (!decoder.AtEnd()) {
        error = "extra bytes after the value";
        return false;
    }
    out = std::move(value);
    return true;
}

}  // namespace kep
