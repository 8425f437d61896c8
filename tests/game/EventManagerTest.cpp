/*
 * Pins down how the static event channels behave: delivery, order, handler identity, changes made
 * during a raise, exceptions, allocation and threads. The channels outlive each test, so a test
 * either subscribes through the fixture, which records a cleanup for the handler, or removes its
 * handlers by hand. Receivers are small structs or keyed lambdas that write to a log or count
 * calls, and the tests compare the result with an exact expectation. Changing a channel replaces
 * its handler list, and several tests check that replaced lists do not stay pending.
 */
#include "game/core/EventManager.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/core/EventNames.hpp"
#include "support/AllocationCounter.hpp"

namespace kep {
namespace {

// Removes whatever a test left subscribed, so a failing test cannot leave dangling handlers behind
// for the next one, and then checks that every channel is empty.
class EventManagerTest : public ::testing::Test {
protected:
    // Subscribes and registers the removal in one step, so a test that stops early still gets
    // cleaned up. Unsubscribing by hand as well does no harm, since the cleanup then finds nothing
    // to remove.
    template <class Channel>
    void Subscribe(Channel& channel, const typename Channel::Handler& handler) {
        channel.Subscribe(handler);
        Track(channel, handler);
    }

    // For handlers that the code under test subscribes by itself.
    template <class Channel>
    void Track(Channel& channel, const typename Channel::Handler& handler) {
        // The channel is captured by reference, which works because the channels are static. The
        // handler is copied, as the argument is often a temporary.
        _cleanup.push_back([&channel, handler] {
            // One Unsubscribe removes one occurrence, so duplicates need a loop. With A, B, A
            // subscribed, cleaning A takes the count from 3 to 2 to 1; the next try leaves it at 1
            // and the loop stops, leaving B to its own cleanup.
            while (channel.Count() > 0) {
                const std::size_t before = channel.Count();
                channel.Unsubscribe(handler);
                if (channel.Count() == before) break;
            }
        });
    }

    // Runs after the test body has returned, so receivers that were locals there no longer exist.
    // The cleanup may therefore compare and remove handlers but must not raise an event.
    void TearDown() override {
        for (auto& clean : _cleanup) clean();
        EXPECT_EQ(TotalHandlers(), 0u);
        EXPECT_EQ(detail::PendingRetiredEventLists(), 0u);
    }

    // Adds up the thirteen channels by hand. A channel added to EventManager has to be added here
    // too, or handlers left on it go unnoticed.
    static std::size_t TotalHandlers() {
        using E = EventManager;
        return E::EventCallbackByName.Count() + E::EventTriggerByNameAndVector3.Count() +
               E::EventTrigger.Count() + E::EventTriggerByName.Count() +
               E::EventTriggerByNameAndName.Count() + E::EventTriggerByNameAndInt.Count() +
               E::EventTriggerByNameAndFloat.Count() +
               E::EventTriggerByNameVector3AndInt.Count() + E::EventTriggerByNameNameAndInt.Count() +
               E::EventTriggerByNameBoolAndInt.Count() + E::EventTriggerByNameAndBool.Count() +
               E::EventTriggerByNameIntAndInt.Count() + E::EventTriggerByNameFloatAndFloat.Count();
    }

private:
    std::vector<std::function<void()>> _cleanup;
};

// Writes one line per call, naming the channel and the arguments as received.
struct Recorder {
    std::vector<std::string> log;

    // The separator starts empty and becomes a comma after the first argument, so a channel
    // "NameInt" with "Door" and 3 gives NameInt(Door,3). The stream keeps its default formatting:
    // true prints as 1 and 100.0f as 100, which the expected strings depend on.
    template <class... T>
    void Write(const char* channel, const T&... args) {
        std::ostringstream out;
        out << channel << '(';
        const char* separator = "";
        ((out << separator << args, separator = ","), ...);
        out << ')';
        log.push_back(out.str());
    }
    static std::string Vec(EventVector3 v) {
        std::ostringstream out;
        out << '[' << v.x << ' ' << v.y << ' ' << v.z << ']';
        return out.str();
    }

