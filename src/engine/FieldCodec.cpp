/*
 * Converts between JSON and the fields of registered types, and copies such fields from one object
 * to another. Readers report a bad value through ReadContext::Error, which adds the file and the
 * pointer built up by nested Scope objects, and then carry on unless Diagnostics is set to stop.
 * References to objects and hook targets are not resolved while reading: they are checked for form
 * and queued in context.references with the address to fill. Structs, records and components are
 * handled field by field through the codecs in their TypeInfo, so nested values come back into
 * these same functions.
 */
#include "engine/FieldCodec.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/AssetLoader.hpp"
#include "engine/FileUtil.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

// An error at the root of a file has an empty pointer, which is left out: "a.json: message"
// instead of "a.json: /x: message".
std::string DataError::ToString() const {
    std::string out = file;
    out += ": ";
    if (!pointer.empty()) {
        out += pointer;
        out += ": ";
    }
    out += message;
    return out;
}

void Diagnostics::Add(DataError error) {
    // A backstop for messages that quote data: whatever a file holds, a line of the report stays short.
    constexpr std::size_t kMaxPointer = 200;
    constexpr std::size_t kMaxMessage = 1000;
    // Cut before the duplicate search, so the comparison is between shortened forms on both sides.
    // A pointer of 250 characters becomes its first 197 plus three dots, 200 in all.
    if (error.pointer.size() > kMaxPointer) error.pointer = error.pointer.substr(0, kMaxPointer - 3) + "...";
    if (error.message.size() > kMaxMessage) error.message = error.message.substr(0, kMaxMessage - 3) + "...";
    // The same prefab placed twice reports its bad data once.
    if (std::find(_errors.begin(), _errors.end(), error) == _errors.end())
        _errors.push_back(std::move(error));
    // Thrown after the error is stored, so whoever catches StopLoading can still read it from the
    // list.
    if (!_keepGoing) throw StopLoading{};
}

ReadContext::ReadContext(Diagnostics& diagnostics_, const TypeRegistry& registry_,
                         std::shared_ptr<const std::string> file_, std::string pointer_)
    : diagnostics(diagnostics_), registry(registry_), file(std::move(file_)), pointer(std::move(pointer_)) {}

void ReadContext::Error(std::string message) {
    diagnostics.Add({file ? *file : std::string(), pointer, std::move(message)});
}

// Remembers the pointer's length, and the destructor cuts back to it, so scopes must end in the
// reverse order of their creation. With "/objects/3" (10 characters) and the key "a/b" the pointer
// is "/objects/3/a~1b" until the scope ends, then 10 characters again.
ReadContext::Scope::Scope(ReadContext& context, std::string_view key)
    : _context(context), _length(context.pointer.size()) {
    context.pointer += '/';
    context.pointer += detail::EscapePointer(key);
}

ReadContext::Scope::Scope(ReadContext& context, std::size_t index)
    : _context(context), _length(context.pointer.size()) {
    context.pointer += '/';
    context.pointer += std::to_string(index);
}

ReadContext::Scope::~Scope() {
    _context.pointer.resize(_length);
}

namespace detail {
namespace {

constexpr std::size_t kShownLength = 40;

// A hook entry's call: finds its target through the handle at call time and does nothing when
// the target is gone. Kept recognisable (std::function::target) so copies can re-point it.
struct HookTarget {
    // Empty until the reference that ReadHook queued is resolved; CopyHook sets it directly.
    Ref<ObjectBase> target;
    // The path as written in the data. WriteHook falls back on it when the target cannot be
    // reached.
    std::string path;
};

struct DataHookCall {
    // Shared and on the heap because std::function copies its callable. The address ReadHook
    // queues stays the same through such copies, and they all see the target once it is filled in.
    std::shared_ptr<HookTarget> slot;
    // type and op are borrowed from the type registration, which has to outlive the hooks that use
    // it.
    const TypeInfo* type = nullptr;
    const OperationInfo* op = nullptr;
    OperationArg arg;

