#pragma once
// JSON text for save values, written and read without the locale (std::to_chars / from_chars).
// Non-finite floats are written as the strings "nan", "inf" and "-inf", which float fields accept.
// The reader is strict: no null, no duplicate keys, no trailing text, UTF-8 only, nesting limited.
#include <string>
#include <string_view>

#include "framework/save/SaveValue.hpp"

namespace kep {

// Pretty output is indented by four spaces, one member a line, for people editing saves by hand.
// Fails for strings that are not UTF-8, for nesting deeper than kMaxSaveDepth, and once the text
// grows past `maxBytes` (indentation makes a deep document of tiny values many times its size).
bool WriteSaveJson(const SaveValue& value, bool pretty, std::string& out, std::string* error,
                   std::size_t maxBytes = std::string::npos);

// On failure `out` is untouched and `error` says where ("line 3, column 7: ...").
bool ParseSaveJson(std::string_view text, SaveValue& out, std::string& error);

}  // namespace kep