    bool Callback(std::string_view value) {
        Write("Callback", value);
        return true;
    }
    void ByNameAndVector3(std::string_view n, EventVector3 v) { Write("NameVector3", n, Vec(v)); }
    void Trigger(const EventItem& item) {
        // Looks up the dynamic type through the base reference, so the log shows whether a derived
        // item arrived whole or was cut down to its base.
        if (auto* s = dynamic_cast<const EventStringAndIntItem*>(&item)) {
            Write("Item", "StringAndInt", s->Name, s->Value);
        } else if (auto* n = dynamic_cast<const EventStringItem*>(&item)) {
            Write("Item", "String", n->Name);
        } else {
            Write("Item", "Base");
        }
    }
    void ByName(std::string_view n) { Write("Name", n); }
    void ByNameAndName(std::string_view n, std::string_view tag) { Write("NameName", n, tag); }
    void ByNameAndInt(std::string_view n, std::int32_t v) { Write("NameInt", n, v); }
    void ByNameAndFloat(std::string_view n, float v) { Write("NameFloat", n, v); }
    void ByNameVector3AndInt(std::string_view n, EventVector3 v, std::int32_t i) {
        Write("NameVector3Int", n, Vec(v), i);
    }
    void ByNameNameAndInt(std::string_view n, std::string_view tag, std::int32_t v) {
        Write("NameNameInt", n, tag, v);
    }
    void ByNameBoolAndInt(std::string_view n, bool s, std::int32_t v) { Write("NameBoolInt", n, s, v); }
    void ByNameAndBool(std::string_view n, bool s) { Write("NameBool", n, s); }
    void ByNameIntAndInt(std::string_view n, std::int32_t id, std::int32_t v) {
        Write("NameIntInt", n, id, v);
    }
    void ByNameFloatAndFloat(std::string_view n, float a, float b) { Write("NameFloatFloat", n, a, b); }
};

TEST_F(EventManagerTest, EachRaiseReachesOnlyItsOwnChannelWithArgumentsUnchanged) {
    using E = EventManager;
    Recorder r;
    // One recorder listens on all thirteen channels, so a raise that leaked into a second channel
    // would add a second line to the same log.
    Subscribe(E::EventCallbackByName, {&r, &Recorder::Callback});
    Subscribe(E::EventTriggerByNameAndVector3, {&r, &Recorder::ByNameAndVector3});
    Subscribe(E::EventTrigger, {&r, &Recorder::Trigger});
    Subscribe(E::EventTriggerByName, {&r, &Recorder::ByName});
    Subscribe(E::EventTriggerByNameAndName, {&r, &Recorder::ByNameAndName});
    Subscribe(E::EventTriggerByNameAndInt, {&r, &Recorder::ByNameAndInt});
    Subscribe(E::EventTriggerByNameAndFloat, {&r, &Recorder::ByNameAndFloat});
    Subscribe(E::EventTriggerByNameVector3AndInt, {&r, &Recorder::ByNameVector3AndInt});
    Subscribe(E::EventTriggerByNameNameAndInt, {&r, &Recorder::ByNameNameAndInt});
    Subscribe(E::EventTriggerByNameBoolAndInt, {&r, &Recorder::ByNameBoolAndInt});
    Subscribe(E::EventTriggerByNameAndBool, {&r, &Recorder::ByNameAndBool});
    Subscribe(E::EventTriggerByNameIntAndInt, {&r, &Recorder::ByNameIntAndInt});
    Subscribe(E::EventTriggerByNameFloatAndFloat, {&r, &Recorder::ByNameFloatAndFloat});

    const EventItem plainItem;
    const EventStringItem stringItem("Door");
    const EventStringAndIntItem stringAndIntItem("Fuse", -3);

    struct Case {
        std::function<void()> raise;
        std::string expected;
    };
    // The bus never looks at names: case variants, spaces and the empty name arrive as raised.
    const std::vector<Case> cases = {
        {[] { (void)E::OnEventCallbackByName("RateUs"); }, "Callback(RateUs)"},
        {[] { E::OnEventTriggerByNameAndVector3("Spot", {1.5f, -2.0f, 0.25f}); },
         "NameVector3(Spot,[1.5 -2 0.25])"},
        {[&] { E::OnEventTrigger(plainItem); }, "Item(Base)"},
        {[&] { E::OnEventTrigger(stringItem); }, "Item(String,Door)"},
        {[&] { E::OnEventTrigger(stringAndIntItem); }, "Item(StringAndInt,Fuse,-3)"},
        {[] { E::OnEventTriggerByName(EventNames::Save); }, "Name(Save)"},
        {[] { E::OnEventTriggerByName("save"); }, "Name(save)"},
        {[] { E::OnEventTriggerByName(" Save "); }, "Name( Save )"},
        {[] { E::OnEventTriggerByName(""); }, "Name()"},
        {[] { E::OnEventTriggerByNameAndName(EventNames::OnAchievementComplete, "Runner"); },
         "NameName(OnAchievementComplete,Runner)"},
        {[] { E::OnEventTriggerByNameAndInt(EventNames::PhotoCaptured, -7); }, "NameInt(PhotoCaptured,-7)"},
        {[] { E::OnEventTriggerByNameAndFloat(EventNames::OnFlashLightUpdated, 0.75f); },
         "NameFloat(OnFlashLightUpdated,0.75)"},
        {[] { E::OnEventTriggerByNameVector3AndInt("Drop", {3.0f, 4.0f, 5.0f}, 9); },
         "NameVector3Int(Drop,[3 4 5],9)"},
        {[] { E::OnEventTriggerByNameNameAndInt("Give", "Battery", 2); }, "NameNameInt(Give,Battery,2)"},
        {[] { E::OnEventTriggerByNameBoolAndInt("Slot", true, 4); }, "NameBoolInt(Slot,1,4)"},
        {[] { E::OnEventTriggerByNameAndBool(EventNames::IsInventoryFull, true); },
         "NameBool(IsInventoryFull,1)"},
        {[] { E::OnEventTriggerByNameIntAndInt("Progress", 5, 6); }, "NameIntInt(Progress,5,6)"},
        {[] { E::OnEventTriggerByNameFloatAndFloat(EventNames::OnFlashLightUpdated, 10.5f, 100.0f); },
         "NameFloatFloat(OnFlashLightUpdated,10.5,100)"},
    };
    for (const Case& c : cases) {
        r.log.clear();
        c.raise();
        // Compares the whole log rather than its last line, so a missing call, a repeated call and
        // a call on the wrong channel all fail.
        EXPECT_EQ(r.log, std::vector<std::string>{c.expected});
    }
}

// An aggregate, so push_back({a}) sets the answer and leaves calls at 0.
struct Answer {
    bool value;
    int calls = 0;
    bool Reply(std::string_view) {
        ++calls;
        return value;
    }
};

TEST_F(EventManagerTest, CallbackReturnsLastHandlersResultAfterCallingEveryHandler) {
    struct Case {
        std::vector<bool> answers;
        bool expected;
    };
    // With true then false the result is false, which rules out "any handler said yes"; with false
    // then true it is true, which rules out "all of them did". No handlers at all gives false.
    const std::vector<Case> cases = {
        {{}, false},           {{true}, true}, {{true, false}, false},
        {{false, true}, true}, {{true, true, false}, false},
    };
    for (const Case& c : cases) {
        std::vector<Answer> handlers;
        // The vector is filled completely before any address is taken. Subscribing inside this
        // loop would leave the channel with dangling pointers once the vector grew and moved its
        // elements.
        for (bool a : c.answers) handlers.push_back({a});
        for (Answer& h : handlers) EventManager::EventCallbackByName.Subscribe({&h, &Answer::Reply});

        EXPECT_EQ(EventManager::OnEventCallbackByName("Ask"), c.expected) << c.answers.size() << " handlers";
        for (const Answer& h : handlers) EXPECT_EQ(h.calls, 1);

        // The handlers die at the end of this iteration and the next case counts on an empty
        // channel, so they are removed here rather than in TearDown.
        for (Answer& h : handlers) EventManager::EventCallbackByName.Unsubscribe({&h, &Answer::Reply});
    }
}

// Logs its name into a shared order log.
struct Named {
    std::string name;
    // Not owned. Several receivers append to the same list, which is what makes the order between
    // them visible.
    std::vector<std::string>* order;
    void Hear(std::string_view) { order->push_back(name); }
    // Same signature as Hear, so a handler for it differs from one for Hear on the same object in
    // the operation alone.
    void Other(std::string_view) { order->push_back(name + "/other"); }
};

TEST_F(EventManagerTest, DuplicatesAreCalledPerSubscriptionAndUnsubscribeRemovesTheLatest) {
    auto& channel = EventManager::EventTriggerByName;
    std::vector<std::string> order;
    Named a{"A", &order};
    Named b{"B", &order};
    Subscribe(channel, {&a, &Named::Hear});
    Subscribe(channel, {&b, &Named::Hear});
    Subscribe(channel, {&a, &Named::Hear});

    EventManager::OnEventTriggerByName("x");
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "A"}));

    // Removing the earliest occurrence instead would give B, A.
    channel.Unsubscribe({&a, &Named::Hear});
    order.clear();
    EventManager::OnEventTriggerByName("x");
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));

    // The channel holds A, B at this point. The first call removes A, the second finds no match
    // and must leave B in place.
    channel.Unsubscribe({&a, &Named::Hear});
    channel.Unsubscribe({&a, &Named::Hear});  // no longer there: silent
    EXPECT_EQ(channel.Count(), 1u);
    order.clear();
    EventManager::OnEventTriggerByName("x");
    EXPECT_EQ(order, (std::vector<std::string>{"B"}));
}