    void operator()() const {
        ObjectBase* object = slot->target.Get();
        if (!object) return;
        // Operations take a pointer to the registered type as void*, so the ObjectBase pointer has
        // to be converted by the type itself first. A null result means there is nothing to call.
        void* self = type->fromObject(object);
        if (self) op->invoke(self, arg);
    }
};

// Both kinds write a Ref<ObjectBase>, since that is what HookTarget holds whether the target is an
// object or a component. They are static because the queue in ReadContext keeps a pointer to the
// kind after ReadHook has returned.
const ReferenceKind& HookTargetKind(bool wantsObject) {
    static const ReferenceKind object{typeid(SceneObject), true, [](ObjectBase&) { return true; },
                                      [](void* field, ObjectBase* target) {
                                          *static_cast<Ref<ObjectBase>*>(field) = Ref<ObjectBase>(target);
                                      }};
    static const ReferenceKind component{typeid(Component), false, [](ObjectBase&) { return true; },
                                         [](void* field, ObjectBase* target) {
                                             *static_cast<Ref<ObjectBase>*>(field) = Ref<ObjectBase>(target);
                                         }};
    return wantsObject ? object : component;
}

// Levenshtein distance, ignoring case, with one row of the table kept in memory. Before row[j] is
// overwritten it holds the value from the row above, and diagonal holds the one above and to the
// left. For "ab" and "b" the row goes from [0, 1] to [1, 1] to [2, 1], so the distance is 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// "Level/Guards/Guard1", "./Eyes", ".": no empty segments.
bool IsWellFormedPath(std::string_view path) {
    if (path == ".") return true;
    // One leading "./" comes off, so "./" alone fails as empty and "././Eyes" fails below on its
    // "." segment.
    if (path.rfind("./", 0) == 0) path.remove_prefix(2);
    if (path.empty()) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        // Without a further slash the length is larger than what is left, and substr then takes
        // the rest. A trailing slash, as in "Level/", leaves an empty last segment and is refused.
        const std::string_view segment = path.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

bool IsRelativePath(std::string_view path) {
    return path == "." || path.rfind("./", 0) == 0;
}

// A component has no path of its own, so its object's path stands for it; the component type has
// to be written beside it, as WriteReference does.
std::string ObjectPath(const ObjectBase& target) {
    if (const auto* object = dynamic_cast<const SceneObject*>(&target)) return object->Path();
    if (const auto* component = dynamic_cast<const Component*>(&target)) return component->GetObject().Path();
    return {};
}

}  // namespace

// Applies the JSON Pointer escapes, so that a slash inside a key is not taken for a separator:
// "a/b~c" becomes "a~1b~0c". Going through the characters once keeps the "~" of a new "~1" from
// being escaped again.
std::string EscapePointer(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string Suggestion(std::string_view name, const std::vector<std::string>& candidates) {
    const std::string* best = nullptr;
    // Starting at 3 admits at most two edits, and a later candidate must be strictly closer, so
    // the first of equals wins.
    std::size_t bestDistance = 3;
    for (const std::string& candidate : candidates) {
        const std::size_t d = EditDistance(name, candidate);
        // The second test keeps short names from matching by being replaced whole: "hp" has size
        // 2, so it is offered for one edit but not for two.
        if (d < bestDistance && d < std::max<std::size_t>(candidate.size(), 2)) {
            best = &candidate;
            bestDistance = d;
        }
    }
    return best ? " (did you mean '" + *best + "'?)" : std::string();
}

std::string DescribeJson(const Json& json) {
    if (json.is_structured()) {
        // Only a short, flat list or object is shown as written: dumping walks the whole value,
        // which for hostile data is large or deep.
        bool flat = json.size() <= 8;
        for (auto it = json.begin(); flat && it != json.end(); ++it) flat = !it->is_structured();
        if (flat) {
            std::string text = json.dump();
            if (text.size() <= kShownLength) return text;
        }
        // Reached by values that are nested, have more than 8 members or are longer than 40
        // characters as text: a list of nine numbers shows as "an array of 9".
        if (json.is_object()) return "an object";
        return "an array of " + std::to_string(json.size());
    }
    // For a single value the limit counts the quotes and escapes of the JSON text, and a cut text
    // has no closing quote.
    std::string text = json.dump();
    if (text.size() <= kShownLength) return text;
    return text.substr(0, kShownLength - 3) + "...";
}

std::string Shorten(std::string_view text) {
    if (text.size() <= kShownLength) return std::string(text);
    return std::string(text.substr(0, kShownLength - 3)) + "...";
}

// On false the error has already been reported, so callers just return or go on to the next item.
// ExpectObject works the same way.
bool ExpectArray(const Json& json, ReadContext& context) {
    if (json.is_array()) return true;
    context.Error("expected a list, got " + DescribeJson(json));
    return false;
}

bool ExpectObject(const Json& json, ReadContext& context) {
    if (json.is_object()) return true;
    context.Error("expected an object, got " + DescribeJson(json));
    return false;
}

// On a mismatch the field keeps the value it had, and the numbers 0 and 1 are not taken as
// booleans.
void ReadBool(const Json& json, bool& value, ReadContext& context) {
    if (json.is_boolean())
        value = json.get<bool>();
    else
        context.Error("expected true or false, got " + DescribeJson(json));
}

// Returns the number if it is whole and lies within min and max, both included; otherwise it
// reports the error and returns nothing, so the caller's field is left alone.
std::optional<std::int64_t> ReadInteger(const Json& json, std::int64_t min, std::int64_t max,
                                        ReadContext& context) {
    std::int64_t n = 0;
    // Must come before the is_number_integer test, which is also true for unsigned values. Above
    // INT64_MAX the cast to a signed number would not keep the value, so that case is reported
    // first.
    if (json.is_number_unsigned()) {
        const auto u = json.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) {
            context.Error(json.dump() + " is out of range (" + std::to_string(min) + " to " +
                          std::to_string(max) + ")");
            return std::nullopt;
        }
        n = static_cast<std::int64_t>(u);
    } else if (json.is_number_integer()) {
        n = json.get<std::int64_t>();
    } else if (json.is_number_float()) {
        const double d = json.get<double>();
        // 3.0 is a whole number; 2.5 is not.
        if (std::trunc(d) != d || d < -9.2e18 || d > 9.2e18) {
            context.Error("expected a whole number, got " + DescribeJson(json));
            return std::nullopt;
        }
        // The test above keeps this cast defined: 9.2e18 is just under 2^63 (about 9.223e18), and
        // NaN has been refused because it is not equal to itself.
        n = static_cast<std::int64_t>(d);
    } else {
        context.Error("expected a whole number, got " + DescribeJson(json));
        return std::nullopt;
    }
    // Callers narrow the result without a test of their own, relying on the limits they pass:
    // ReadHook casts to int, ReadLayerMask to 32 unsigned bits.
    if (n < min || n > max) {
        context.Error(json.dump() + " is out of range (" + std::to_string(min) + " to " +
                      std::to_string(max) + ")");
        return std::nullopt;
    }
    return n;
}

std::optional<double> ReadNumber(const Json& json, ReadContext& context) {
    if (json.is_number()) return json.get<double>();
    context.Error("expected a number, got " + DescribeJson(json));
    return std::nullopt;
}

void ReadString(const Json& json, std::string& value, ReadContext& context) {
    if (json.is_string())
        value = json.get<std::string>();
    else
        context.Error("expected a string, got " + DescribeJson(json));
}

// Takes names and no numbers, matched exactly and with case. The error lists the accepted names,
// which is why they are gathered before the value is looked at.
std::optional<std::int64_t> ReadEnum(const Json& json, std::type_index type, ReadContext& context) {
    const EnumInfo* info = context.registry.FindEnum(type);
    if (!info) {
        context.Error("enum " + context.registry.DisplayName(type) + " is not registered");
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const auto& [name, value] : info->values) names.push_back(name);
    if (!json.is_string()) {
        context.Error("expected a " + info->name + " name (one of " + Join(names) + "), got " +
                      DescribeJson(json));
        return std::nullopt;
    }
    const std::string& text = json.get_ref<const std::string&>();
    for (const auto& [name, value] : info->values)
        if (name == text) return value;
    context.Error("unknown " + info->name + " '" + text + "' (one of " + Join(names) + ")");
    return std::nullopt;
}

namespace {

// Needs an array of at least count elements. It can fail after filling part of out, so callers
// read into a scratch array and assign the real field on success.
bool ReadFloats(const Json& json, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!json[i].is_number()) return false;
        out[i] = json[i].get<float>();
    }
    return true;
}

}  // namespace

