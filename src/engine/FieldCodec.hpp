#pragma once
// How a registered field travels between JSON, live objects and run-time copies. Every supported
// field type has a reader (JSON -> value; bad data becomes a DataError at its JSON pointer), a writer
// (value -> JSON, for tools and saves) and a copier (Instantiate: references into the copied tree are
// re-pointed to the copy).
//
// Supported: bool, integers, float, double, std::string, registered enums (by name), Vec2, Vec3
// ([x, y] or [x, y, z]), Color ("#RRGGBB[AA]" or [r, g, b(, a)]), LayerMask (layer names or a
// number), Hook, PrefabRef, Ref<SceneObject>, Ref<T> for component types, std::shared_ptr<const T>
// for asset types (a path or an inline record), registered structs, and std::vector,
// std::optional and std::map<std::string, X> of any of these.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Asset.hpp"
#include "engine/Hook.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "engine/PrefabRef.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Vec.hpp"

namespace kep {

// Ordered, so that fields apply and errors come out in file order.
using Json = nlohmann::ordered_json;

class TypeRegistry;
struct TypeInfo;
struct OperationInfo;
class AssetLoader;

// One problem with a data file: the file as shown to people, the JSON pointer to the bad key
// ("/objects/2/components/0/radius"; empty for the file as a whole) and what is wrong.
struct DataError {
    std::string file;
    std::string pointer;
    std::string message;

    // "content/scenes/Sandbox.json: /objects/2/components/0/radius: expected a number, got \"big\"".
    [[nodiscard]] std::string ToString() const;
    friend bool operator==(const DataError&, const DataError&) = default;
};

// Thrown by Diagnostics::Add when a load stops at its first error; caught by the loader that owns
// the load, never by field code.
struct StopLoading {};

// The errors of one load. Play stops at the first (Add throws StopLoading); `kep check` keeps going
// and collects them all, so readers must leave things in a sane state after reporting.
class Diagnostics {
  public:
    explicit Diagnostics(bool keepGoing) : _keepGoing(keepGoing) {}

    void Add(DataError error);
    [[nodiscard]] bool KeepGoing() const { return _keepGoing; }
    [[nodiscard]] bool HasErrors() const { return !_errors.empty(); }
    [[nodiscard]] const std::vector<DataError>& Errors() const { return _errors; }

  private:
    bool _keepGoing;
    std::vector<DataError> _errors;
};

// What a Ref<T> field accepts; one static instance per T.
struct ReferenceKind {
    const std::type_info& type;
    bool wantsObject;  // Ref<SceneObject>: the object itself rather than one of its components
    bool (*accepts)(ObjectBase& target);
    void (*assign)(void* field, ObjectBase* target);
};

// A reference read from data, resolved once everything it may point at has been built.
struct PendingReference {
    const ReferenceKind* kind = nullptr;
    void* field = nullptr;
    std::string path;                     // "Level/Guards/Guard1", "./Eyes" or "."
    const TypeInfo* component = nullptr;  // the type named in data, if any
    SceneObject* relativeRoot = nullptr;  // the prefab instance "./" starts from
    std::shared_ptr<const std::string> file;
    std::string pointer;
};

// Where a reader is in which file, and what it may use. The optional services are null where they
// make no sense (no object references inside asset records); a value that needs a missing one is an
// error where it stands.
class ReadContext {
  public:
    ReadContext(Diagnostics& diagnostics, const TypeRegistry& registry,
                std::shared_ptr<const std::string> file, std::string pointer = {});

    Diagnostics& diagnostics;
    const TypeRegistry& registry;
    std::shared_ptr<const std::string> file;
    std::string pointer;

    AssetLoader* assets = nullptr;
    const std::filesystem::path* contentDirectory = nullptr;  // for checking prefab names
    std::vector<PendingReference>* references = nullptr;
    SceneObject* relativeRoot = nullptr;

    // Reports at the current pointer.
    void Error(std::string message);