struct Base {
    int baseCalls = 0;
    virtual ~Base() = default;
    virtual void Hear(std::string_view) { ++baseCalls; }
    void Note(std::string_view) { ++baseCalls; }
};
// The virtual destructor and the int give this base a size of its own, which is what pushes Base
// away from the start of Derived.
struct Padding {
    virtual ~Padding() = default;
    int pad = 0;
};
// Base sits at a non-zero offset, so the object pointer must be adjusted consistently.
struct Derived : Padding, Base {
    int derivedCalls = 0;
    void Hear(std::string_view) override { ++derivedCalls; }
    // Pairs a Derived pointer with an operation of Base. The two pointer types hold different
    // addresses for the same object, so the handler has to settle on one of them before it can be
    // compared.
    void Subscribe() { EventManager::EventTriggerByName.Subscribe({this, &Base::Hear}); }
};

// A free function has no receiver to keep state in, so its count is global and is reset before
// use.
int g_freeCalls = 0;
void FreeHandler(std::string_view) { ++g_freeCalls; }
void OtherFreeHandler(std::string_view) {}

TEST_F(EventManagerTest, HandlerIdentityIsObjectAndOperation) {
    auto& channel = EventManager::EventTriggerByName;
    using Handler = EventHandler<void(std::string_view)>;
    std::vector<std::string> order;
    Named a{"A", &order};
    Named b{"B", &order};
    int keyedCalls = 0;

    // Each row: what is subscribed, handlers that must not remove it, and a freshly built one that does.
    struct Case {
        const char* what;
        Handler subscribed;
        std::vector<Handler> different;
        Handler same;
    };
    // For a member function, identity is the object plus the operation. For a keyed callable it is
    // the key: the last row removes the counting lambda with an empty lambda of another type that
    // has the same key. The same address paired with a member function is still a different
    // handler.
    const std::vector<Case> cases = {
        {"member", {&a, &Named::Hear}, {{&b, &Named::Hear}, {&a, &Named::Other}}, {&a, &Named::Hear}},
        {"free function", FreeHandler, {OtherFreeHandler}, FreeHandler},
        {"keyed callable",
         {&a, [&keyedCalls](std::string_view) { ++keyedCalls; }},
         {{&b, [&keyedCalls](std::string_view) { ++keyedCalls; }}, {&a, &Named::Hear}},
         {&a, [](std::string_view) {}}},
    };
    for (const Case& c : cases) {
        Subscribe(channel, c.subscribed);
        for (const Handler& d : c.different) {
            // Tests the comparison and the removal separately, since Unsubscribe has to act on the
            // same notion of equality that == reports.
            EXPECT_FALSE(d == c.subscribed) << c.what;
            channel.Unsubscribe(d);
            EXPECT_EQ(channel.Count(), 1u) << c.what;
        }
        EXPECT_TRUE(c.same == c.subscribed) << c.what;
        channel.Unsubscribe(c.same);
        EXPECT_EQ(channel.Count(), 0u) << c.what;
    }

    // The same object seen through the derived class and through its base is one receiver.
    Derived d;
    // Subscribed from inside Derived and removed further down through a Base pointer, so the two
    // handlers are built from different pointer types.
    d.Subscribe();
    EventManager::OnEventTriggerByName("x");
    EXPECT_EQ(d.derivedCalls, 1);  // virtual dispatch still applies
    EXPECT_EQ(d.baseCalls, 0);
    channel.Unsubscribe({static_cast<Base*>(&d), &Base::Hear});
    EXPECT_EQ(channel.Count(), 0u);

    // A base operation converted to a member pointer of the derived class is still that operation
    // on that object, virtual or not, in either order of subscribing and unsubscribing.
    using DerivedOp = void (Derived::*)(std::string_view);
    // The language converts a pointer to a base member into one for the derived class. The
    // converted pointer may carry an offset to the base part, so its raw bytes need not match
    // those of the unconverted one.
    const DerivedOp convertedHear = &Base::Hear;
    const DerivedOp convertedNote = &Base::Note;
    const std::vector<std::pair<Handler, Handler>> spellings = {
        {{&d, convertedHear}, {&d, &Base::Hear}},
        {{&d, &Base::Hear}, {&d, convertedHear}},
        {{&d, convertedNote}, {static_cast<Base*>(&d), &Base::Note}},
        {{static_cast<Base*>(&d), &Base::Note}, {&d, convertedNote}},
    };
    for (const auto& [subscribed, same] : spellings) {
        EXPECT_TRUE(subscribed == same);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments. The check itself guards against the opposite mistake, where two
        // different operations on one object compare equal.
        EXPECT_FALSE((Handler{&d, convertedHear} == Handler{&d, convertedNote}));
        Subscribe(channel, subscribed);
        channel.Unsubscribe(same);
        EXPECT_EQ(channel.Count(), 0u);
    }

    Subscribe(channel, FreeHandler);
    g_freeCalls = 0;
    EventManager::OnEventTriggerByName("x");
    EXPECT_EQ(g_freeCalls, 1);
}