void ReadVec2(const Json& json, Vec2& value, ReadContext& context) {
    float v[2];
    if (json.is_array() && json.size() == 2 && ReadFloats(json, v, 2))
        value = {v[0], v[1]};
    else
        context.Error("expected [x, y], got " + DescribeJson(json));
}

void ReadVec3(const Json& json, Vec3& value, ReadContext& context) {
    // The zeros supply the missing z of a two-element list: [4, 5] reads as (4, 5, 0).
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (json.is_array() && (json.size() == 2 || json.size() == 3) && ReadFloats(json, v, json.size()))
        value = {v[0], v[1], v[2]};
    else
        context.Error("expected [x, y] or [x, y, z], got " + DescribeJson(json));
}

void ReadColor(const Json& json, Color& value, ReadContext& context) {
    if (json.is_string()) {
        if (auto color = Color::FromHex(json.get_ref<const std::string&>())) {
            value = *color;
            return;
        }
    } else if (json.is_array() && (json.size() == 3 || json.size() == 4)) {
        // A list of three leaves the fourth number, alpha, at 1. A list with something other than
        // numbers in it, like a string FromHex refuses, ends at the shared error below.
        float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (ReadFloats(json, v, json.size())) {
            value = {v[0], v[1], v[2], v[3]};
            return;
        }
    }
    context.Error("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got " + DescribeJson(json));
}

