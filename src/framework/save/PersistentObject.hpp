#pragma once
// The stock persistent component: saves its object's position, local rotation, local scale, active
// state and the enabled state of each behaviour and of each renderer (a behaviour whose type name
// ends in "Renderer"), each part under its own switch, as one compact JSON text:
//     {"position":{"x":1,"y":2,"z":0},"localRotation":90,"localScale":{"x":1,"y":1,"z":1},"active":true,
//      "behaviours":[{"type":"Door","enabled":true}],"renderers":[{"type":"SpriteRenderer","enabled":false}]}
// Loading applies the parts that are both in the text and switched on; components are matched by
// type name and their order among those of that type, and ones not found are skipped. A text that
// does not parse is reported with a warning and changes nothing.
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Vec.hpp"
#include "framework/save/IPersistent.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class PersistentObject : public Behaviour, public IPersistent {
  public:
    static void Reflect(TypeBuilder<PersistentObject>& t);

    // Empty: the identifier is derived from the scene name and the object's path (DerivedGuid).
    std::string UniqueID;
    bool SavePosition = true;
    bool SaveLocalRotation = true;
    bool SaveLocalScale = true;
    bool SaveActiveState = true;
    // The enabled switch of each behaviour on the object (renderers excepted).
    bool SaveActiveAndEnabledStates = true;
    bool SaveRenderersEnabledStates = true;

    [[nodiscard]] std::string GetGuid() const override;
    [[nodiscard]] std::string OnSave() override;
    void OnLoad(const std::string& data) override;
    [[nodiscard]] bool ShouldBeSaved() const override { return true; }

    // Gives the component a fresh random identifier.
    virtual void GenerateGuid();
    // "<scene name>:<object path>".
    [[nodiscard]] std::string DerivedGuid() const;
    // 32 random hexadecimal digits.
    [[nodiscard]] static std::string NewGuid();

    struct ComponentState {
        std::string type;
        bool enabled = true;
        template <class V>
        void Visit(V& v) {
            v("type", type);
            v("enabled", enabled);
        }
        friend bool operator==(const ComponentState&, const ComponentState&) = default;
    };
    // The saved text, part by part; an absent part was switched off when it was saved.
    struct State {
        std::optional<Vec3> position;
        std::optional<float> localRotation;
        std::optional<Vec3> localScale;
        std::optional<bool> active;
        std::optional<std::vector<ComponentState>> behaviours;
        std::optional<std::vector<ComponentState>> renderers;
    };
    [[nodiscard]] static std::string FormatState(const State& state);
    static bool ParseState(const std::string& text, State& out, std::string& error);

    [[nodiscard]] State CaptureState() const;
    void ApplyState(const State& state);
};

}  // namespace kep