TEST_F(EventManagerTest, ConstAndNoexceptOperationsBind) {
    struct Receiver {
        // Mutable, so the const operation can count its calls on an object that is itself const.
        mutable int calls = 0;
        void Quiet(std::string_view, std::int32_t) const noexcept { ++calls; }
    };
    const Receiver receiver;
    Subscribe(EventManager::EventTriggerByNameAndInt, {&receiver, &Receiver::Quiet});
    EventManager::OnEventTriggerByNameAndInt("x", 1);
    EXPECT_EQ(receiver.calls, 1);
}

TEST_F(EventManagerTest, ChangesDuringARaiseApplyFromTheNextRaise) {
    auto& channel = EventManager::EventTriggerByName;
    std::vector<std::string> order;
    Named victim{"Victim", &order};
    Named late{"Late", &order};

    // On its first call it removes a handler that has not run yet, adds a new one and removes
    // itself, so one raise covers the three kinds of change.
    struct Meddler {
        Named* victim;
        Named* late;
        std::vector<std::string>* order;
        bool done = false;
        void Hear(std::string_view) {
            order->push_back("Meddler");
            // Keeps a further call from repeating the changes, so a failure shows up as an extra
            // "Meddler" in the order instead of more edits to the list.
            if (done) return;
            done = true;
            EventManager::EventTriggerByName.Unsubscribe({victim, &Named::Hear});
            EventManager::EventTriggerByName.Subscribe({late, &Named::Hear});
            EventManager::EventTriggerByName.Unsubscribe({this, &Meddler::Hear});  // itself, mid-call
        }
    } meddler{&victim, &late, &order};

    Subscribe(channel, {&meddler, &Meddler::Hear});
    Subscribe(channel, {&victim, &Named::Hear});
    // Only the meddler subscribes this handler, so the fixture has to be told about it separately.
    Track(channel, {&late, &Named::Hear});

    // The raise walks the list it started with: Meddler, Victim. By the time Meddler returns the
    // channel holds only Late, yet Victim is still called and Late is not. The second raise sees
    // the new list.
    EventManager::OnEventTriggerByName("x");
    EXPECT_EQ(order, (std::vector<std::string>{"Meddler", "Victim"}));
    // Lists replaced during the raise are freed once it returns.
    EXPECT_EQ(detail::PendingRetiredEventLists(), 0u);

    order.clear();
    EventManager::OnEventTriggerByName("x");
    EXPECT_EQ(order, (std::vector<std::string>{"Late"}));
}

