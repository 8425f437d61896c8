#pragma once
// The reflection registry: for every type that data can name, its factory, its designer-set fields
// and the operations designer actions (hooks) may call. Registration is explicit, a few lines beside
// each class, called once per layer (RegisterEngineTypes, RegisterPhysicsTypes, ...):
//
//     void NoiseEmitter::Reflect(TypeBuilder<NoiseEmitter>& t) {
//         t.Base<Behaviour>();                        // fields and operations of a reflected base
//         t.Field("radius", &NoiseEmitter::radius);
//         t.Operation("Emit", &NoiseEmitter::Emit);   // no argument, or one bool, int, float or string
//     }
//     registry.Register<NoiseEmitter>("NoiseEmitter");          // calls NoiseEmitter::Reflect
//     registry.Register<Door>("Door", [](TypeBuilder<Door>& t) { t.Field("open", &Door::open); });
//     registry.Struct<PatrolPoint>("PatrolPoint");
//     registry.Enum<BodyType>("BodyType", {{"Dynamic", BodyType::Dynamic}, {"Static", BodyType::Static}});
//
// Components, assets (classes derived from Asset) and plain structs share the machinery; the kind is
// taken from the class. Registering a type again is a no-op. A component's registered name comes from
// NameOf (the registry maps the dynamic type to its entry), so classes need no name member.
// Types are process-wide facts, hence Global(); registration is expected before any loading starts.
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Asset.hpp"
#include "engine/Component.hpp"
#include "engine/FieldCodec.hpp"
#include "engine/SceneObject.hpp"

namespace kep {

enum class TypeKind { Component, Asset, Struct, SceneObject };
enum class ArgKind { None, Bool, Int, Float, String };

// What a hook passes to an operation: nothing, or its one argument.
using OperationArg = std::variant<std::monostate, bool, int, float, std::string>;

[[nodiscard]] std::string_view ArgKindName(ArgKind kind);

// `access` and `invoke` take a pointer to an object of the registered type itself (never a base or
// derived class pointer reinterpreted): obtain it through TypeInfo::fromObject / fromAsset.
struct FieldInfo {
    std::string name;
    const FieldCodec* codec = nullptr;
    std::function<void*(void*)> access;
};

struct OperationInfo {
    std::string name;
    ArgKind argument = ArgKind::None;
    std::function<void(void*, const OperationArg&)> invoke;
    // The Hook fields of the same object that the operation runs (Button.Press runs onClick): how
    // `kep check` follows hooks that would run themselves again.
    std::vector<std::string> raises;
};

struct TypeInfo {
    TypeInfo(std::string typeName, std::type_index cppType, TypeKind typeKind)
        : name(std::move(typeName)), type(cppType), kind(typeKind) {}

    std::string name;
    std::type_index type;
    TypeKind kind;
    bool isBehaviour = false;
    // May stand as a "components" entry in scene data (not Transform: its values are object keys).
    bool placeable = false;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    // Empty for abstract or not default-constructible classes.
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::shared_ptr<Asset>()> createAsset;
    // Null when the object is not of this type.
    void* (*fromObject)(ObjectBase*) = nullptr;
    void* (*fromAsset)(Asset*) = nullptr;

    [[nodiscard]] const FieldInfo* FindField(std::string_view fieldName) const;
    [[nodiscard]] const OperationInfo* FindOperation(std::string_view operationName) const;
    [[nodiscard]] bool CanCreate() const { return createComponent || createAsset; }
};

struct EnumInfo {
    EnumInfo(std::string enumName, std::type_index cppType) : name(std::move(enumName)), type(cppType) {}
    std::string name;
    std::type_index type;
    std::vector<std::pair<std::string, std::int64_t>> values;

    [[nodiscard]] const std::string* NameOf(std::int64_t value) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry;

namespace detail {

template <class T>
concept HasReflect = requires(TypeBuilder<T>& builder) {
    T::Reflect(builder);
};

template <class M>
struct MemberFunction;
template <class U, class R, class... A>
struct MemberFunction<R (U::*)(A...)> {
    using Class = U;
    using Args = std::tuple<A...>;
};
template <class U, class R, class... A>
struct MemberFunction<R (U::*)(A...) const> : MemberFunction<R (U::*)(A...)> {};
template <class U, class R, class... A>
struct MemberFunction<R (U::*)(A...) noexcept> : MemberFunction<R (U::*)(A...)> {};
template <class U, class R, class... A>
struct MemberFunction<R (U::*)(A...) const noexcept> : MemberFunction<R (U::*)(A...)> {};

template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgKind::String;
    else
        static_assert(sizeof(A) == 0, "operations take no argument or one bool, int, float or string");
}

}  // namespace detail

template <class T>
class TypeBuilder {
  public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info, std::function<T*(void*)> cast)
        : _registry(registry), _info(info), _cast(std::move(cast)) {}

