#pragma once
// Reads the quick-scan action on this object: true while its `scanning` flag is set, that is while
// the scan has NOT finished. Brains leave the scan state on False. Without the action it is false.
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AIActionQuickScanTarget2D;

class AIDecisionOnScanComplete2D : public AIDecision {
  public:
    // Taken at initialisation.
    Ref<AIActionQuickScanTarget2D> _quickScanAction;

    void Initialization() override;
    bool Decide() override;

    static void Reflect(TypeBuilder<AIDecisionOnScanComplete2D>& t);
};

}  // namespace kep
