/*
 * Passes on the quick-scan action's flag, read live on each Decide, and keeps no scan state of its
 * own.
 */
#include "game/ai/decisions/AIDecisionOnScanComplete2D.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/ai/actions/AIActionQuickScanTarget2D.hpp"

namespace kep {

void AIDecisionOnScanComplete2D::Initialization() {
    AIDecision::Initialization();
    _quickScanAction = GetComponent<AIActionQuickScanTarget2D>();
}

bool AIDecisionOnScanComplete2D::Decide() {
    const AIActionQuickScanTarget2D* scan = _quickScanAction.Get();
    // The null test comes first, so the flag is never read through an empty reference.
    return scan && scan->scanning;
}

void AIDecisionOnScanComplete2D::Reflect(TypeBuilder<AIDecisionOnScanComplete2D>& t) {
    t.Base<AIDecision>();
}

}  // namespace kep