void ReadLayerMask(const Json& json, LayerMask& value, ReadContext& context) {
    if (json.is_number()) {
        // A plain number is taken as the mask bits themselves, so it has to fit in 32 of them.
        if (auto n = ReadInteger(json, 0, 0xFFFFFFFFLL, context)) value.bits = static_cast<std::uint32_t>(*n);
        return;
    }
    if (!json.is_array()) {
        context.Error("expected a list of layer names or a number, got " + DescribeJson(json));
        return;
    }
    // The list replaces the field's old mask instead of adding to it. An unknown or malformed name
    // is reported and skipped while the others still count: the names of layers 0 and 3 set the
    // bits 1 and 8, whatever stands between them.
    LayerMask mask;
    for (std::size_t i = 0; i < json.size(); ++i) {
        ReadContext::Scope at(context, i);
        if (!json[i].is_string()) {
            context.Error("expected a layer name, got " + DescribeJson(json[i]));
            continue;
        }
        const std::string& name = json[i].get_ref<const std::string&>();
        const int layer = Layers::NameToLayer(name);
        if (layer < 0)
            context.Error("unknown layer '" + name + "'");
        else
            mask.bits |= 1U << layer;
    }
    value = mask;
}

void ReadPrefabRef(const Json& json, PrefabRef& value, ReadContext& context) {
    // Cleared first, so null, an empty string and each error below all leave the field without a
    // prefab.
    value = PrefabRef();
    if (json.is_null()) return;
    if (!json.is_string()) {
        context.Error("expected a prefab name, got " + DescribeJson(json));
        return;
    }
    const std::string& name = json.get_ref<const std::string&>();
    if (name.empty()) return;
    // Has to come before the name is joined into a file path below.
    if (!IsSafeName(name)) {
        context.Error("'" + name + "' is not a plain prefab name");
        return;
    }
    // Without a content directory the name is accepted unchecked. With one, the file must exist,
    // but it is not opened here, so errors inside the prefab are not found at this point.
    if (context.contentDirectory) {
        const std::filesystem::path file = *context.contentDirectory / "prefabs" / (name + ".json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            context.Error("unknown prefab '" + name + "' (no " + file.generic_string() + ")");
            return;
        }
    }
    value.name = name;
}

void ReadReference(const Json& json, const ReferenceKind& kind, void* field, ReadContext& context) {
    // Cleared first, so null, an empty path and each early return below leave an empty reference
    // and not the field's old target.
    kind.assign(field, nullptr);
    std::string path;
    const TypeInfo* component = nullptr;
    if (json.is_null()) return;
    if (json.is_string()) {
        path = json.get<std::string>();
        if (path.empty()) return;
    } else if (json.is_object()) {
        // Errors in the keys are collected in ok instead of returning at once, so one pass reports
        // every bad key.
        bool ok = true;
        for (const auto& [key, value] : json.items()) {
            ReadContext::Scope at(context, key);
            if (key == "object") {
                if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
                    path = value.get<std::string>();
                } else {
                    context.Error("expected an object path, got " + DescribeJson(value));
                    ok = false;
                }
            } else if (key == "component") {
                if (!value.is_string()) {
                    context.Error("expected a component type name, got " + DescribeJson(value));
                    ok = false;
                    continue;
                }
                const std::string& name = value.get_ref<const std::string&>();
                component = context.registry.Find(name);
                if (!component || component->kind != TypeKind::Component) {
                    context.Error("unknown component type '" + name + "'");
                    ok = false;
                    component = nullptr;
                } else if (kind.wantsObject) {
                    context.Error("this field holds an object, not a component: write just the path");
                    ok = false;
                }
            } else {
                context.Error("unknown key '" + key + "' (a reference has \"object\" and \"component\")");
                ok = false;
            }
        }
        // Asked after the keys have passed, so a malformed "object" value does not also bring the
        // complaint that the path is missing. {} and {"component": ...} alone end up here.
        if (ok && path.empty()) {
            context.Error("the reference needs an \"object\" path");
            ok = false;
        }
        if (!ok) return;
    } else {
        context.Error("expected an object path or {\"object\": path, \"component\": type}, got " +
                      DescribeJson(json));
        return;
    }
    if (!IsWellFormedPath(path)) {
        context.Error("'" + path +
                      "' is not an object path (\"Root/Child\", or \"./Child\" inside a prefab)");
        return;
    }
    if (!context.references) {
        context.Error("object references cannot be used here (records live outside scenes)");
        return;
    }
    if (IsRelativePath(path) && !context.relativeRoot) {
        context.Error("'" + path +
                      "' is relative, which only works inside a prefab; write the path from the scene root");
        return;
    }
    // The queue keeps the raw address of the field, so the object holding it must stay alive and
    // in place until the reference is resolved. File and pointer go along so that a target not
    // found later can be reported at this spot.
    context.references->push_back(
        {&kind, field, std::move(path), component, context.relativeRoot, context.file, context.pointer});
}

