// The scan decision against the real quick-scan action: true while the scan runs, false once it has
// finished, which is what the brain leaves the scan state on.
#include <gtest/gtest.h>

#include "game/ai/actions/AIActionQuickScanTarget2D.hpp"
#include "game/ai/decisions/AIDecisionOnScanComplete2D.hpp"
#include "game/ai/decisions/EnemyDecisionFixture.hpp"

namespace kep::test {
namespace {

class ScanCompleteTest : public EnemyDecisionTest {
  protected:
    ScanCompleteTest() {
        scan = &enemy->AddComponent<AIActionQuickScanTarget2D>();
        scan->Label = "scan";
        decision = &enemy->AddComponent<AIDecisionOnScanComplete2D>();
        decision->Label = "scanning";
        brain->States = {{"Scan", {"scan"}, {{"scanning", "", "Searched"}}}, {"Searched", {}, {}}};
    }
    AIActionQuickScanTarget2D* scan = nullptr;
    AIDecisionOnScanComplete2D* decision = nullptr;
};

TEST_F(ScanCompleteTest, TrueFromTheStartOfTheStateUntilTheScanFinishes) {
    Tick();
    ASSERT_EQ(brain->CurrentStateName(), "Scan");
    float finishedAfter = -1.0f;
    for (int frame = 0; frame < 400 && brain->CurrentStateName() == "Scan"; ++frame) {
        if (!decision->Decide()) {
            finishedAfter = brain->TimeInThisState();
            Tick();
            break;
        }
        Tick();
    }
    // Half a second to settle, then two sweeps of two seconds.
    EXPECT_NEAR(finishedAfter, 4.5f, 0.1f);
    EXPECT_EQ(brain->CurrentStateName(), "Searched") << "the brain leaves on False";

    brain->TransitionToState("Scan");
    EXPECT_TRUE(decision->Decide()) << "a new scan";
}

TEST(ScanCompleteWithoutAction, IsFalse) {
    Runtime rt;
    auto& decision = rt.CreateObject("Enemy").AddComponent<AIDecisionOnScanComplete2D>();
    decision.Initialization();
    EXPECT_FALSE(decision.Decide());
}

}  // namespace
}  // namespace kep::test