TEST_F(EventManagerTest, NestedRaiseCompletesBeforeTheOuterOneContinues) {
    std::vector<std::string> order;
    Named first{"Outer1", &order};
    Named second{"Outer2", &order};
    int key = 0;
    // The middle handler raises on another channel. Calls are made directly and not queued, so
    // "Inner" lands between the two outer names. The key supplies identity only, and can serve on
    // both channels because each keeps its own list.
    Subscribe(EventManager::EventTriggerByName, {&first, &Named::Hear});
    Subscribe(EventManager::EventTriggerByName,
              {&key, [](std::string_view) { EventManager::OnEventTriggerByNameAndInt("inner", 1); }});
    Subscribe(EventManager::EventTriggerByName, {&second, &Named::Hear});
    Subscribe(EventManager::EventTriggerByNameAndInt,
              {&key, [&order](std::string_view, std::int32_t) { order.push_back("Inner"); }});

    EventManager::OnEventTriggerByName("outer");
    EXPECT_EQ(order, (std::vector<std::string>{"Outer1", "Inner", "Outer2"}));
}

TEST_F(EventManagerTest, ThrowingHandlerEndsTheRaiseAndPropagates) {
    auto& channel = EventManager::EventTriggerByName;
    std::vector<std::string> order;
    Named before{"Before", &order};
    Named after{"After", &order};
    int key = 0;
    // Throws for one name only, and the last raise uses that same name, so its success shows that
    // the thrower is really gone.
    auto boom = [](std::string_view name) {
        if (name == "boom") throw std::runtime_error("boom");
    };
    const EventHandler<void(std::string_view)> thrower{&key, boom};
    Subscribe(channel, {&before, &Named::Hear});
    Subscribe(channel, thrower);
    Subscribe(channel, {&after, &Named::Hear});

    EXPECT_THROW(EventManager::OnEventTriggerByName("boom"), std::runtime_error);
    EXPECT_EQ(order, (std::vector<std::string>{"Before"}));

    // The bus is intact afterwards, and the aborted raise did not leave reclamation blocked.
    channel.Unsubscribe(thrower);
    // Unsubscribing replaced the list. Had the aborted raise still counted as running, the old
    // list would be waiting here.
    EXPECT_EQ(detail::PendingRetiredEventLists(), 0u);
    order.clear();
    EventManager::OnEventTriggerByName("boom");
    EXPECT_EQ(order, (std::vector<std::string>{"Before", "After"}));
}