// Reads a list of calls, each naming a target object, optionally a component on it, an operation
// and its argument. A bad entry is reported and left out while the rest are kept; the hook's
// earlier entries are dropped in any case.
void ReadHook(const Json& json, Hook& value, ReadContext& context) {
    value.Clear();
    if (json.is_null()) return;
    if (!ExpectArray(json, context)) return;
    for (std::size_t i = 0; i < json.size(); ++i) {
        ReadContext::Scope entryAt(context, i);
        const Json& entry = json[i];
        if (!ExpectObject(entry, context)) continue;
        bool ok = true;
        std::string target;
        const TypeInfo* type = nullptr;
        // call and arg are only noted in the key loop because keys can come in any order: the
        // operation cannot be looked up before the type is known, nor the argument checked before
        // the operation is.
        const Json* call = nullptr;
        const Json* arg = nullptr;
        for (const auto& [key, v] : entry.items()) {
            ReadContext::Scope at(context, key);
            if (key == "target") {
                if (v.is_string() && !v.get_ref<const std::string&>().empty()) {
                    target = v.get<std::string>();
                    if (!IsWellFormedPath(target)) {
                        context.Error("'" + target + "' is not an object path");
                        ok = false;
                    } else if (IsRelativePath(target) && !context.relativeRoot) {
                        context.Error("'" + target + "' is relative, which only works inside a prefab");
                        ok = false;
                    }
                } else {
                    context.Error("expected an object path, got " + DescribeJson(v));
                    ok = false;
                }
            } else if (key == "component") {
                const TypeInfo* found =
                    v.is_string() ? context.registry.Find(v.get_ref<const std::string&>()) : nullptr;
                if (!found || found->kind != TypeKind::Component) {
                    context.Error("unknown component type " + DescribeJson(v));
                    ok = false;
                } else {
                    type = found;
                }
            } else if (key == "call") {
                call = &v;
            } else if (key == "arg") {
                arg = &v;
            } else if (key != "description") {
                context.Error("unknown key '" + key + "' (a hook entry has target, component, call and arg)");
                ok = false;
            }
        }
        if (target.empty() && ok) {
            context.Error("the hook entry needs a \"target\"");
            ok = false;
        }
        // The contains test separates a missing component, which means the object itself, from a
        // wrong one, which has already been reported and must not turn into a call on the object.
        if (!type && !entry.contains("component")) {
            type = context.registry.Find<SceneObject>();
            if (!type) {
                context.Error(
                    "hook entries without a \"component\" call the object, whose type is not registered");
                ok = false;
            }
        }
        if (!ok || !type) continue;
        const OperationInfo* op = nullptr;
        {
            ReadContext::Scope at(context, "call");
            if (!call || !call->is_string()) {
                context.Error(call ? "expected an operation name, got " + DescribeJson(*call)
                                   : "the hook entry needs a \"call\"");
                continue;
            }
            const std::string& name = call->get_ref<const std::string&>();
            op = type->FindOperation(name);
            if (!op) {
                std::vector<std::string> names;
                for (const OperationInfo& o : type->operations) names.push_back(o.name);
                context.Error("unknown operation '" + name + "' on " + type->name +
                              (names.empty() ? " (it has none)" : " (it has " + Join(names) + ")"));
                continue;
            }
        }
        OperationArg argument;
        {
            ReadContext::Scope at(context, "arg");
            const std::string wants = op->name + " takes " + std::string(ArgKindName(op->argument));
            if (op->argument == ArgKind::None) {
                // The test is on the key being there, not on its value, so "arg": null is refused
                // too for an operation without an argument.
                if (arg) {
                    context.Error(wants + ", got " + DescribeJson(*arg));
                    continue;
                }
            } else if (!arg) {
                context.Error(wants + " as \"arg\"");
                continue;
            } else if (op->argument == ArgKind::Bool && arg->is_boolean()) {
                argument = arg->get<bool>();
            } else if (op->argument == ArgKind::Int &&
                       (arg->is_number_integer() || arg->is_number_unsigned())) {
                // 3.0 does not get this far, although ReadInteger would accept it, because the
                // branch asks for a JSON integer. The limits make the cast to int below exact.
                auto n = ReadInteger(*arg, INT32_MIN, INT32_MAX, context);
                if (!n) continue;
                argument = static_cast<int>(*n);
            } else if (op->argument == ArgKind::Float && arg->is_number()) {
                argument = arg->get<float>();
            } else if (op->argument == ArgKind::String && arg->is_string()) {
                argument = arg->get<std::string>();
            } else {
                context.Error(wants + ", got " + DescribeJson(*arg));
                continue;
            }
        }
        // Comes last, so the entry's other mistakes are still reported in a place where hooks
        // cannot be used.
        if (!context.references) {
            context.Error("hooks cannot be used here (records live outside scenes)");
            continue;
        }
        // The queue below gets the bare address of slot->target, and the DataHookCall added to the
        // hook is what keeps the slot alive. The hook must therefore live until its references are
        // resolved.
        auto slot = std::make_shared<HookTarget>();
        slot->path = target;
        // Builds the readable form of the call. An operation Open on component Door of
        // "Level/Gate" gives "Level/Gate Door.Open()"; on the object itself the type name is left
        // out, as in "Level/Gate.Open()".
        std::string description = target;
        if (type->kind != TypeKind::SceneObject) description += " " + type->name;
        description += "." + op->name + "(" + (arg ? arg->dump() : std::string()) + ")";
        // Makes the queued pointer end in "/target", so an error on resolving points at the path
        // and not at the entry as a whole.
        ReadContext::Scope at(context, "target");
        context.references->push_back({&HookTargetKind(type->kind == TypeKind::SceneObject), &slot->target,
                                       target, type, context.relativeRoot, context.file, context.pointer});
        value.Add(DataHookCall{slot, type, op, std::move(argument)}, std::move(description));
    }
}

