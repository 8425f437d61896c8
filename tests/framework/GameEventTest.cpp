/*
 * Checks how GameEventManager broadcasts by registering probes and comparing a shared log of
 * "id:event" strings with the expected order. The fixture owns both the probes and the log. A
 * probe logs the event first and then runs its optional react hook, which lets a test change the
 * registry, trigger again or throw in the middle of a broadcast. The listener registry is static
 * and outlives a single test, so teardown unregisters the probes and expects a count of zero.
 */
#include "framework/GameEvent.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kep {
namespace {

// Holds the log by pointer, so the log must outlive the probe. The entry is written before react
// runs: a reaction that throws or triggers again still leaves this probe's own entry ahead of
// whatever it causes.
struct Probe : GameEventListener {
    Probe(std::string id, std::vector<std::string>& log) : id(std::move(id)), log(&log) {}
    void OnGameEvent(const GameEvent& gameEvent) override {
        log->push_back(id + ":" + gameEvent.EventName);
        if (react) react(gameEvent);
    }
    std::string id;
    std::vector<std::string>* log;
    std::function<void(const GameEvent&)> react;
};

class GameEventTest : public ::testing::Test {
protected:
    // Builds the probe without registering it, so the test chooses the order and can hold one
    // back, as it does with D.
    Probe& Make(const std::string& id) { return _probes.emplace_back(id, log); }

    // Probes live in a deque so references stay valid; all are removed again after each test.
    void TearDown() override {
        // Also covers probes that were not registered or are already gone, so it relies on
        // RemoveListener accepting unknown pointers. Without it the registry would keep pointers
        // to destroyed probes.
        for (Probe& p : _probes) GameEventManager::RemoveListener(&p);
        EXPECT_EQ(GameEventManager::ListenerCount(), 0u);
    }

    std::vector<std::string> log;

private:
    std::deque<Probe> _probes;
};

TEST_F(GameEventTest, RegisteringTwiceLeavesOneRegistration) {
    Probe& a = Make("A");
    GameEventManager::AddListener(&a);
    GameEventManager::AddListener(&a);
    EXPECT_EQ(GameEventManager::ListenerCount(), 1u);

    GameEvent::Trigger("Save");
    EXPECT_EQ(log, (std::vector<std::string>{"A:Save"}));

    GameEventManager::RemoveListener(&a);
    GameEventManager::RemoveListener(&a);  // not registered: silent
    EXPECT_EQ(GameEventManager::ListenerCount(), 0u);
}

TEST_F(GameEventTest, WithNoListenerATriggerDoesNothing) {
    GameEvent::Trigger("Load");
    GameEventManager::Trigger(GameEvent{"Load"});
    EXPECT_EQ(GameEventManager::ListenerCount(), 0u);
}

TEST_F(GameEventTest, EveryListenerHearsEveryNameVerbatimFromLatestToEarliest) {
    Probe& a = Make("A");
    Probe& b = Make("B");
    Probe& c = Make("C");
    GameEventManager::AddListener(&a);
    GameEventManager::AddListener(&b);
    GameEventManager::AddListener(&c);

    // Listeners compare names themselves, so the broadcaster must not normalise them.
    for (const char* name : {"Save", "save", "TurnPowerGridON", "", "Survivor Timer Stopped"}) {
        log.clear();
        GameEvent::Trigger(name);
        // Synchronous: all three have handled it by the time the trigger returns.
        const std::string n = name;
        EXPECT_EQ(log, (std::vector<std::string>{"C:" + n, "B:" + n, "A:" + n}));
    }

    // Re-registering after removal makes it the most recent.
    GameEventManager::RemoveListener(&a);
    // The registration order is now B, C, A, and reading it from the back gives A, C, B.
    GameEventManager::AddListener(&a);
    log.clear();
    GameEvent::Trigger("Load");
    EXPECT_EQ(log, (std::vector<std::string>{"A:Load", "C:Load", "B:Load"}));
}

TEST_F(GameEventTest, RemovedListenersAreSkippedAndAddedOnesWaitForTheNextTrigger) {
    Probe& a = Make("A");
    Probe& b = Make("B");
    Probe& c = Make("C");
    Probe& d = Make("D");
    // C was registered last and so runs first, while B and A still wait. Its reaction leaves A and
    // D registered; the next trigger reaches D before A because D is newer.
    c.react = [&](const GameEvent&) {
        GameEventManager::RemoveListener(&b);  // not reached yet: it may be gone by then
        GameEventManager::AddListener(&d);
        GameEventManager::RemoveListener(&c);  // itself, while running
    };
    GameEventManager::AddListener(&a);
    GameEventManager::AddListener(&b);
    GameEventManager::AddListener(&c);

    GameEvent::Trigger("Reset");
    EXPECT_EQ(log, (std::vector<std::string>{"C:Reset", "A:Reset"}));
    EXPECT_EQ(GameEventManager::ListenerCount(), 2u);

    log.clear();
    GameEvent::Trigger("Reset");
    EXPECT_EQ(log, (std::vector<std::string>{"D:Reset", "A:Reset"}));
}

TEST_F(GameEventTest, NestedTriggerCompletesBeforeTheOuterContinues) {
    Probe& a = Make("A");
    Probe& b = Make("B");
    b.react = [&](const GameEvent& e) {
        // B also hears its own nested SaveToDisk, so without this name check it would trigger
        // again without end.
        if (e.EventName == "Save") {
            GameEventManager::RemoveListener(&a);
            GameEvent::Trigger("SaveToDisk");
        }
    };
    GameEventManager::AddListener(&a);
    GameEventManager::AddListener(&b);

    GameEvent::Trigger("Save");
    // A was removed inside the nested trigger, before the outer one reached it.
    EXPECT_EQ(log, (std::vector<std::string>{"B:Save", "B:SaveToDisk"}));
    EXPECT_EQ(GameEventManager::ListenerCount(), 1u);
}

TEST_F(GameEventTest, AThrowingListenerPropagatesAndLeavesTheRegistryConsistent) {
    Probe& a = Make("A");
    Probe& b = Make("B");
    Probe& c = Make("C");
    // C has already handled the event when B removes it, so the registry changes behind the
    // current position. The throw then ends the broadcast before A is reached.
    b.react = [&](const GameEvent&) {
        GameEventManager::RemoveListener(&c);
        throw std::runtime_error("bad save");
    };
    GameEventManager::AddListener(&a);
    GameEventManager::AddListener(&b);
    GameEventManager::AddListener(&c);

    EXPECT_THROW(GameEvent::Trigger("Save"), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"C:Save", "B:Save"}));
    EXPECT_EQ(GameEventManager::ListenerCount(), 2u);

    // With the throwing reaction gone, a second broadcast must run to the end and reach the two
    // listeners that remain.
    b.react = nullptr;
    log.clear();
    GameEvent::Trigger("Load");
    EXPECT_EQ(log, (std::vector<std::string>{"B:Load", "A:Load"}));
}

}  // namespace
}  // namespace kep