    // A designer-set field. Registering a name again replaces the earlier entry (a subclass
    // re-describing a base's field).
    template <class U, class F>
    requires(std::is_base_of_v<U, T> && !std::is_function_v<F>) TypeBuilder& Field(std::string name,
                                                                                   F U::*member) {
        auto cast = _cast;
        AddField({std::move(name), &CodecFor<F>(), [cast, member](void* object) -> void* {
                      return &(static_cast<U*>(cast(object))->*member);
                  }});
        return *this;
    }

    // A public operation that designer actions may call; its result, if any, is dropped.
    template <class M>
    requires std::is_member_function_pointer_v<M> TypeBuilder& Operation(std::string name, M function) {
        using Traits = detail::MemberFunction<M>;
        using U = typename Traits::Class;
        using Args = typename Traits::Args;
        static_assert(std::is_base_of_v<U, T>, "the operation must belong to the type or one of its bases");
        static_assert(std::tuple_size_v<Args> <= 1,
                      "operations take no argument or one bool, int, float or string");
        auto cast = _cast;
        OperationInfo op{std::move(name), ArgKind::None, {}, {}};
        if constexpr (std::tuple_size_v<Args> == 0) {
            op.invoke = [cast, function](void* object, const OperationArg&) {
                (static_cast<U*>(cast(object))->*function)();
            };
        } else {
            using A = std::tuple_element_t<0, Args>;
            constexpr ArgKind kind = detail::ArgKindOf<A>();
            op.argument = kind;
            op.invoke = [cast, function](void* object, const OperationArg& arg) {
                U* target = static_cast<U*>(cast(object));
                if constexpr (kind == ArgKind::Bool)
                    (target->*function)(std::get<bool>(arg));
                else if constexpr (kind == ArgKind::Int)
                    (target->*function)(std::get<int>(arg));
                else if constexpr (kind == ArgKind::Float)
                    (target->*function)(std::get<float>(arg));
                else
                    (target->*function)(std::get<std::string>(arg));
            };
        }
        const std::string added = op.name;
        AddOperation(std::move(op));
        for (std::size_t i = 0; i < _info.operations.size(); ++i)
            if (_info.operations[i].name == added) _lastOperation = i;
        return *this;
    }

    // Declares the Hook fields that the operation registered just before runs:
    //     t.Operation("Press", &Button::Press).Raises({"onClick"});
    TypeBuilder& Raises(std::initializer_list<std::string_view> hookFields) {
        for (std::string_view field : hookFields) _info.operations.at(_lastOperation).raises.emplace_back(field);
        return *this;
    }

    // Takes in the fields and operations of a base class: through B::Reflect when it has one,
    // else from B's registered entry (which must then be registered first).
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        auto cast = _cast;
        TypeBuilder<B> base(_registry, _info, [cast](void* object) -> B* { return cast(object); });
        if constexpr (detail::HasReflect<B>) {
            B::Reflect(base);
        } else {
            base.CopyFromRegistered(typeid(B));
        }
        return *this;
    }

    [[nodiscard]] TypeInfo& Info() { return _info; }

  private:
    template <class>
    friend class TypeBuilder;

    void AddField(FieldInfo field);
    void AddOperation(OperationInfo op);
    void CopyFromRegistered(std::type_index base);

    TypeRegistry& _registry;
    TypeInfo& _info;
    std::function<T*(void*)> _cast;
    std::size_t _lastOperation = 0;
};

class TypeRegistry {
  public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    [[nodiscard]] static TypeRegistry& Global();

    template <class T>
    const TypeInfo& Register(std::string name) {
        return Register<T>(std::move(name), [](TypeBuilder<T>& builder) {
            if constexpr (detail::HasReflect<T>) T::Reflect(builder);
        });
    }