TEST_F(EventManagerTest, RaiseAllocatesNothing) {
    using E = EventManager;
    constexpr int kHandlersPerChannel = 8;
    int calls = 0;
    int keys[kHandlersPerChannel] = {};
    for (int& key : keys) {
        // A generic lambda fits the twelve channels without a result. The callback channel needs a
        // bool, hence the separate one below. Both capture a single pointer.
        auto count = [c = &calls](auto&&...) { ++*c; };
        auto answer = [c = &calls](std::string_view) {
            ++*c;
            return true;
        };
        Subscribe(E::EventCallbackByName, {&key, answer});
        Subscribe(E::EventTriggerByNameAndVector3, {&key, count});
        Subscribe(E::EventTrigger, {&key, count});
        Subscribe(E::EventTriggerByName, {&key, count});
        Subscribe(E::EventTriggerByNameAndName, {&key, count});
        Subscribe(E::EventTriggerByNameAndInt, {&key, count});
        Subscribe(E::EventTriggerByNameAndFloat, {&key, count});
        Subscribe(E::EventTriggerByNameVector3AndInt, {&key, count});
        Subscribe(E::EventTriggerByNameNameAndInt, {&key, count});
        Subscribe(E::EventTriggerByNameBoolAndInt, {&key, count});
        Subscribe(E::EventTriggerByNameAndBool, {&key, count});
        Subscribe(E::EventTriggerByNameIntAndInt, {&key, count});
        Subscribe(E::EventTriggerByNameFloatAndFloat, {&key, count});
    }
    const EventStringAndIntItem item("PhotoCaptured", 3);
    // Turning this name into a std::string anywhere along a raise would have to allocate, and so
    // would be counted.
    const std::string longName(100, 'n');  // far past any small-string buffer

    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        EXPECT_TRUE(E::OnEventCallbackByName(longName));
        E::OnEventTriggerByNameAndVector3(longName, {1, 2, 3});
        E::OnEventTrigger(item);
        E::OnEventTriggerByName(longName);
        E::OnEventTriggerByNameAndName(longName, longName);
        E::OnEventTriggerByNameAndInt(longName, 1);
        E::OnEventTriggerByNameAndFloat(longName, 1.0f);
        E::OnEventTriggerByNameVector3AndInt(longName, {1, 2, 3}, 1);
        E::OnEventTriggerByNameNameAndInt(longName, longName, 1);
        E::OnEventTriggerByNameBoolAndInt(longName, true, 1);
        E::OnEventTriggerByNameAndBool(longName, false);
        E::OnEventTriggerByNameIntAndInt(longName, 1, 2);
        E::OnEventTriggerByNameFloatAndFloat(longName, 1.0f, 2.0f);
        // Read out while the counter is still alive, and compared only after its scope has ended,
        // so the comparison's own work is not counted.
        allocations = counter.Allocations();
    }
    EXPECT_EQ(allocations, 0u);
    // Shows that the handlers really ran: 13 channels with 8 handlers each make 104 calls. Without
    // this, raises that did nothing would pass the allocation check.
    EXPECT_EQ(calls, 13 * kHandlersPerChannel);

    // The counter does see the bus allocate where it should: a subscription copies the list.
    AllocationCounter counter;
    int extra = 0;
    E::EventTriggerByName.Subscribe({&extra, [](std::string_view) {}});
    EXPECT_GE(counter.Allocations(), 1u);
    // Matches through the key, although this lambda is a different type from the one subscribed.
    // It was not tracked by the fixture, so it has to be removed here.
    E::EventTriggerByName.Unsubscribe({&extra, [](std::string_view) {}});
}

