/*
 * Computes the checksum one byte at a time, using a table of 256 entries built at compile time.
 */
#include "framework/save/Crc32.hpp"

#include <array>

namespace kep {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    // Empty input gives 0, because this start value and the final inversion cancel out.
    std::uint32_t c = 0xFFFFFFFFu;
    // One lookup replaces the eight single-bit steps that MakeTable ran for that index.
    for (const char ch : bytes) c = kTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace kep
