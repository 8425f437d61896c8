/*
 * Turns a record and its header into the bytes of a save file and back. Encoding checks the record
 * type, picks the writer for the method, then adds a checksum or seals the payload where the
 * method calls for it. Decoding looks at the first bytes to choose between the KEPS header and a
 * JSON document, checks the header before the payload, and reports failure through the problem and
 * error of its result. Both sides must agree byte for byte on the KEPS header, since the checksum
 * covers it and encryption authenticates it.
 */
#include "framework/save/SaveFormat.hpp"

#include <charconv>
#include <limits>

#include "framework/save/ByteIo.hpp"
#include "framework/save/Crc32.hpp"
#include "framework/save/SaveBinary.hpp"
#include "framework/save/SaveCrypto.hpp"
#include "framework/save/SaveJson.hpp"

namespace kep {

std::string_view SaveLoadMethodName(SaveLoadMethods method) {
    switch (method) {
        case SaveLoadMethods::Json:
            return "Json";
        case SaveLoadMethods::JsonEncrypted:
            return "JsonEncrypted";
        case SaveLoadMethods::Binary:
            return "Binary";
        case SaveLoadMethods::BinaryEncrypted:
            return "BinaryEncrypted";
    }
    return "?";
}

// Tries each method against SaveLoadMethodName, so the two cannot drift apart. The match is exact:
// "json" finds nothing.
std::optional<SaveLoadMethods> ParseSaveLoadMethod(std::string_view name) {
    for (SaveLoadMethods m : {SaveLoadMethods::Json, SaveLoadMethods::JsonEncrypted, SaveLoadMethods::Binary,
                              SaveLoadMethods::BinaryEncrypted})
        if (SaveLoadMethodName(m) == name) return m;
    return std::nullopt;
}

bool IsValidRecordType(std::string_view type) {
    if (type.empty() || type.size() > 255) return false;
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second.
    for (const char c : type)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

namespace {

using namespace saveio;

// Takes 18 bytes plus the record type, so a ten-letter type gives 28. The type must have been
// checked first: the cast to 16 bits relies on its limit of 255. The field order must match the
// reads in DecodeBinary.
std::string BinaryHeader(const SaveFileHeader& header, std::uint32_t payloadLength) {
    std::string out;
    out.append(kSaveMagic);
    PutU16(out, kSaveFormatVersion);
    PutU8(out, static_cast<std::uint8_t>(header.method));
    PutU8(out, 0);
    PutU16(out, static_cast<std::uint16_t>(header.recordType.size()));
    out.append(header.recordType);
    PutU32(out, header.version);
    PutU32(out, payloadLength);
    return out;
}

DecodedSaveFile Problem(SaveFileProblem problem, std::string error) {
    DecodedSaveFile d;
    d.problem = problem;
    d.error = std::move(error);
    return d;
}

// Parses the number's text as an unsigned 32-bit integer and insists that all of it is used. "1.0"
// stops at the dot, "-1" does not parse and "4294967296" is out of range, so all three are
// refused. A null `v`, from a missing field, is refused as well.
bool ReadNumberField(const SaveValue* v, std::uint32_t& out) {
    if (v == nullptr || !v->Is(SaveValue::Kind::Number)) return false;
    const std::string& t = v->AsNumberText();
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size();
}

DecodedSaveFile WrongMethod(SaveLoadMethods found, SaveLoadMethods expected) {
    return Problem(SaveFileProblem::WrongMethod, "a " + std::string(SaveLoadMethodName(found)) +
                                                     " file, but this saver reads " +
                                                     std::string(SaveLoadMethodName(expected)) + " files");
}

// DecodeSaveFile calls this after seeing an opening brace, so a document that parses is an object.
// The format mark is checked first to tell other JSON from a damaged save, and formatVersion next,
// ahead of fields that another version might define differently.
DecodedSaveFile DecodeJson(std::string_view bytes) {
    SaveValue doc;
    std::string error;
    if (!ParseSaveJson(bytes, doc, error))
        return Problem(SaveFileProblem::Corrupted, "not valid JSON: " + error);
    const SaveValue* format = doc.Find("format");
    if (format == nullptr || !format->Is(SaveValue::Kind::String) || format->AsString() != kSaveJsonFormat)
        return Problem(SaveFileProblem::NotASaveFile, "JSON without the \"format\": \"kep-save\" header");
    std::uint32_t formatVersion = 0;
    if (!ReadNumberField(doc.Find("formatVersion"), formatVersion))
        return Problem(SaveFileProblem::Corrupted,
                       "header field \"formatVersion\" is missing or not a whole number");
    if (formatVersion != kSaveFormatVersion)
        return Problem(SaveFileProblem::UnsupportedFormat,
                       "format version " + std::to_string(formatVersion) + " is not supported");
    const SaveValue* method = doc.Find("method");
    if (method == nullptr || !method->Is(SaveValue::Kind::String) || method->AsString() != "Json")
        return Problem(SaveFileProblem::Corrupted, "header field \"method\" must be \"Json\" in a JSON file");
    const SaveValue* type = doc.Find("recordType");
    if (type == nullptr || !type->Is(SaveValue::Kind::String) || !IsValidRecordType(type->AsString()))
        return Problem(SaveFileProblem::Corrupted, "header field \"recordType\" is missing or malformed");
    DecodedSaveFile d;
    if (!ReadNumberField(doc.Find("version"), d.header.version))
        return Problem(SaveFileProblem::Corrupted,
                       "header field \"version\" is missing or not a whole number");
    if (doc.Find("data") == nullptr)
        return Problem(SaveFileProblem::Corrupted, "the \"data\" field is missing");
    // The six required names have all been found by now, so a count of six leaves no room for an
    // unknown or repeated field.
    if (doc.AsObject().size() != 6) return Problem(SaveFileProblem::Corrupted, "unknown header field");
    d.header.method = SaveLoadMethods::Json;
    d.header.recordType = type->AsString();
    for (SaveMember& m : doc.AsObject())
        if (m.key == "data") d.data = std::move(m.value);  // moved, not copied: it may be most of the file
    return d;
}

// Reads the header in file order, requires the remaining size to match it exactly, then verifies
// the payload before parsing it. DecodeSaveFile has already matched the magic, so the first read
// just steps over it.
DecodedSaveFile DecodeBinary(std::string_view bytes, std::string_view key,
                             std::optional<SaveLoadMethods> expected) {
    ByteReader in(bytes);
    std::string_view magic;
    std::uint16_t formatVersion = 0, typeLength = 0;
    std::uint8_t methodByte = 0, flags = 0;
    in.Bytes(4, magic);
    if (!in.U16(formatVersion)) return Problem(SaveFileProblem::Truncated, "the header is cut short");
    if (formatVersion != kSaveFormatVersion)
        return Problem(SaveFileProblem::UnsupportedFormat,
                       "format version " + std::to_string(formatVersion) + " is not supported");
    if (!in.U8(methodByte) || !in.U8(flags) || !in.U16(typeLength))
        return Problem(SaveFileProblem::Truncated, "the header is cut short");
    if (methodByte < 1 || methodByte > 3 || flags != 0)
        return Problem(SaveFileProblem::Corrupted, "the header is damaged");
    const auto method = static_cast<SaveLoadMethods>(methodByte);
    // Comes ahead of the length checks, so a file of another method is reported as WrongMethod
    // even when its end is missing.
    if (expected && *expected != method) return WrongMethod(method, *expected);
    std::string_view type;
    DecodedSaveFile d;
    std::uint32_t payloadLength = 0;
    if (!in.Bytes(typeLength, type) || !in.U32(d.header.version) || !in.U32(payloadLength))
        return Problem(SaveFileProblem::Truncated, "the header is cut short");
    if (!IsValidRecordType(type)) return Problem(SaveFileProblem::Corrupted, "the record type is damaged");
    const std::size_t headerEnd = in.Position();
    const std::size_t trailer = method == SaveLoadMethods::Binary ? 4 : 0;
    // The widening matters: in 32 bits a stored length of 4294967295 plus 4 would wrap to 3 and
    // pass for a tiny payload.
    if (in.Remaining() < static_cast<std::size_t>(payloadLength) + trailer)
        return Problem(SaveFileProblem::Truncated, "shorter than its header says");
    if (in.Remaining() > static_cast<std::size_t>(payloadLength) + trailer)
        return Problem(SaveFileProblem::Corrupted, "longer than its header says");
    std::string_view payload;
    in.Bytes(payloadLength, payload);

    std::string error;
    if (method == SaveLoadMethods::Binary) {
        std::uint32_t stored = 0;
        in.U32(stored);
        // The range leaves out the stored CRC itself, matching what EncodeSaveFile summed. With a
        // 28-byte header and 100 bytes of payload it covers bytes 0 to 127.
        if (Crc32(bytes.substr(0, headerEnd + payloadLength)) != stored)
            return Problem(SaveFileProblem::Corrupted, "checksum mismatch");
        if (!DecodeSaveBinary(payload, d.data, error))
            return Problem(SaveFileProblem::Corrupted, "malformed payload: " + error);
    } else {
        std::string plain;
        // The header bytes must be the very ones that were sealed; a changed version or record
        // type fails here even if the payload is intact. A wrong key cannot be told from damage,
        // so both share one problem.
        if (!OpenSavePayload(payload, bytes.substr(0, headerEnd), key, plain))
            return Problem(SaveFileProblem::Unauthenticated,
                           "does not authenticate (altered, damaged, or sealed with another key)");
        const bool ok = method == SaveLoadMethods::JsonEncrypted ? ParseSaveJson(plain, d.data, error)
                                                                 : DecodeSaveBinary(plain, d.data, error);
        if (!ok) return Problem(SaveFileProblem::Corrupted, "malformed payload: " + error);
    }
    d.header.method = method;
    d.header.recordType = std::string(type);
    return d;
}

}  // namespace

bool EncodeSaveFile(const SaveFileHeader& header, const SaveValue& data, std::string_view key,
                    std::string& out, std::string* error) {
    if (!IsValidRecordType(header.recordType)) {
        if (error) *error = "record type \"" + header.recordType + "\" is not a valid name";
        return false;
    }
    std::string payload;
    switch (header.method) {
        case SaveLoadMethods::Json: {
            SaveValue doc = SaveValue::MakeObject();
            doc.Add("format", std::string(kSaveJsonFormat));
            doc.Add("formatVersion", static_cast<std::uint32_t>(kSaveFormatVersion));
            doc.Add("method", "Json");
            doc.Add("recordType", header.recordType);
            doc.Add("version", header.version);
            doc.Add("data", data);
            return WriteSaveJson(doc, true, out, error);
        }
        case SaveLoadMethods::Binary: {
            if (!EncodeSaveBinary(data, payload, error)) return false;
            if (payload.size() > std::numeric_limits<std::uint32_t>::max()) {
                if (error) *error = "the record is too large";
                return false;
            }
            std::string bytes = BinaryHeader(header, static_cast<std::uint32_t>(payload.size()));
            bytes += payload;
            PutU32(bytes, Crc32(bytes));
            out = std::move(bytes);
            return true;
        }
        case SaveLoadMethods::JsonEncrypted:
        case SaveLoadMethods::BinaryEncrypted: {
            const bool ok = header.method == SaveLoadMethods::JsonEncrypted
                                ? WriteSaveJson(data, false, payload, error)
                                : EncodeSaveBinary(data, payload, error);
            if (!ok) return false;
            // The length has to be known before sealing, because it sits in the header that is
            // sealed as associated data. 100 bytes of payload are recorded as 140.
            const std::size_t sealedSize = payload.size() + kSaveNonceBytes + kSaveTagBytes;
            if (sealedSize > std::numeric_limits<std::uint32_t>::max()) {
                if (error) *error = "the record is too large";
                return false;
            }
            std::string bytes = BinaryHeader(header, static_cast<std::uint32_t>(sealedSize));
            std::string sealed;
            if (!SealSavePayload(payload, bytes, key, sealed, error)) return false;
            bytes += sealed;
            out = std::move(bytes);
            return true;
        }
    }
    // Reached when method holds a value outside the enumerators, such as one cast from a bad
    // number.
    if (error) *error = "unknown save method";
    return false;
}

DecodedSaveFile DecodeSaveFile(std::string_view bytes, std::string_view key,
                               std::optional<SaveLoadMethods> expected) {
    // Must come first: an empty view equals the empty prefix of the magic tested below and would
    // be called Truncated.
    if (bytes.empty()) return Problem(SaveFileProblem::Empty, "the file is empty");
    if (bytes.size() > kMaxSaveFileBytes) return Problem(SaveFileProblem::TooLarge, "the file is too large");
    if (bytes.substr(0, kSaveMagic.size()) == kSaveMagic) return DecodeBinary(bytes, key, expected);
    // True for files shorter than the magic that match its start: "KE" is a cut-off header, not a
    // foreign file. Longer files cannot equal a prefix of four bytes.
    if (kSaveMagic.substr(0, bytes.size()) == bytes)
        return Problem(SaveFileProblem::Truncated, "the header is cut short");
    // A UTF-8 byte order mark and blanks may come before the brace. This just finds the first real
    // character; DecodeJson still gets the bytes from the start.
    std::size_t i = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r'))
        ++i;
    if (i < bytes.size() && bytes[i] == '{') {
        // Refused before parsing: another method's saver never spends a parse on a Json file.
        if (expected && *expected != SaveLoadMethods::Json)
            return WrongMethod(SaveLoadMethods::Json, *expected);
        return DecodeJson(bytes);
    }
    return Problem(SaveFileProblem::NotASaveFile, "not a save file");
}

}  // namespace kep
