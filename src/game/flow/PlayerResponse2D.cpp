/*
 * Counts player contacts in a base class and leaves the look to its subclasses. Trigger and
 * collision callbacks lead to Touch(), which calls the virtual Apply() only when the count leaves
 * 0 or returns to it; each subclass then swaps a sorting layer or a material. HighLightObject()
 * calls Apply() directly, past both the count and usedAlready.
 */
#include "game/flow/PlayerResponse2D.hpp"

#include <algorithm>

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/Collider2D.hpp"
#include "render/Material.hpp"
#include "render/SortingGroup.hpp"
#include "render/SpriteRenderer.hpp"

namespace kep {

void PlayerResponse2D::Reflect(TypeBuilder<PlayerResponse2D>& t) {
    t.Field("player", &PlayerResponse2D::player);
    t.Field("usedAlready", &PlayerResponse2D::usedAlready);
    t.Operation("HighLightObject", &PlayerResponse2D::HighLightObject);
    t.Operation("DisableUse", &PlayerResponse2D::DisableUse);
}

// Example with two player colliders: enter, enter, exit, exit takes the count through 1, 2, 1, 0,
// and Apply() runs on the first step (true) and the last (false).
void PlayerResponse2D::Touch(Collider2D& other, int step) {
    if (!player.Contains(other.GetObject().Layer())) return;
    const int before = _contacts;
    // Held at 0, so an exit without a counted enter cannot push the count below 0 and hide the
    // next enter.
    _contacts = std::max(0, _contacts + step);
    // Checked after counting, so the count stays right while use is disabled.
    if (usedAlready) return;
    if (before == 0 && _contacts > 0) Apply(true);
    if (before > 0 && _contacts == 0) Apply(false);
}

void SortingGroupOnPlayerResponse2D::Reflect(TypeBuilder<SortingGroupOnPlayerResponse2D>& t) {
    t.Base<PlayerResponse2D>();
    t.Field("defaultLayer", &SortingGroupOnPlayerResponse2D::defaultLayer);
    t.Field("highlightLayer", &SortingGroupOnPlayerResponse2D::highlightLayer);
}

void SortingGroupOnPlayerResponse2D::Apply(bool highlight) {
    if (SortingGroup* group = GetObject().GetComponent<SortingGroup>())
        group->SetSortingLayerName(highlight ? highlightLayer : defaultLayer);
}

void SortingRendererOnPlayerResponse2D::Reflect(TypeBuilder<SortingRendererOnPlayerResponse2D>& t) {
    t.Base<PlayerResponse2D>();
    t.Field("defaultLayer", &SortingRendererOnPlayerResponse2D::defaultLayer);
    t.Field("highlightLayer", &SortingRendererOnPlayerResponse2D::highlightLayer);
}

void SortingRendererOnPlayerResponse2D::Apply(bool highlight) {
    if (SpriteRenderer* sprite = GetObject().GetComponent<SpriteRenderer>())
        sprite->SetSortingLayerName(highlight ? highlightLayer : defaultLayer);
}

void HighlightOnPlayerResponse2D::Reflect(TypeBuilder<HighlightOnPlayerResponse2D>& t) {
    t.Base<PlayerResponse2D>();
    t.Field("defaultMaterial", &HighlightOnPlayerResponse2D::defaultMaterial);
    t.Field("highlightMaterial", &HighlightOnPlayerResponse2D::highlightMaterial);
    t.Field("OnHighLight", &HighlightOnPlayerResponse2D::OnHighLight);
    t.Field("OnSetDefault", &HighlightOnPlayerResponse2D::OnSetDefault);
}

// The hook runs even when no sprite renderer is found.
void HighlightOnPlayerResponse2D::Apply(bool highlight) {
    SpriteRenderer* sprite = GetObject().GetComponent<SpriteRenderer>();
    if (!sprite) sprite = GetObject().GetComponentInChildren<SpriteRenderer>();
    if (sprite) sprite->SetSharedMaterial(highlight ? highlightMaterial : defaultMaterial);
    (highlight ? OnHighLight : OnSetDefault).Invoke();
}

}  // namespace kep
