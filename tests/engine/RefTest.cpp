// Handles: reading an empty or stale one is fine; dereferencing it is a programmer error that the
// project's assert handler hears about, naming the handle's type.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Assert.hpp"
#include "engine/Runtime.hpp"

namespace kep {
namespace {

class Lamp : public Behaviour {
public:
    int brightness = 3;
};

struct Fired : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class RefTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef NDEBUG
        GTEST_SKIP() << "the check is for debug builds";
#endif
        _previous = SetAssertHandler([](const AssertFailure& f) { throw Fired(f.message); });
    }
    void TearDown() override { SetAssertHandler(_previous); }

    // The message the handler was given, or empty when nothing fired.
    template <class F>
    static std::string FailureOf(F&& use) {
        try {
            use();
        } catch (const Fired& e) {
            return e.what();
        }
        return {};
    }

    Runtime rt;
    AssertHandler _previous = nullptr;
};

TEST_F(RefTest, DereferencingAnEmptyOrStaleHandleFailsNamingItsType) {
    SceneObject& o = rt.CreateObject("Lamp");
    Ref<Lamp> live(o.AddComponent<Lamp>());
    Ref<Lamp> stale = live;
    Ref<Lamp> empty;
    EXPECT_EQ(FailureOf([&] { EXPECT_EQ(live->brightness, 3); }), "");
    EXPECT_EQ(FailureOf([&] { EXPECT_EQ((*live).brightness, 3); }), "");
    rt.DestroyImmediate(o);

    for (Ref<Lamp>* ref : {&empty, &stale}) {
        EXPECT_FALSE(*ref);
        EXPECT_EQ(ref->Get(), nullptr) << "reading is not an error";
        const std::string arrow = FailureOf([&] { (void)(*ref)->brightness; });
        EXPECT_EQ(arrow.rfind("dereferenced an empty or stale Ref<kep::", 0), 0u) << arrow;
        EXPECT_NE(arrow.find("Lamp>"), std::string::npos) << arrow;
        EXPECT_NE(FailureOf([&] { (void)(**ref).brightness; }).find("Lamp>"), std::string::npos);
    }
}

}  // namespace
}  // namespace kep
