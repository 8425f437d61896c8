/*
 * Holds the reflected types and enums and finds them by name or by C++ type. Registration creates
 * an entry on the heap, owned by a list, and two indexes point at it; lookups return those
 * pointers, or null when nothing matches. The detail helpers fill an entry's fields and
 * operations, and a later definition replaces an earlier one of the same name. RegisterEngineTypes
 * adds the engine's own classes to a given registry.
 */
#include "engine/TypeRegistry.hpp"

#include <cxxabi.h>

#include <cassert>
#include <cstdlib>

#include "engine/AudioSource.hpp"
#include "engine/Log.hpp"

namespace kep {

// The phrases carry their article so they can be dropped into a message. The switch has no
// default, which lets compilers warn about an unhandled kind; the "?" is reached only by a value
// outside the listed cases.
std::string_view ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Int:
            return "an int";
        case ArgKind::Float:
            return "a float";
        case ArgKind::String:
            return "a string";
    }
    return "?";
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    for (const OperationInfo& op : operations)
        if (op.name == operationName) return &op;
    return nullptr;
}

// When two enumerators share a value, the one listed first gives the name.
const std::string* EnumInfo::NameOf(std::int64_t value) const {
    for (const auto& [valueName, v] : values)
        if (v == value) return &valueName;
    return nullptr;
}

// Built on the first call, so code running during static initialization can register types without
// depending on the order of source files.
TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::AddType(std::string name, std::type_index type, TypeKind kind) {
    // Two classes under one name would make data ambiguous: a programming error.
    assert(_byName.find(name) == _byName.end() && "type name registered twice");
    auto owned = std::make_unique<TypeInfo>(std::move(name), type, kind);
    // Each entry has its own allocation, so this reference and the index pointers stay valid while
    // _types grows. From here on the name is read from info, because the parameter has been moved
    // from.
    TypeInfo& info = *owned;
    _types.push_back(std::move(owned));
    _byName[info.name] = &info;
    _byType.emplace(type, &info);
    return info;
}

const EnumInfo& TypeRegistry::AddEnum(std::string name, std::type_index type,
                                      std::vector<std::pair<std::string, std::int64_t>> values) {
    // Adding an enum again under the same C++ type returns the first entry and ignores the new
    // name and values, so repeated registration is harmless. This check must precede the name
    // assert, which a repeat would otherwise trip.
    if (auto it = _enumsByType.find(type); it != _enumsByType.end()) return *it->second;
    assert(_enumsByName.find(name) == _enumsByName.end() && "enum name registered twice");
    auto owned = std::make_unique<EnumInfo>(std::move(name), type);
    owned->values = std::move(values);
    EnumInfo& info = *owned;
    _enums.push_back(std::move(owned));
    _enumsByName[info.name] = &info;
    _enumsByType.emplace(type, &info);
    return info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = _enumsByType.find(type);
    return it == _enumsByType.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::string_view name) const {
    auto it = _enumsByName.find(name);
    return it == _enumsByName.end() ? nullptr : it->second;
}

// Matches the exact type only, with no fallback to a base class; an unregistered type gives an
// empty view. The view points into the registry's entry, not into the object.
std::string_view TypeRegistry::NameOf(const ObjectBase& object) const {
    const TypeInfo* info = Find(typeid(object));
    return info ? std::string_view(info->name) : std::string_view();
}

std::string_view TypeRegistry::NameOf(const Asset& asset) const {
    const TypeInfo* info = Find(typeid(asset));
    return info ? std::string_view(info->name) : std::string_view();
}

std::string TypeRegistry::DisplayName(std::type_index type) const {
    if (const TypeInfo* info = Find(type)) return info->name;
    if (const EnumInfo* info = FindEnum(type)) return info->name;
    int status = 0;
    // With a null buffer, the demangler allocates the result with malloc, so it is copied into a
    // string and then released with free. On failure the raw type name is used, and free accepts
    // the null pointer.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Drops the five characters of the namespace prefix, so "kep::Transform" reads "Transform".
    if (name.rfind("kep::", 0) == 0) name.erase(0, 5);
    return name;
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::vector<const TypeInfo*> out;
    out.reserve(_byName.size());
    for (const auto& [name, info] : _byName) out.push_back(info);
    return out;
}

namespace detail {

void AddFieldTo(TypeInfo& info, FieldInfo field) {
    // "type" names the class in data; "enabled" is every behaviour's switch.
    assert(field.name != "type" && "a field cannot be called \"type\"");
    assert(!(info.isBehaviour && field.name == "enabled") && "\"enabled\" is the behaviour's own switch");
    for (FieldInfo& existing : info.fields) {
        if (existing.name == field.name) {
            // Replacing in place keeps the field's position in the list, and keeps names unique,
            // which FindField relies on because it stops at the first match.
            existing = std::move(field);
            return;
        }
    }
    info.fields.push_back(std::move(field));
}

void AddOperationTo(TypeInfo& info, OperationInfo op) {
    for (OperationInfo& existing : info.operations) {
        if (existing.name == op.name) {
            existing = std::move(op);
            return;
        }
    }
    info.operations.push_back(std::move(op));
}

// A base class has to be registered before a type that copies from it. With asserts compiled out,
// a missing base is logged and null is returned, so the caller must check the result.
const TypeInfo* FindForCopy(const TypeRegistry& registry, std::type_index base) {
    const TypeInfo* info = registry.Find(base);
    if (!info) {
        Log::Error("Reflection: base class " + registry.DisplayName(base) +
                   " has no Reflect function and is not registered yet");
        assert(false && "register the base class first or give it a Reflect function");
    }
    return info;
}

}  // namespace detail

void RegisterEngineTypes(TypeRegistry& registry) {
    registry.Register<Transform>("Transform");
    registry.Register<SceneObject>("SceneObject", [](TypeBuilder<SceneObject>& t) {
        t.Operation("SetActive", &SceneObject::SetActive);
    });
    registry.Register<AudioSource>("AudioSource");
    AddAudioContentChecks();
}

}  // namespace kep
