#pragma once
// Something an AI brain does while one of its states is current. Lives on the brain's object and is
// named in the brain's states by its Label. The brain drives it (whatever its enabled switch):
// Initialization once when the brain starts, OnEnterState / OnExitState when a state that lists it
// is entered or left, PerformAction at the brain's ActionsFrequency while such a state is current.
#include <array>
#include <string>

#include "engine/Component.hpp"

namespace kep {

class AIBrain;
template <class T>
class TypeBuilder;

class AIAction : public Behaviour {
  public:
    std::string Label;
    bool ActionInProgress = false;

    virtual void Initialization() {}
    virtual void OnEnterState() { ActionInProgress = true; }
    virtual void OnExitState() { ActionInProgress = false; }
    virtual void PerformAction() = 0;

    // Memory PerformAction reads beyond the action itself (lists, the character, its pathfinder),
    // which the brain prefetches ahead of it. Asked on the brain's first Update in the action's
    // state; the addresses are only prefetched, so ones that go stale later are harmless.
    using WarmList = std::array<const void*, 4>;
    [[nodiscard]] virtual WarmList MemoryToWarm() const { return {}; }

    // The brain on this object; set from Awake, and by the brain when it starts.
    [[nodiscard]] AIBrain* Brain() const { return _brain; }

    void Awake() override;

    static void Reflect(TypeBuilder<AIAction>& t);

  protected:
    AIBrain* _brain = nullptr;

  private:
    friend class AIBrain;
    bool _initialized = false;
};

}  // namespace kep
