#pragma once
// For the physics sources only: the collider behind a Box2D fixture, and the fixtures a broad-phase
// query reports.
#include <box2d/b2_fixture.h>
#include <box2d/b2_world_callbacks.h>

#include <vector>

#include "physics/Collider2D.hpp"

namespace kep::detail {

// GetUserData has no const overload in this Box2D.
[[nodiscard]] inline Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

struct FixtureCollector final : b2QueryCallback {
    explicit FixtureCollector(std::vector<b2Fixture*>& into) : found(into) {}
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
    std::vector<b2Fixture*>& found;
};

}  // namespace kep::detail
