/*
 * Runs the ordinary item use but returns false whatever the base reported, so using the camera
 * consumes nothing.
 */
#include "game/flow/CameraItem.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

bool CameraItem::Use(const std::string& playerID) {
    InventoryItem::Use(playerID);
    return false;
}

void CameraItem::Reflect(TypeBuilder<CameraItem>& t) {
    t.Base<InventoryItem>();
    t.Field("CameraBonus", &CameraItem::CameraBonus);
}

}  // namespace kep
