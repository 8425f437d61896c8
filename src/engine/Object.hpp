#pragma once
// Identity for everything that can be destroyed: scene objects and components.
// A Ref<T> is an index plus a generation; it reads as empty once its target is gone,
// so holders never see a dangling pointer. Zero is the empty handle. Get() and bool say whether it
// is there; -> and * on an empty or stale handle are programmer errors (asserted in debug builds).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Assert.hpp"

namespace kep {

struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    [[nodiscard]] explicit operator bool() const { return index != 0; }
    friend bool operator==(HandleId, HandleId) = default;
};

class ObjectBase {
public:
    ObjectBase();
    virtual ~ObjectBase();
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    [[nodiscard]] HandleId Handle() const { return _handle; }

private:
    HandleId _handle;
};

namespace detail {
struct HandleSlot {
    ObjectBase* object = nullptr;
    std::uint32_t generation = 1;
};
// The handle table's slots as of its last growth; read inline, since every Ref goes through here.
// Zero until the first object exists (constant-initialised, so safe during static start-up).
extern HandleSlot* g_handleSlots;
extern std::uint32_t g_handleSlotCount;

// Main thread only. Returns nullptr for empty or stale handles.
[[nodiscard]] inline ObjectBase* ResolveHandle(HandleId id) {
    if (id.index == 0 || id.index >= g_handleSlotCount) return nullptr;
    const HandleSlot& slot = g_handleSlots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}
// The slot a handle resolves through, for prefetching; null for handles beyond the table.
[[nodiscard]] inline const void* HandleSlotAddress(HandleId id) {
    return id.index < g_handleSlotCount ? &g_handleSlots[id.index] : nullptr;
}
[[nodiscard]] std::uint32_t LiveHandleCount();

// The name of T as the compiler spells it; needs no complete type and no run-time type information.
template <class T>
[[nodiscard]] constexpr std::string_view TypeNameOf() {
    std::string_view name = __PRETTY_FUNCTION__;  // "... [with T = kep::Foo; ...]" or "... [T = kep::Foo]"
    const std::size_t start = name.find("T = ");
    if (start == std::string_view::npos) return name;
    name.remove_prefix(start + 4);
    return name.substr(0, name.find_first_of(";]"));
}

template <class T>
[[noreturn, gnu::cold, gnu::noinline]] void EmptyRefDereferenced() {
    static const std::string message =
        "dereferenced an empty or stale Ref<" + std::string(TypeNameOf<T>()) + ">";
    AssertFailed({"the handle's target exists", message.c_str(), __FILE__, __LINE__});
}
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _id(target ? static_cast<const ObjectBase*>(target)->Handle() : HandleId{}) {}
    Ref(T& target) : _id(static_cast<const ObjectBase&>(target).Handle()) {}

    [[nodiscard]] T* Get() const {
        ObjectBase* o = detail::ResolveHandle(_id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    [[nodiscard]] T* operator->() const { return Checked(); }
    [[nodiscard]] T& operator*() const { return *Checked(); }
    [[nodiscard]] explicit operator bool() const { return Get() != nullptr; }
    [[nodiscard]] HandleId Id() const { return _id; }
    void Reset() { _id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a._id == b._id; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    [[nodiscard]] T* Checked() const {
        T* target = Get();
#ifndef NDEBUG
        if (!target) detail::EmptyRefDereferenced<T>();
#endif
        return target;
    }

    HandleId _id;
};

}  // namespace kep
