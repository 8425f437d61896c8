/*
 * Writes unsigned integers to a string lowest byte first and reads them back in the same order.
 * The Put functions append to the caller's string; ByteReader walks a view with one position that
 * moves only when a read succeeds, so a failed read leaves both the position and the output as
 * they were.
 */
#pragma once
// Little-endian integers in byte strings, for the binary save formats.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kep::saveio {

inline void PutU8(std::string& out, std::uint8_t v) {
    out += static_cast<char>(v);
}
inline void PutU16(std::string& out, std::uint16_t v) {
    // The low byte goes first whatever the machine's own order: 0x1234 is appended as 34 12.
    for (int i = 0; i < 2; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reads forward through a byte string; every read checks the remaining length first.
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : _bytes(bytes) {}

    [[nodiscard]] std::size_t Remaining() const { return _bytes.size() - _pos; }
    [[nodiscard]] std::size_t Position() const { return _pos; }

    bool U8(std::uint8_t& v) { return Unsigned(1, v); }
    bool U16(std::uint16_t& v) { return Unsigned(2, v); }
    bool U32(std::uint32_t& v) { return Unsigned(4, v); }
    bool U64(std::uint64_t& v) { return Unsigned(8, v); }
    // The result points into the reader's input rather than holding a copy, so it is valid only as
    // long as those bytes are.
    bool Bytes(std::size_t n, std::string_view& out) {
        if (Remaining() < n) return false;
        out = _bytes.substr(_pos, n);
        _pos += n;
        return true;
    }

  private:
    template <class T>
    bool Unsigned(std::size_t n, T& v) {
        // Comparing with what is left, instead of adding n to the position, cannot overflow for a
        // huge n.
        if (Remaining() < n) return false;
        std::uint64_t r = 0;
        for (std::size_t i = 0; i < n; ++i)
            r |= static_cast<std::uint64_t>(static_cast<unsigned char>(_bytes[_pos + i])) << (8 * i);
        _pos += n;
        v = static_cast<T>(r);
        return true;
    }

    std::string_view _bytes;
    std::size_t _pos = 0;
};

}  // namespace kep::saveio