// A string names a record file and an object is a record written in place. Both end at the same
// accepts test, and null is returned for an empty reference as well as for an error, so only the
// diagnostics tell the two apart.
std::shared_ptr<const Asset> ReadAssetReference(const Json& json, const std::type_info& wanted,
                                                bool (*accepts)(const Asset&), ReadContext& context) {
    if (json.is_null()) return nullptr;
    std::shared_ptr<const Asset> asset;
    if (json.is_string()) {
        const std::string& path = json.get_ref<const std::string&>();
        if (path.empty()) return nullptr;
        if (!context.assets) {
            context.Error("records cannot be loaded here");
            return nullptr;
        }
        std::string why;
        asset = context.assets->LoadReferenced(path, why);
        if (!asset) {
            context.Error("cannot load '" + path + "': " + why);
            return nullptr;
        }
    } else if (json.is_object()) {
        std::shared_ptr<Asset> inline_ = ReadRecord(json, context);
        if (!inline_) return nullptr;
        // Gives the inline record a path such as "a.json#/item". The "#" is what later tells
        // WriteAssetReference to write the record out in full instead of naming a file.
        AssetAccess::SetPath(*inline_,
                             (context.file ? *context.file : std::string()) + "#" + context.pointer);
        asset = std::move(inline_);
    } else {
        context.Error("expected a record path or an inline record {\"type\": ...}, got " +
                      DescribeJson(json));
        return nullptr;
    }
    if (!accepts(*asset)) {
        const std::string what = json.is_string() ? "'" + json.get<std::string>() + "' is" : "the record is";
        context.Error(what + " a " + std::string(context.registry.NameOf(*asset)) + "; this field needs a " +
                      context.registry.DisplayName(wanted));
        return nullptr;
    }
    return asset;
}

// json must already be known to be an object. Fields the data does not mention keep the value they
// have in object, and keys in skip are left to the caller.
void ReadFields(const Json& json, const TypeInfo& type, void* object, ReadContext& context,
                std::initializer_list<std::string_view> skip) {
    for (const auto& [key, value] : json.items()) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        ReadContext::Scope at(context, key);
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            // "description" is allowed on every type as a note. The field lookup comes first, so a
            // type with a field of that name still has it read.
            if (key == "description") continue;
            std::vector<std::string> names;
            for (const FieldInfo& f : type.fields) names.push_back(f.name);
            context.Error("unknown field '" + Shorten(key) + "' on " + type.name + Suggestion(key, names));
            continue;
        }
        // access turns the object's address into that of the member, and the codec then reads into
        // it in place.
        field->codec->read(value, field->access(object), context);
    }
}

