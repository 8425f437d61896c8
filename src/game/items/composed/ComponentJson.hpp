#pragma once
// Reading a component's saved JSON text: each load reads into a fresh record that starts from the
// component's own values, so a member missing from the text keeps the component's value and
// nothing of one item's text reaches another.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/FieldCodec.hpp"
#include "engine/JsonFile.hpp"

namespace kep::component_json {

// The object the text holds, or none (why in *why).
inline std::optional<Json> ParseObject(const std::string& text, std::string& why) {
    Json document;
    std::vector<DataError> errors;
    if (!ParseJsonText(text, "component state", document, errors) || !errors.empty() || !document.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    return document;
}

// A finite number under `key` into `out`; absent leaves `out`. False (why in *why) when present but
// not a finite number, or outside [lo, hi].
inline bool ReadNumber(const Json& object, const char* key, float& out, std::string& why, double lo = -HUGE_VAL,
                       double hi = HUGE_VAL) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number()) {
        why = std::string("\"") + key + "\" is not a number";
        return false;
    }
    const double value = it->get<double>();
    if (!std::isfinite(value) || value < lo || value > hi || !std::isfinite(static_cast<float>(value))) {
        why = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

inline bool ReadBool(const Json& object, const char* key, bool& out, std::string& why) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) {
        why = std::string("\"") + key + "\" is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

}  // namespace kep::component_json
