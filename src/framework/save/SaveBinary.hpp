#pragma once
// The compact, self-describing payload of Binary files: one tag byte a value, then
//   Bool u8 (0 or 1) | Int32 4 | Int64 8 | UInt32 4 | Float 4 | Double 8 (IEEE bits, little-endian)
//   String u32 length + UTF-8 | Number u32 length + JSON number text
//   Array u32 count + values | Object u32 count + (u32 key length + key + value) each.
// Field names travel with the values, so `kep save inspect` can show any file without its record type.
#include <string>
#include <string_view>

#include "framework/save/SaveValue.hpp"

namespace kep {

bool EncodeSaveBinary(const SaveValue& value, std::string& out, std::string* error);
// The whole of `bytes` must be exactly one value. On failure `out` is untouched.
bool DecodeSaveBinary(std::string_view bytes, SaveValue& out, std::string& error);

}  // namespace kep
