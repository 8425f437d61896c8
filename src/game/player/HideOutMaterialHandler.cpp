#include "game/player/HideOutMaterialHandler.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

void HideOutMaterialHandler::Reflect(TypeBuilder<HideOutMaterialHandler>& t) {
    t.Field("rend", &HideOutMaterialHandler::rend);
    t.Field("idleColor", &HideOutMaterialHandler::idleColor);
    t.Field("detectionColor", &HideOutMaterialHandler::detectionColor);
    t.Operation("OnOccupied", &HideOutMaterialHandler::OnOccupied);
    t.Operation("OnEmpty", &HideOutMaterialHandler::OnEmpty);
}

}  // namespace kep
