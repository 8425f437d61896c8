/*
 * Builds small scenes in a few calls and turns contact callbacks into text lines that a test can
 * compare. Object makes a scene object, Box, Circle and Body hang components on it, and Record
 * attaches a recorder that points at the fixture's journal. Step raises the journal's step number
 * before it ticks the runtime, so the lines written during a tick carry that tick's number. Tests
 * read the lines back whole, by receiver, or with the number cut off.
 */
#pragma once
// A runtime with a physics world, ticked one fixed step per frame, and a recorder behaviour that
// writes every contact callback into one journal shared by all recorders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep::test {

struct Journal {
    int step = 0;
    // "<step> <receiver> <callback> <other>"
    std::vector<std::string> lines;

    // The receiver is the second word of a line: in "3 Mover CollisionEnter Wall" the spaces sit
    // at 1 and 7, so the five characters from index 2 are compared. A receiver name must hold no
    // space, or only its first word would be compared.
    [[nodiscard]] std::vector<std::string> For(const std::string& receiver) const {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            const auto first = line.find(' ');
            const auto second = line.find(' ', first + 1);
            if (line.substr(first + 1, second - first - 1) == receiver) out.push_back(line);
        }
        return out;
    }
};

class ContactRecorder : public Behaviour {
  public:
    // Not owned, and read without a null check by Note, so it must be set before the first
    // callback. Record does this right after adding the component.
    Journal* journal = nullptr;

    void OnTriggerEnter2D(Collider2D& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay2D(Collider2D& other) override { Note("TriggerStay", other); }
    void OnTriggerExit2D(Collider2D& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter2D(Collider2D& other) override { Note("CollisionEnter", other); }
    void OnCollisionExit2D(Collider2D& other) override { Note("CollisionExit", other); }

  private:
    void Note(const char* what, Collider2D& other) {
        journal->lines.push_back(std::to_string(journal->step) + " " + Name() + " " + what + " " +
                                 other.GetObject().Name());
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 0.02f;

    Runtime rt;
    // Must stay below rt: members are initialised in declaration order, and Of needs a constructed
    // runtime.
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    Journal journal;

    // One frame, one fixed step; callbacks during it see the new step number.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++journal.step;
            rt.Tick(kDt);
        }
    }

    SceneObject& Object(const std::string& name, Vec2 position, int layer = 0,
                        SceneObject* parent = nullptr) {
        SceneObject& o = rt.CreateObject(name, parent);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(position);
        return o;
    }
    BoxCollider2D& Box(SceneObject& o, Vec2 size, bool trigger = false) {
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = size;
        box.isTrigger = trigger;
        // The fields are written after the component was added, so Refresh applies them now and
        // queries can find the shape before a step has run.
        box.Refresh();
        return box;
    }
    CircleCollider2D& Circle(SceneObject& o, float radius, bool trigger = false) {
        auto& circle = o.AddComponent<CircleCollider2D>();
        circle.radius = radius;
        circle.isTrigger = trigger;
        circle.Refresh();
        return circle;
    }
    Rigidbody2D& Body(SceneObject& o, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        auto& rb = o.AddComponent<Rigidbody2D>();
        rb.SetBodyType(type);
        return rb;
    }
    ContactRecorder& Record(SceneObject& o) {
        auto& r = o.AddComponent<ContactRecorder>();
        r.journal = &journal;
        return r;
    }
    // A journal line without its step number.
    [[nodiscard]] static std::string Tail(const std::string& line) { return line.substr(line.find(' ') + 1); }
    // Must keep the same word order and single spaces as Note, or comparisons with journal lines
    // fail.
    [[nodiscard]] std::string Line(int step, const std::string& receiver, const std::string& what,
                                   const std::string& other) const {
        return std::to_string(step) + " " + receiver + " " + what + " " + other;
    }
};

}  // namespace kep::test
