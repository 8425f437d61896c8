#pragma once
// A question an AI brain asks to leave a state. Lives on the brain's object and is named in the
// brain's transitions by its Label. The brain drives it (whatever its enabled switch):
// Initialization once when the brain starts, OnEnterState / OnExitState when a state whose
// transitions use it is entered or left, Decide at the brain's DecisionFrequency while such a state
// is current.
#include <string>

#include "engine/Component.hpp"

namespace kep {

class AIBrain;
template <class T>
class TypeBuilder;

class AIDecision : public Behaviour {
  public:
    std::string Label;
    bool DecisionInProgress = false;

    virtual void Initialization() {}
    virtual void OnEnterState() { DecisionInProgress = true; }
    virtual void OnExitState() { DecisionInProgress = false; }
    virtual bool Decide() = 0;

    // The brain on this object; set from Awake, and by the brain when it starts.
    [[nodiscard]] AIBrain* Brain() const { return _brain; }

    void Awake() override;

    static void Reflect(TypeBuilder<AIDecision>& t);

  protected:
    AIBrain* _brain = nullptr;

  private:
    friend class AIBrain;
    bool _initialized = false;
};

}  // namespace kep