// Creates a record of the type its "type" key names and fills in its fields. Used for inline
// records by ReadAssetReference, so records can nest.
std::shared_ptr<Asset> ReadRecord(const Json& json, ReadContext& context) {
    if (!ExpectObject(json, context)) return nullptr;
    auto typeIt = json.find("type");
    if (typeIt == json.end()) {
        context.Error("the record needs a \"type\"");
        return nullptr;
    }
    const TypeInfo* type = nullptr;
    {
        ReadContext::Scope at(context, "type");
        if (!typeIt->is_string()) {
            context.Error("expected a type name, got " + DescribeJson(*typeIt));
            return nullptr;
        }
        const std::string& name = typeIt->get_ref<const std::string&>();
        type = context.registry.Find(name);
        if (!type || type->kind != TypeKind::Asset) {
            std::vector<std::string> names;
            for (const TypeInfo* t : context.registry.Types())
                if (t->kind == TypeKind::Asset) names.push_back(t->name);
            context.Error("unknown record type '" + name + "'" + Suggestion(name, names));
            return nullptr;
        }
        if (!type->createAsset) {
            context.Error(type->name + " cannot be made from data (abstract, or no default constructor)");
            return nullptr;
        }
    }
    std::shared_ptr<Asset> record = type->createAsset();
    const Diagnostics& diagnostics = context.diagnostics;
    // Field errors do not come back as return values, so the growth of the error list shows
    // whether reading failed. A record that added an error is dropped instead of being handed out
    // half filled.
    const std::size_t before = diagnostics.Errors().size();
    ReadFields(json, *type, type->fromAsset(record.get()), context, {"type"});
    return diagnostics.Errors().size() == before ? record : nullptr;
}

// Reads into an existing value, so a struct given in part keeps its other fields as they were.
void ReadStruct(const Json& json, std::type_index type, void* value, ReadContext& context) {
    const TypeInfo* info = context.registry.Find(type);
    if (!info) {
        context.Error("type " + context.registry.DisplayName(type) + " is not registered");
        return;
    }
    if (!ExpectObject(json, context)) return;
    ReadFields(json, *info, value, context, {});
}

// Falls back to the bare number when the enum is not registered or the value has no name.
Json WriteEnum(std::int64_t value, std::type_index type, WriteContext& context) {
    if (const EnumInfo* info = context.registry.FindEnum(type))
        if (const std::string* name = info->NameOf(value)) return *name;
    return value;
}

Json WriteColor(Color value) {
    // Four numbers keep the full float values, which two hex digits a channel would round.
    return Json::array({value.r, value.g, value.b, value.a});
}

Json WriteLayerMask(LayerMask value) {
    Json names = Json::array();
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        if (!value.Contains(layer)) continue;
        std::string name = Layers::LayerToName(layer);
        // A list would silently lose this layer's bit, so the whole mask becomes a number;
        // ReadLayerMask reads both forms.
        if (name.empty()) return value.bits;  // an unnamed layer: only the number says it
        names.push_back(std::move(name));
    }
    return names;
}

Json WriteHook(const Hook& value, WriteContext&) {
    Json out = Json::array();
    for (const Hook::Entry& entry : value.Entries()) {
        const auto* call = entry.call.target<DataHookCall>();
        if (!call) continue;  // added by code: not data
        Json e = Json::object();
        const ObjectBase* target = call->slot->target.Get();
        // A live target is written with its present path, so an object that was renamed or moved
        // since loading is still found when the data is read again.
        e["target"] = target ? ObjectPath(*target) : call->slot->path;
        if (call->type->kind != TypeKind::SceneObject) e["component"] = call->type->name;
        e["call"] = call->op->name;
        std::visit(
            [&](const auto& a) {
                // A call without an argument gets no "arg" key, since ReadHook refuses one on an
                // operation that takes none.
                if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) e["arg"] = a;
            },
            call->arg);
        out.push_back(std::move(e));
    }
    return out;
}

Json WriteReference(const ObjectBase* target, bool wantsObject, WriteContext& context) {
    if (!target) return nullptr;
    if (wantsObject) return ObjectPath(*target);
    Json out = Json::object();
    out["object"] = ObjectPath(*target);
    // The name comes from the target itself, not from the declared type of the field.
    out["component"] = std::string(context.registry.NameOf(*target));
    return out;
}

Json WriteAssetReference(const Asset* asset, WriteContext& context) {
    if (!asset) return nullptr;
    // A record from its own file is written as that path. An empty path or one with "#" means no
    // file stands for the record, so its contents are written in place.
    if (!asset->AssetPath().empty() && asset->AssetPath().find('#') == std::string::npos)
        return asset->AssetPath();
    return WriteAsset(*asset, context.registry);
}