    // Extends the pointer by one key or index for its lifetime.
    class Scope {
      public:
        Scope(ReadContext& context, std::string_view key);
        Scope(ReadContext& context, std::size_t index);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ReadContext& _context;
        std::size_t _length;
    };
};

struct WriteContext {
    const TypeRegistry& registry;
};

// Handle (index and generation packed) of an original -> its copy; a null copy means "inside the
// copied tree but not copied", and references to it come out empty.
using CopyMap = std::unordered_map<std::uint64_t, ObjectBase*>;

struct CopyContext {
    const TypeRegistry& registry;
    const CopyMap* copies = nullptr;
};

// The type-erased face of one field type.
struct FieldCodec {
    void (*read)(const Json& json, void* value, ReadContext& context);
    Json (*write)(const void* value, WriteContext& context);
    void (*copy)(const void* source, void* target, CopyContext& context);
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsSharedAsset : std::false_type {};
template <class T>
struct IsSharedAsset<std::shared_ptr<const T>> : std::is_base_of<Asset, T> {};

[[nodiscard]] inline std::uint64_t HandleKey(HandleId id) {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

// "a number", "\"big\"", "an object": how a wrong value is shown in a message.
[[nodiscard]] std::string DescribeJson(const Json& json);
// Text from data cut to a few dozen characters, for quoting in a message.
[[nodiscard]] std::string Shorten(std::string_view text);

void ReadBool(const Json& json, bool& value, ReadContext& context);
[[nodiscard]] std::optional<std::int64_t> ReadInteger(const Json& json, std::int64_t min, std::int64_t max,
                                                      ReadContext& context);
[[nodiscard]] std::optional<double> ReadNumber(const Json& json, ReadContext& context);
void ReadString(const Json& json, std::string& value, ReadContext& context);
[[nodiscard]] std::optional<std::int64_t> ReadEnum(const Json& json, std::type_index type,
                                                   ReadContext& context);
void ReadVec2(const Json& json, Vec2& value, ReadContext& context);
void ReadVec3(const Json& json, Vec3& value, ReadContext& context);
void ReadColor(const Json& json, Color& value, ReadContext& context);
void ReadLayerMask(const Json& json, LayerMask& value, ReadContext& context);
void ReadHook(const Json& json, Hook& value, ReadContext& context);
void ReadPrefabRef(const Json& json, PrefabRef& value, ReadContext& context);
void ReadReference(const Json& json, const ReferenceKind& kind, void* field, ReadContext& context);
[[nodiscard]] std::shared_ptr<const Asset> ReadAssetReference(const Json& json, const std::type_info& wanted,
                                                              bool (*accepts)(const Asset&),
                                                              ReadContext& context);
void ReadStruct(const Json& json, std::type_index type, void* value, ReadContext& context);
// Reports a non-array / non-object and returns false.
bool ExpectArray(const Json& json, ReadContext& context);
bool ExpectObject(const Json& json, ReadContext& context);

[[nodiscard]] Json WriteEnum(std::int64_t value, std::type_index type, WriteContext& context);
[[nodiscard]] Json WriteColor(Color value);
[[nodiscard]] Json WriteLayerMask(LayerMask value);
[[nodiscard]] Json WriteHook(const Hook& value, WriteContext& context);
[[nodiscard]] Json WriteReference(const ObjectBase* target, bool wantsObject, WriteContext& context);
[[nodiscard]] Json WriteAssetReference(const Asset* asset, WriteContext& context);
[[nodiscard]] Json WriteStruct(std::type_index type, const void* value, WriteContext& context);

// What a hook entry read from data calls (its target is null once gone); nothing for an entry that
// code added.
struct HookCallInfo {
    ObjectBase* target = nullptr;
    const TypeInfo* type = nullptr;
    const OperationInfo* op = nullptr;
};
[[nodiscard]] std::optional<HookCallInfo> DataHookCallOf(const Hook::Entry& entry);

// The copy's target for an original reference: itself when outside the copied tree.
[[nodiscard]] ObjectBase* CopiedTarget(HandleId original, CopyContext& context);
void CopyHook(const Hook& source, Hook& target, CopyContext& context);
// False when the type is not registered (the caller falls back to plain assignment).
bool CopyStruct(std::type_index type, const void* source, void* target, CopyContext& context);

template <class T>
const ReferenceKind& ReferenceKindFor() {
    static_assert(std::is_base_of_v<ObjectBase, T>, "Ref fields point at scene objects or components");
    static const ReferenceKind kind{typeid(T), std::is_same_v<T, SceneObject>,
                                    [](ObjectBase& target) { return dynamic_cast<T*>(&target) != nullptr; },
                                    [](void* field, ObjectBase* target) {
                                        *static_cast<Ref<T>*>(field) =
                                            target ? Ref<T>(dynamic_cast<T*>(target)) : Ref<T>();
                                    }};
    return kind;
}

}  // namespace detail

template <class T>
void ReadValue(const Json& json, T& value, ReadContext& context) {
    if constexpr (std::is_same_v<T, bool>) {
        detail::ReadBool(json, value, context);
    } else if constexpr (std::is_integral_v<T>) {
        constexpr std::int64_t lo = std::is_signed_v<T> ? std::int64_t{std::numeric_limits<T>::min()} : 0;
        constexpr std::int64_t hi = std::numeric_limits<T>::max() > std::uint64_t{INT64_MAX}
                                        ? INT64_MAX
                                        : static_cast<std::int64_t>(std::numeric_limits<T>::max());
        if (auto n = detail::ReadInteger(json, lo, hi, context)) value = static_cast<T>(*n);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (auto n = detail::ReadNumber(json, context)) value = static_cast<T>(*n);
    } else if constexpr (std::is_enum_v<T>) {
        if (auto n = detail::ReadEnum(json, typeid(T), context)) value = static_cast<T>(*n);
    } else if constexpr (std::is_same_v<T, std::string>) {
        detail::ReadString(json, value, context);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        detail::ReadVec2(json, value, context);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        detail::ReadVec3(json, value, context);
    } else if constexpr (std::is_same_v<T, Color>) {
        detail::ReadColor(json, value, context);
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        detail::ReadLayerMask(json, value, context);
    } else if constexpr (std::is_same_v<T, Hook>) {
        detail::ReadHook(json, value, context);
    } else if constexpr (std::is_same_v<T, PrefabRef>) {
        detail::ReadPrefabRef(json, value, context);
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename T::value_type;
        if (!detail::ExpectArray(json, context)) return;
        // Sized first and filled in place: pending references keep the addresses of the elements.
        value.clear();
        value.resize(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            ReadContext::Scope at(context, i);
            if constexpr (std::is_same_v<E, bool>) {
                bool element = false;
                ReadValue(json[i], element, context);
                value[i] = element;
            } else {
                ReadValue(json[i], value[i], context);
            }
        }
    } else if constexpr (detail::IsStringMap<T>::value) {
        if (!detail::ExpectObject(json, context)) return;
        value.clear();
        for (const auto& [key, element] : json.items()) {
            ReadContext::Scope at(context, key);
            ReadValue(element, value[key], context);
        }
    } else if constexpr (detail::IsOptional<T>::value) {
        if (json.is_null()) {
            value.reset();
        } else {
            value.emplace();
            ReadValue(json, *value, context);
        }
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = std::remove_cvref_t<decltype(*value.Get())>;
        detail::ReadReference(json, detail::ReferenceKindFor<Target>(), &value, context);
    } else if constexpr (detail::IsSharedAsset<T>::value) {
        using A = typename T::element_type;
        value = std::dynamic_pointer_cast<A>(detail::ReadAssetReference(
            json, typeid(std::remove_const_t<A>),
            [](const Asset& a) { return dynamic_cast<A*>(&a) != nullptr; }, context));
    } else {
        static_assert(std::is_class_v<T> && !std::is_base_of_v<ObjectBase, T> && !std::is_base_of_v<Asset, T>,
                      "unsupported field type: use Ref<T> for objects and components, "
                      "std::shared_ptr<const T> for assets, or register the struct");
        detail::ReadStruct(json, typeid(T), &value, context);
    }
}

template <class T>
Json WriteValue(const T& value, WriteContext& context) {
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return detail::WriteEnum(static_cast<std::int64_t>(value), typeid(T), context);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return Json::array({value.x, value.y});
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return Json::array({value.x, value.y, value.z});
    } else if constexpr (std::is_same_v<T, Color>) {
        return detail::WriteColor(value);
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        return detail::WriteLayerMask(value);
    } else if constexpr (std::is_same_v<T, Hook>) {
        return detail::WriteHook(value, context);
    } else if constexpr (std::is_same_v<T, PrefabRef>) {
        return value.Empty() ? Json(nullptr) : Json(value.name);
    } else if constexpr (detail::IsVector<T>::value) {
        Json out = Json::array();
        for (const auto& element : value) {
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                out.push_back(static_cast<bool>(element));
            } else {
                out.push_back(WriteValue(element, context));
            }
        }
        return out;
    } else if constexpr (detail::IsStringMap<T>::value) {
        Json out = Json::object();
        for (const auto& [key, element] : value) out[key] = WriteValue(element, context);
        return out;
    } else if constexpr (detail::IsOptional<T>::value) {
        return value ? WriteValue(*value, context) : Json(nullptr);
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = std::remove_cvref_t<decltype(*value.Get())>;
        return detail::WriteReference(value.Get(), std::is_same_v<Target, SceneObject>, context);
    } else if constexpr (detail::IsSharedAsset<T>::value) {
        return detail::WriteAssetReference(value.get(), context);
    } else {
        return detail::WriteStruct(typeid(T), &value, context);
    }
}

