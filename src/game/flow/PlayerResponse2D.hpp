#pragma once
// Objects that change their look while the player touches them: a trigger or collision contact
// that begins with an object on the `player` layers applies the highlight look, its end the default
// look. After DisableUse() contacts change nothing and the look stays as it is. Each counts the
// player's colliders in contact, so a player with two colliders does not flicker the look.
#include <memory>
#include <string>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Material;
class SortingGroup;
class SpriteRenderer;

class PlayerResponse2D : public Behaviour {
  public:
    static void Reflect(TypeBuilder<PlayerResponse2D>& t);

    LayerMask player;
    bool usedAlready = false;

    // The highlight look when `state`, else the default one.
    void HighLightObject(bool state) { Apply(state); }
    void DisableUse() { usedAlready = true; }

    void OnTriggerEnter2D(Collider2D& other) override { Touch(other, +1); }
    void OnTriggerExit2D(Collider2D& other) override { Touch(other, -1); }
    void OnCollisionEnter2D(Collider2D& other) override { Touch(other, +1); }
    void OnCollisionExit2D(Collider2D& other) override { Touch(other, -1); }

  protected:
    virtual void Apply(bool highlight) = 0;

  private:
    void Touch(Collider2D& other, int step);
    int _contacts = 0;
};

// Switches the sorting layer of the sorting group on its object.
class SortingGroupOnPlayerResponse2D : public PlayerResponse2D {
  public:
    static void Reflect(TypeBuilder<SortingGroupOnPlayerResponse2D>& t);
    std::string defaultLayer = "Foreground";
    std::string highlightLayer = "Unlit";

  protected:
    void Apply(bool highlight) override;
};

// Switches the sorting layer of the sprite renderer on its object.
class SortingRendererOnPlayerResponse2D : public PlayerResponse2D {
  public:
    static void Reflect(TypeBuilder<SortingRendererOnPlayerResponse2D>& t);
    std::string defaultLayer = "Foreground";
    std::string highlightLayer = "Unlit";

  protected:
    void Apply(bool highlight) override;
};

// Switches the shared material of its sprite renderer (on its object, else the first in its
// children), then runs OnHighLight or OnSetDefault.
class HighlightOnPlayerResponse2D : public PlayerResponse2D {
  public:
    static void Reflect(TypeBuilder<HighlightOnPlayerResponse2D>& t);
    std::shared_ptr<const Material> defaultMaterial;
    std::shared_ptr<const Material> highlightMaterial;
    Hook OnHighLight;
    Hook OnSetDefault;

  protected:
    void Apply(bool highlight) override;
};

}  // namespace kep
