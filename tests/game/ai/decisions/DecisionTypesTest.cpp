// Every decision is data: registered under its own name with the fields and operations prefabs set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TypeRegistry.hpp"
#include "game/GameTypes.hpp"

namespace kep {
namespace {

// Checks that each decision, and the vision cone's indication component, can be created by name
// and offers the fields and operations that data may set. A row holds the type's name with its
// expected fields and operations, and one loop looks each row up in the global registry. Adding or
// renaming a registered field on a listed type means changing its row here too.
struct Registered {
    const char* type;
    std::vector<std::string> fields;
    std::vector<std::string> operations;
};

TEST(DecisionTypes, RegisteredWithTheirFieldsAndOperations) {
    // Must come before the first Find(), which looks in a registry that this call fills.
    EnsureTypesRegistered();
    const Registered table[] = {
        {"AIDecisionBackToPatrolPointPathfind2D", {"Label", "DistanceToWaypointThreshold"}, {}},
        {"AIDecisionDetectHiddenTargetConeOfVision2D", {"Label", "SetTargetToNullIfNoneIsFound"}, {}},
        {"AIDecisionHaltOnTargetLostConeSight", {"Label"}, {}},
        {"AIDecisionMovementAlertDetection2d", {"Label", "_footStepCollider"}, {}},
        {"AIDecisionOnLastKnownPositionReached", {"Label", "DistanceThresholdToTarget"}, {}},
        {"AIDecisionOnNoiseLocationReached2D", {"Label", "DistanceThresholdToTarget"}, {}},
        {"AIDecisionOnPlayerLocationLost2D", {"Label", "timeToLoseTarget"}, {"ResetToDefault"}},
        {"AIDecisionOnScanComplete2D", {"Label"}, {}},
        {"AIDecisionOnStaticPointReached2D", {"Label", "DistanceToWaypointThreshold"}, {}},
        {"AIDecisionOnTargetUnDetectableForSeconds", {"Label", "timeUndetectable"}, {}},
        {"AIDecisionPlayerHiding2D", {"Label"}, {}},
        {"AIDecisionPlayerInRange", {"Label", "minimumDistanceThreshold"}, {}},
        {"MMConeOfVisionIndicationHandling2D",
         {"meshRenderer", "idleColor", "detectionColor"},
         {"OnTargetDetected", "OnTargetNull"}},
    };
    for (const Registered& r : table) {
        const TypeInfo* info = TypeRegistry::Global().Find(r.type);
        // Stops the whole test at the first type that is missing, since the lines below read
        // through the pointer; later rows are then not checked.
        ASSERT_NE(info, nullptr) << r.type;
        ASSERT_TRUE(info->createComponent) << r.type;
        // The equal count together with the name lookups below makes the match exact: an extra
        // field fails here, a renamed one there. Operations have no such count, so an additional
        // one passes unnoticed.
        EXPECT_EQ(info->fields.size(), r.fields.size()) << r.type << ": no run-time state is settable";
        for (const std::string& field : r.fields)
            EXPECT_NE(info->FindField(field), nullptr) << r.type << "." << field;
        for (const std::string& op : r.operations)
            EXPECT_NE(info->FindOperation(op), nullptr) << r.type << "." << op;
    }
}

}  // namespace
}  // namespace kep