template <class T>
void CopyValue(const T& source, T& target, CopyContext& context) {
    if constexpr (detail::IsVector<T>::value) {
        target.clear();
        target.resize(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                target[i] = static_cast<bool>(source[i]);
            } else {
                CopyValue(source[i], target[i], context);
            }
        }
    } else if constexpr (detail::IsStringMap<T>::value) {
        target.clear();
        for (const auto& [key, element] : source) CopyValue(element, target[key], context);
    } else if constexpr (detail::IsOptional<T>::value) {
        if (!source) {
            target.reset();
        } else {
            target.emplace();
            CopyValue(*source, *target, context);
        }
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = std::remove_cvref_t<decltype(*source.Get())>;
        ObjectBase* copied = source.Get() ? detail::CopiedTarget(source.Id(), context) : nullptr;
        target = copied ? T(dynamic_cast<Target*>(copied)) : T();
    } else if constexpr (std::is_same_v<T, Hook>) {
        detail::CopyHook(source, target, context);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                         std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Color> ||
                         std::is_same_v<T, LayerMask> || std::is_same_v<T, PrefabRef> ||
                         detail::IsSharedAsset<T>::value) {
        target = source;  // shared records stay shared: they are read-only
    } else {
        if (!detail::CopyStruct(typeid(T), &source, &target, context)) {
            if constexpr (std::is_copy_assignable_v<T>) target = source;
        }
    }
}

template <class T>
const FieldCodec& CodecFor() {
    static const FieldCodec codec{[](const Json& json, void* value, ReadContext& context) {
                                      ReadValue(json, *static_cast<T*>(value), context);
                                  },
                                  [](const void* value, WriteContext& context) {
                                      return WriteValue(*static_cast<const T*>(value), context);
                                  },
                                  [](const void* source, void* target, CopyContext& context) {
                                      CopyValue(*static_cast<const T*>(source), *static_cast<T*>(target),
                                                context);
                                  }};
    return codec;
}

}  // namespace kep
