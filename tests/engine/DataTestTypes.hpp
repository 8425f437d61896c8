#pragma once
// Small registered types for the data-layer tests, and a temporary content folder to write into.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Asset.hpp"
#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "engine/PrefabRef.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "engine/Vec.hpp"

namespace kep::datatest {

enum class Mood { Calm, Alert, Panic };

struct PatrolPoint {
    Vec2 position;
    float wait = 0.0f;
    Ref<SceneObject> marker;
    static void Reflect(TypeBuilder<PatrolPoint>& t);
};

struct BrainState {
    std::string name;
    std::vector<PatrolPoint> points;
    static void Reflect(TypeBuilder<BrainState>& t);
};

class TestItem : public Asset {
  public:
    std::string itemName;
    int weight = 1;
    std::shared_ptr<const TestItem> upgrade;
    static void Reflect(TypeBuilder<TestItem>& t);
};

class TestBundle : public Asset {
  public:
    std::vector<std::shared_ptr<const TestItem>> items;
    PrefabRef dropPrefab;
    static void Reflect(TypeBuilder<TestBundle>& t);
};

// A base with fields and an operation, inherited by Eye through Base<Sensor>().
class Sensor : public Behaviour {
  public:
    float radius = 1.0f;
    LayerMask mask;
    int pings = 0;
    void Ping() { ++pings; }
    static void Reflect(TypeBuilder<Sensor>& t);
};

class Eye : public Sensor {
  public:
    float angle = 45.0f;
    Color tint = Color::White();
    static void Reflect(TypeBuilder<Eye>& t);
};

// One field of every kind, and operations of every argument kind.
class Recorder : public Behaviour {
  public:
    bool flag = false;
    int count = 0;
    float speed = 1.0f;
    double precise = 0.0;
    std::string label = "default";
    Mood mood = Mood::Calm;
    Vec2 v2;
    Vec3 v3;
    Color color;
    LayerMask mask;
    std::vector<int> numbers;
    std::vector<bool> switches;
    std::optional<float> limit;
    std::map<std::string, int> scores;
    Ref<SceneObject> target;
    Ref<Transform> targetTransform;
    Ref<Sensor> sensor;
    Ref<Component> any;
    std::vector<Ref<SceneObject>> targets;
    std::vector<BrainState> states;
    Hook onFire;
    std::shared_ptr<const TestItem> item;
    PrefabRef drop;

    // Run-time state: not registered, so not copied.
    std::vector<std::string> calls;
    std::string labelAtAwake;
    bool targetSetAtAwake = false;
    static inline int awakes = 0;

    void Reset() { calls.push_back("Reset"); }
    // Runs onFire: a hook entry calling it on the same object would run itself again.
    void Trigger() {
        calls.push_back("Trigger");
        onFire.Invoke();
    }
    void SetFlag(bool value) { calls.push_back("SetFlag(" + std::string(value ? "true" : "false") + ")"); }
    void SetCount(int value) { calls.push_back("SetCount(" + std::to_string(value) + ")"); }
    void SetSpeed(float value) { calls.push_back("SetSpeed(" + std::to_string(value) + ")"); }
    void Say(const std::string& text) { calls.push_back("Say(" + text + ")"); }
    int Total() const { return count; }

    void Awake() override {
        ++awakes;
        labelAtAwake = label;
        targetSetAtAwake = static_cast<bool>(target);
    }
    static void Reflect(TypeBuilder<Recorder>& t);
};

// Not registered: Instantiate leaves it out.
class Unlisted : public Behaviour {};

void RegisterDataTestTypes();

// A fresh folder under the system temp folder, removed at the end.
class TempContent {
  public:
    TempContent();
    ~TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    [[nodiscard]] const std::filesystem::path& Dir() const { return _dir; }
    // Writes `text` to Dir()/relative, making folders.
    void Write(const std::string& relative, const std::string& text) const;
    [[nodiscard]] std::string Display(const std::string& relative) const {
        return (_dir / relative).generic_string();
    }

  private:
    std::filesystem::path _dir;
};

}  // namespace kep::datatest
