/*
 * Takes a photo when a press in the zone passes a chain of checks: uses left, someone inside, spot
 * not yet photographed and, if required, a camera in the main inventory. A failed check ends the
 * press before the camera is used or the spot marked, with an error prompt unless the zone is just
 * empty. After that the order is camera, photo record, CameraAction, zone activation.
 */
#include "game/flow/CameraActivatedZone.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/GameEvent.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterInventory.hpp"
#include "game/core/EventNames.hpp"
#include "game/flow/PhotoClickManager.hpp"
#include "inventory/Inventory.hpp"

namespace kep {

// Spots with an empty SpotID and the same object name share one photo record, and renaming such an
// object gives it a new one.
std::string CameraActivatedZone::EffectiveSpotID() const {
    return SpotID.empty() ? GetObject().Name() : SpotID;
}

void CameraActivatedZone::TriggerButtonAction() {
    if (!CheckNumberOfUses()) {
        PromptError();
        return;
    }
    SceneObject* colliding = _collidingObject.Get();
    if (!colliding) return;
    PhotoClickManager* photos = PhotoClickManager::Instance();
    // Without a photo manager this check is skipped and nothing is marked later, so only the
    // number of uses limits the photos.
    if (!AllowRepeatPhotos && photos && photos->WasPhotographed(EffectiveSpotID())) {
        PromptError();
        return;
    }
    if (RequiresCamera) {
        Character* character = CharacterOf(*colliding);
        CharacterInventory* ability = character ? character->FindAbility<CharacterInventory>() : nullptr;
        // The inventory is found by name and player ID, both taken from the character's inventory
        // ability. A missing character, ability or inventory ends in a null main and one refusal.
        Inventory* main = ability ? Inventory::Find(GetRuntime(), ability->MainInventoryName, ability->PlayerID()) : nullptr;
        if (!main) {
            PromptError();
            return;
        }
        // Replaced on each attempt that gets this far, so KeyList can be empty after a refusal.
        _keyList = main->InventoryContains(CameraID);
        if (_keyList.empty()) {
            PromptError();
            return;
        }
        main->UseItem(CameraID);
    }
    // Marked before CameraAction runs, so a hook that presses this zone again already finds the
    // spot taken.
    if (!AllowRepeatPhotos && photos) photos->MarkPhotographed(EffectiveSpotID());
    TriggerCameraAction();
    // Once: a one-use spot must not switch itself off before the photo has been counted.
    ActivateZone();
}

void CameraActivatedZone::TriggerCameraAction() {
    if (!CameraAction.Empty()) CameraAction.Invoke();
}

void CameraActivatedZone::AnnouncePhoto() {
    GameEvent::Trigger(EventNames::PhotoCaptured);
}

void CameraActivatedZone::Reflect(TypeBuilder<CameraActivatedZone>& t) {
    t.Base<ButtonActivatedZone>();
    t.Field("RequiresCamera", &CameraActivatedZone::RequiresCamera);
    t.Field("CameraID", &CameraActivatedZone::CameraID);
    t.Field("CameraAction", &CameraActivatedZone::CameraAction);
    t.Field("OnZoneEntered", &CameraActivatedZone::OnZoneEntered);
    t.Field("OnZoneExit", &CameraActivatedZone::OnZoneExit);
    t.Field("SpotID", &CameraActivatedZone::SpotID);
    t.Field("AllowRepeatPhotos", &CameraActivatedZone::AllowRepeatPhotos);
    t.Operation("TriggerCameraAction", &CameraActivatedZone::TriggerCameraAction);
    t.Operation("AnnouncePhoto", &CameraActivatedZone::AnnouncePhoto);
}

}  // namespace kep
