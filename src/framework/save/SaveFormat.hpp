#pragma once
// The bytes of a save file, for each method. Every file names its record type and version.
//
// Json: a readable document, indented by four spaces:
//     { "format": "kep-save", "formatVersion": 1, "method": "Json", "recordType": "...", "version": 1,
//       "data": { ...the record's fields... } }
// Binary, JsonEncrypted and BinaryEncrypted share one little-endian header:
//     "KEPS" | format version u16 = 1 | method u8 (1, 2 or 3) | flags u8 = 0 |
//     record type length u16 + record type | record version u32 | payload length u32 | payload
// Binary: the payload is the tagged value of SaveBinary.hpp, followed by the CRC-32 of every byte
// before it (header included). Encrypted: the payload is nonce + ciphertext + tag of the record's
// compact JSON text (JsonEncrypted) or tagged value (BinaryEncrypted), sealed with the whole header
// as associated data (SaveCrypto.hpp). Nothing may follow the payload (or the CRC).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/save/SaveLoadMethods.hpp"
#include "framework/save/SaveValue.hpp"

namespace kep {

inline constexpr std::string_view kSaveMagic = "KEPS";
inline constexpr std::string_view kSaveJsonFormat = "kep-save";
inline constexpr std::uint16_t kSaveFormatVersion = 1;
// Larger files are refused unread: no record of this game comes near it.
inline constexpr std::size_t kMaxSaveFileBytes = 64u << 20;

struct SaveFileHeader {
    SaveLoadMethods method = SaveLoadMethods::Binary;
    std::string recordType;
    std::uint32_t version = 1;
};

enum class SaveFileProblem {
    None,
    Empty,              // zero bytes
    NotASaveFile,       // neither header was found
    UnsupportedFormat,  // a format version this build does not know
    Truncated,          // shorter than its header says
    Corrupted,          // checksum mismatch, malformed header or payload
    Unauthenticated,    // encrypted, and altered or sealed under another key
    WrongMethod,        // an intact header of another method than the one asked for
    TooLarge,
};

struct DecodedSaveFile {
    SaveFileHeader header;
    SaveValue data;
    SaveFileProblem problem = SaveFileProblem::None;
    std::string error;  // one line, empty when the file decoded

    [[nodiscard]] bool Ok() const { return problem == SaveFileProblem::None; }
};

// A record type as files carry it: 1 to 255 printable ASCII characters, no spaces.
[[nodiscard]] bool IsValidRecordType(std::string_view type);

bool EncodeSaveFile(const SaveFileHeader& header, const SaveValue& data, std::string_view key,
                    std::string& out, std::string* error);

// Decodes a file of `method` only (WrongMethod for any other, checked before its payload is read),
// or of any method when none is given (for inspection); `key` is used only by the encrypted ones.
// A saver reads only its own method: a hand-written Json file must not pass for a Binary one, nor
// a plain file for an encrypted one.
[[nodiscard]] DecodedSaveFile DecodeSaveFile(std::string_view bytes, std::string_view key,
                                             std::optional<SaveLoadMethods> method = std::nullopt);

}  // namespace kep
