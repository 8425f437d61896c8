#pragma once
// A trigger area the player should not linger in. Once a player (an object on the `player` layers)
// has stayed inside for rectrictionDuration seconds, KepGameManager.isPlayerWithinRestrictedArea
// turns true, and it stays true while any area counts the player as having stayed long enough.
//
// Each area counts the colliders of the player inside it, so a player with two colliders, or two
// overlapping areas, do not clear the flag while the player is still inside one that has counted:
// the flag is recomputed from every area. Leaving an area (its count back to 0) restarts its count
// from zero. The player's death, and the area going away (a level change, disabling), clear what
// the area counted, so the flag never stays set behind a player who is not there.
#include <vector>

#include "engine/Component.hpp"
#include "engine/Layers.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class RestrictedAreaChecker : public Behaviour {
  public:
    static void Reflect(TypeBuilder<RestrictedAreaChecker>& t);

    LayerMask player;
    float rectrictionDuration = 5.0f;  // seconds, scaled

    [[nodiscard]] bool PlayerInside() const { return isPlayerInsideRestrictedArea; }
    [[nodiscard]] float Timer() const { return timer; }
    [[nodiscard]] bool Reached() const { return _reached; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

  private:
    [[nodiscard]] bool IsPlayer(const Collider2D& other) const;
    void Clear();
    [[nodiscard]] static bool PlayerDead();
    // The run-wide flag from every enabled area.
    static void Publish();

    bool isPlayerInsideRestrictedArea = false;
    float timer = 0.0f;
    int _occupants = 0;
    bool _reached = false;

    inline static std::vector<RestrictedAreaChecker*> _areas;
};

}  // namespace kep