Json WriteStruct(std::type_index type, const void* value, WriteContext& context) {
    Json out = Json::object();
    const TypeInfo* info = context.registry.Find(type);
    if (!info) return out;
    // The accessors take a void* for reading and writing alike, hence the const_cast; the value is
    // only read here.
    for (const FieldInfo& f : info->fields)
        out[f.name] = f.codec->write(f.access(const_cast<void*>(value)), context);
    return out;
}

// Gives nothing for a callback added by code. For a call from data the target in the result can
// still be null, when it was not resolved or is gone.
std::optional<HookCallInfo> DataHookCallOf(const Hook::Entry& entry) {
    const auto* call = entry.call.target<DataHookCall>();
    if (!call) return std::nullopt;
    return HookCallInfo{call->slot->target.Get(), call->type, call->op};
}

// Decides where a copied reference points. If the original target was copied too, the copy is
// returned; otherwise the reference goes on pointing at the original object.
ObjectBase* CopiedTarget(HandleId original, CopyContext& context) {
    if (context.copies) {
        auto it = context.copies->find(HandleKey(original));
        if (it != context.copies->end()) return it->second;
    }
    return ResolveHandle(original);
}

void CopyHook(const Hook& source, Hook& target, CopyContext& context) {
    target.Clear();
    for (const Hook::Entry& entry : source.Entries()) {
        const auto* call = entry.call.target<DataHookCall>();
        if (!call) continue;  // callbacks added by code belong to the original's own wiring
        // Each copy needs a slot of its own: with a shared one, re-pointing the copy would
        // re-point the original hook as well. When a door with a hook to its own lamp and to an
        // outside bell is copied, the new hook calls the new lamp and the same bell.
        auto slot = std::make_shared<HookTarget>();
        slot->path = call->slot->path;
        // A target that is gone leaves the new slot empty, so the copied call does nothing, but
        // the path above is kept for writing.
        if (call->slot->target.Get())
            slot->target = Ref<ObjectBase>(CopiedTarget(call->slot->target.Id(), context));
        target.Add(DataHookCall{slot, call->type, call->op, call->arg}, entry.description);
    }
}

// Returns false and leaves target as it was when the type is not registered.
bool CopyStruct(std::type_index type, const void* source, void* target, CopyContext& context) {
    const TypeInfo* info = context.registry.Find(type);
    if (!info) return false;
    for (const FieldInfo& f : info->fields)
        f.codec->copy(f.access(const_cast<void*>(source)), f.access(target), context);
    return true;
}

}  // namespace detail

std::shared_ptr<Asset> CloneAssetAny(const Asset& asset, const TypeRegistry& registry) {
    // typeid on the reference gives the record's actual type, so a clone made through the base
    // class is not cut down to it.
    const TypeInfo* info = registry.Find(typeid(asset));
    if (!info || !info->createAsset) return nullptr;
    std::shared_ptr<Asset> copy = info->createAsset();
    detail::AssetAccess::SetPath(*copy, asset.AssetPath());
    // With no map of copies, CopiedTarget resolves to the originals.
    CopyContext context{registry, nullptr};
    void* from = info->fromAsset(const_cast<Asset*>(&asset));
    void* to = info->fromAsset(copy.get());
    // Only registered fields are carried over; other members keep what createAsset gave them.
    for (const FieldInfo& f : info->fields) f.codec->copy(f.access(from), f.access(to), context);
    return copy;
}

// Writes the form ReadRecord takes, a "type" key beside the fields. Inline records inside it come
// back here through WriteAssetReference. An unregistered type gives an empty object.
Json WriteAsset(const Asset& asset, const TypeRegistry& registry) {
    Json out = Json::object();
    const TypeInfo* info = registry.Find(typeid(asset));
    if (!info) return out;
    out["type"] = info->name;
    WriteContext context{registry};
    void* self = info->fromAsset(const_cast<Asset*>(&asset));
    for (const FieldInfo& f : info->fields) out[f.name] = f.codec->write(f.access(self), context);
    return out;
}

Json WriteComponent(const Component& component, const TypeRegistry& registry) {
    Json out = Json::object();
    const TypeInfo* info = registry.Find(typeid(component));
    if (!info || !info->fromObject) return out;
    out["type"] = info->name;
    // "enabled" is written just for a behaviour that is switched off, so a missing key stands for
    // enabled or for a component that is not a Behaviour.
    if (const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
        behaviour && !behaviour->Enabled())
        out["enabled"] = false;
    WriteContext context{registry};
    void* self = info->fromObject(const_cast<Component*>(&component));
    for (const FieldInfo& f : info->fields) out[f.name] = f.codec->write(f.access(self), context);
    return out;
}

}  // namespace kep
