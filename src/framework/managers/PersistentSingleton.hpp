#pragma once
// A component of which one instance lives for the whole run. The first one to wake moves its
// object to the persistent scene (it must sit on a root object) and becomes T::Instance(); any
// later copy, typically the one in the next scene that loads, switches itself off, destroys its own
// object at the end of the frame and does nothing else. Subclasses that override Awake call the
// base Awake first and skip their own work when IsDuplicate().
//
// The instance is held as a handle, so it reads as empty once its object is gone: each Runtime
// (tests make several in sequence) gets its own first instance.
#include "engine/Object.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"

namespace kep {

template <class T>
class PersistentSingleton : public Behaviour {
  public:
    [[nodiscard]] static T* Instance() { return _instance.Get(); }
    [[nodiscard]] static bool HasInstance() { return _instance.Get() != nullptr; }

    // True for a copy that lost to an earlier instance and is about to be destroyed.
    [[nodiscard]] bool IsDuplicate() const { return _duplicate; }

    void Awake() override { InitializeSingleton(); }

    void OnDestroy() override {
        if (_instance.Get() == static_cast<T*>(this)) _instance.Reset();
    }

  protected:
    PersistentSingleton() = default;

    void InitializeSingleton() {
        T* self = static_cast<T*>(this);
        T* current = _instance.Get();
        if (current == self) return;
        if (current) {
            _duplicate = true;
            // Switched off too, so it never starts or updates before the destroy is committed.
            SetEnabled(false);
            GetRuntime().Destroy(GetObject());
            return;
        }
        _instance = Ref<T>(self);
        GetRuntime().DontDestroyOnLoad(GetObject());
    }

  private:
    inline static Ref<T> _instance;
    bool _duplicate = false;
};

}  // namespace kep
