#pragma once
#include <cstdint>
#include <string_view>

namespace kep {

// CRC-32 (IEEE 802.3, reflected, as zlib and PNG use it). Catches every single-bit and every
// burst error up to 32 bits; it guards against damage, not against deliberate edits.
[[nodiscard]] std::uint32_t Crc32(std::string_view bytes);

}  // namespace kep