// The raising thread does not announce its raises to other threads, so a list another thread
// retires under a running raise must outlive that raise (AddressSanitizer sees it if it does not),
// and be freed afterwards. Whichever thread read the bus first, the same holds.
TEST_F(EventManagerTest, AListRetiredByAnotherThreadDuringARaiseOutlivesIt) {
    auto& channel = EventManager::EventTriggerByName;
    std::vector<std::string> order;
    Named after{"After", &order};
    int key = 0;
    const auto removeAfterElsewhere = [a = &after](std::string_view) {
        // Joining inside the handler guarantees that the removal has finished while this raise is
        // still in the middle of its list.
        std::thread([a] { EventManager::EventTriggerByName.Unsubscribe({a, &Named::Hear}); }).join();
    };
    for (bool raiseFirstElsewhere : {true, false}) {
        // In the first pass another thread reads the channel before this one subscribes; in the
        // second pass there is no such read.
        if (raiseFirstElsewhere) std::thread([&channel] { (void)channel.Count(); }).join();
        order.clear();
        Subscribe(channel, {&key, removeAfterElsewhere});
        Subscribe(channel, {&after, &Named::Hear});
        EventManager::OnEventTriggerByName("x");
        // The raise began with the remover and After. After is dropped from the channel during the
        // first call but is still reached through the old list, and the count of 1 that follows is
        // the remover alone.
        EXPECT_EQ(order, std::vector<std::string>{"After"}) << "still called from the list it read";
        EXPECT_EQ(channel.Count(), 1u);
        EXPECT_EQ(detail::PendingRetiredEventLists(), 0u);
        // Empties the channel for the next pass, where a leftover remover would make the count 2.
        channel.Unsubscribe({&key, removeAfterElsewhere});
    }
}

