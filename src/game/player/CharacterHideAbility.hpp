#pragma once
// Hiding in hide-outs. Standing in a hide-out's interaction area (a trigger on TargetLayerMask; the
// character's solid collider is what stands there, not footstep triggers on its children) permits
// the ability; the interact button then toggles Hide(): in, the character moves to the
// hide-out's hide location, freezes, the blackout overlay and blocking collider switch on and
// isHidden is set; out, it moves to the unhide location and everything is undone. A detected player
// (isDetected, kept by CharacterOnPresenceCompromised) can neither hide nor come out unless
// allowHideOnDetected. "HUDActivated" stops areas from changing the permission until
// "HUDDeactivated".
#include <cstdint>
#include <vector>

#include "engine/Hook.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "framework/GameEvent.hpp"
#include "framework/character/CharacterAbility.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Collider2D;
class CharacterRotation2D;
class HideOut;

class CharacterHideAbility : public CharacterAbility, public GameEventListener {
  public:
    static constexpr const char* kBlackOutName = "BlackOut";

    LayerMask TargetLayerMask;
    // Its object is active only while hidden.
    Ref<Collider2D> _hideOutBlockingCollider;
    bool allowHideOnDetected = false;
    bool isHidden = false;
    bool isDetected = false;
    // Run-time: the hide-out whose area the character stands in.
    Ref<HideOut> _hideOut;
    Hook OnHidden;
    Hook OnUnhide;
    Hook OnDetected;
    Hook OnEscape;
    // Run-time: the full-screen darkening, found by name ("BlackOut") while active.
    Ref<SceneObject> blackout;
    // Off: hide-out areas are not taken into account.
    bool allowInteraction = true;

    // The permission means "stands in a hide-out area": none at first.
    CharacterHideAbility();
    ~CharacterHideAbility() override;
    CharacterHideAbility(const CharacterHideAbility&) = delete;
    CharacterHideAbility& operator=(const CharacterHideAbility&) = delete;

    // Every hide ability in existence, attached or not, in no particular order: enemies look for
    // the player through it rather than through the whole scene (see FindHidingPlayer).
    [[nodiscard]] static const std::vector<CharacterHideAbility*>& Existing();

    // Toggles between hidden and not hidden.
    virtual void Hide();
    // Sets isDetected, then OnDetected (true) or OnEscape (false).
    void Detected(bool status);
    [[nodiscard]] bool IsDetected() const { return isDetected; }
    // The object's layer is in TargetLayerMask and interaction is allowed.
    [[nodiscard]] bool CheckConditions(const SceneObject& object) const;

    void Initialization() override;
    void HandleInput() override;
    void ProcessAbility() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    void OnGameEvent(const GameEvent& gameEvent) override;

    static void Reflect(TypeBuilder<CharacterHideAbility>& t);

  protected:
    void OnAbilityEnable() override;
    void OnAbilityDisable() override;
    // Coming out of a hide-out happens while frozen.
    [[nodiscard]] bool ActsWhileFrozen() const override { return true; }

  private:
    // The character's solid collider on its own object; null when it has none.
    [[nodiscard]] const Collider2D* BodyCollider() const;
    [[nodiscard]] bool BodyTouches(const Collider2D& other) const;
    void MoveTo(const Transform* location);
    void SetRotationFacing(bool on);

    Ref<CharacterRotation2D> _characterRotation2D;
    // Ids of the triggers the body is inside.
    std::vector<std::uint64_t> _bodyContacts;
};

}  // namespace kep