    template <class T, class Reflect>
    requires std::invocable < Reflect, TypeBuilder<T>
    & > const TypeInfo& Register(std::string name, Reflect&& reflect) {
        if (const TypeInfo* existing = Find(typeid(T))) return *existing;
        TypeInfo& info = AddType(std::move(name), typeid(T), KindOf<T>());
        if constexpr (std::is_base_of_v<ObjectBase, T>) {
            info.fromObject = [](ObjectBase* o) -> void* { return dynamic_cast<T*>(o); };
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            info.isBehaviour = std::is_base_of_v<Behaviour, T>;
            info.placeable = !std::is_same_v<T, Transform>;
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> &&
                          !std::is_same_v<T, Transform>) {
                info.createComponent = [] { return std::unique_ptr<Component>(MakeComponent<T>()); };
            }
        }
        if constexpr (std::is_base_of_v<Asset, T>) {
            info.fromAsset = [](Asset* a) -> void* { return dynamic_cast<T*>(a); };
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                info.createAsset = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
            }
        }
        TypeBuilder<T> builder(*this, info, [](void* object) { return static_cast<T*>(object); });
        std::forward<Reflect>(reflect)(builder);
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            if (!info.FindOperation("SetEnabled")) builder.Operation("SetEnabled", &Behaviour::SetEnabled);
        }
        return info;
    }

    template <class T>
    const TypeInfo& Struct(std::string name) {
        static_assert(!std::is_base_of_v<ObjectBase, T> && !std::is_base_of_v<Asset, T>,
                      "Struct is for plain structs; use Register for components and assets");
        return Register<T>(std::move(name));
    }

    template <class E>
    const EnumInfo& Enum(std::string name, std::initializer_list<std::pair<std::string_view, E>> values) {
        static_assert(std::is_enum_v<E>);
        std::vector<std::pair<std::string, std::int64_t>> table;
        for (const auto& [valueName, value] : values)
            table.emplace_back(std::string(valueName), static_cast<std::int64_t>(value));
        return AddEnum(std::move(name), typeid(E), std::move(table));
    }

    [[nodiscard]] const TypeInfo* Find(std::string_view name) const;
    [[nodiscard]] const TypeInfo* Find(std::type_index type) const;
    template <class T>
    [[nodiscard]] const TypeInfo* Find() const {
        return Find(typeid(T));
    }
    [[nodiscard]] const EnumInfo* FindEnum(std::type_index type) const;
    [[nodiscard]] const EnumInfo* FindEnum(std::string_view name) const;

    // The registered name of the object's or record's own class; empty when it is not registered.
    [[nodiscard]] std::string_view NameOf(const ObjectBase& object) const;
    [[nodiscard]] std::string_view NameOf(const Asset& asset) const;
    // Registered name, else the C++ name: for messages.
    [[nodiscard]] std::string DisplayName(std::type_index type) const;

    // Every registered type, by name.
    [[nodiscard]] std::vector<const TypeInfo*> Types() const;

  private:
    template <class>
    friend class TypeBuilder;

    template <class T>
    static constexpr TypeKind KindOf() {
        if constexpr (std::is_same_v<T, SceneObject>)
            return TypeKind::SceneObject;
        else if constexpr (std::is_base_of_v<Component, T>)
            return TypeKind::Component;
        else if constexpr (std::is_base_of_v<Asset, T>)
            return TypeKind::Asset;
        else
            return TypeKind::Struct;
    }

    TypeInfo& AddType(std::string name, std::type_index type, TypeKind kind);
    const EnumInfo& AddEnum(std::string name, std::type_index type,
                            std::vector<std::pair<std::string, std::int64_t>> values);

    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::map<std::string, TypeInfo*, std::less<>> _byName;
    std::map<std::type_index, TypeInfo*> _byType;
    std::vector<std::unique_ptr<EnumInfo>> _enums;
    std::map<std::string, EnumInfo*, std::less<>> _enumsByName;
    std::map<std::type_index, EnumInfo*> _enumsByType;
};

namespace detail {
void AddFieldTo(TypeInfo& info, FieldInfo field);
void AddOperationTo(TypeInfo& info, OperationInfo op);
const TypeInfo* FindForCopy(const TypeRegistry& registry, std::type_index base);
}  // namespace detail

template <class T>
void TypeBuilder<T>::AddField(FieldInfo field) {
    detail::AddFieldTo(_info, std::move(field));
}

template <class T>
void TypeBuilder<T>::AddOperation(OperationInfo op) {
    detail::AddOperationTo(_info, std::move(op));
}

template <class T>
void TypeBuilder<T>::CopyFromRegistered(std::type_index base) {
    const TypeInfo* from = detail::FindForCopy(_registry, base);
    if (!from) return;
    auto cast = _cast;
    for (const FieldInfo& f : from->fields) {
        AddField({f.name, f.codec, [cast, inner = f.access](void* object) { return inner(cast(object)); }});
    }
    for (const OperationInfo& op : from->operations) {
        AddOperation({op.name, op.argument,
                      [cast, inner = op.invoke](void* object, const OperationArg& arg) { inner(cast(object), arg); },
                      op.raises});
    }
}

// The engine's own entries: "Transform" (for references only), "SceneObject" (the target of hook
// entries without a "component": its operation SetActive(bool)).
void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace kep
