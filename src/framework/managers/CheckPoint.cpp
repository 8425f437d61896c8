/*
 * Makes a checkpoint the level's current one when a player character enters it, and registers the
 * fields of both checkpoints and points of entry.
 */
#include "framework/managers/CheckPoint.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/managers/PointOfEntry.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

void CheckPoint::Reflect(TypeBuilder<CheckPoint>& t) {
    t.Field("CheckPointOrder", &CheckPoint::CheckPointOrder);
    t.Field("FacingDirection", &CheckPoint::FacingDirection);
}

void PointOfEntry::Reflect(TypeBuilder<PointOfEntry>& t) {
    t.Field("Name", &PointOfEntry::Name);
    t.Field("Position", &PointOfEntry::Position);
    t.Field("FacingDirection", &PointOfEntry::FacingDirection);
    t.Field("Checkpoint", &PointOfEntry::Checkpoint);
}

void CheckPoint::OnTriggerEnter2D(Collider2D& other) {
    CharacterEnters(other.GetObject());
}

void CheckPoint::CharacterEnters(SceneObject& object) {
    if (!IsActiveAndEnabled()) return;
    // The collider may belong to a child object, so the character is also looked for among its
    // parents.
    Character* character = object.GetComponentInParent<Character>(true);
    if (!character || character->CharacterType != CharacterTypes::Player) return;
    // The last checkpoint entered wins; CheckPointOrder is not compared here.
    if (LevelManager* level = LevelManager::Current()) level->SetCurrentCheckpoint(this);
}

}  // namespace kep
