#pragma once
// Identity for everything that can be destroyed: scene objects and components.
// A Ref<T> is an index plus a generation; it reads as empty once its target is gone,
// so holders never see a dangling pointer. Zero is the empty handle.
#include <cstdint>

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
// Main thread only. Returns nullptr for empty or stale handles.
[[nodiscard]] ObjectBase* ResolveHandle(HandleId id);
[[nodiscard]] std::uint32_t LiveHandleCount();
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
    [[nodiscard]] T* operator->() const { return Get(); }
    [[nodiscard]] T& operator*() const { return *Get(); }
    [[nodiscard]] explicit operator bool() const { return Get() != nullptr; }
    [[nodiscard]] HandleId Id() const { return _id; }
    void Reset() { _id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a._id == b._id; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    HandleId _id;
};

}  // namespace kep