TEST_F(EventManagerTest, ConcurrentSubscriptionsLoseNoUpdateWhileRaising) {
    auto& channel = EventManager::EventTriggerByName;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 150;
    // Each char serves only as a distinct address, giving 4 x 150 = 600 different handlers. The
    // vectors are never resized, so the addresses stay the same between subscribing and
    // unsubscribing.
    std::vector<std::vector<char>> keys(kThreads, std::vector<char>(kPerThread));
    std::atomic<long> calls{0};
    std::atomic<bool> stop{false};

    // Called once to subscribe and again to unsubscribe. The two handlers compare equal because
    // they are built on the same key.
    auto handler = [&calls](char& key) {
        return EventHandler<void(std::string_view)>{
            &key, [c = &calls](std::string_view) { c->fetch_add(1, std::memory_order_relaxed); }};
    };
    auto runThreads = [&](bool subscribe) {
        // Reset before the raiser starts, since the previous run left it true and the raiser would
        // quit at once.
        stop = false;
        std::thread raiser([&] {
            while (!stop) EventManager::OnEventTriggerByName("tick");
        });
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t) {
            workers.emplace_back([&, t] {
                for (char& key : keys[t]) {
                    if (subscribe) {
                        channel.Subscribe(handler(key));
                    } else {
                        channel.Unsubscribe(handler(key));
                    }
                }
            });
        }
        // The workers finish before the raiser is told to stop, so raising can go on for as long
        // as the list is changing.
        for (auto& w : workers) w.join();
        stop = true;
        raiser.join();
    };

    runThreads(true);
    // Each change copies the list, so two threads starting from the same copy could lose one of
    // the subscriptions. Fewer than 600 would reveal that.
    EXPECT_EQ(channel.Count(), static_cast<std::size_t>(kThreads * kPerThread));
    // The raiser made an unpredictable number of calls. Starting again from zero with no other
    // thread running, one raise must give exactly 600.
    calls = 0;
    EventManager::OnEventTriggerByName("tick");
    EXPECT_EQ(calls.load(), kThreads * kPerThread);

    runThreads(false);
    EXPECT_EQ(channel.Count(), 0u);
    // Anything retired while the raiser was mid-raise goes at the next operation that ends at zero.
    EventManager::OnEventTriggerByName("tick");
}

}  // namespace
}  // namespace kep
