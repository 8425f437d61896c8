/*
 * Remembers the last colour asked for and copies it to a renderer's material when its alpha is
 * above zero.
 */
#include "game/player/HideOutMaterialHandler.hpp"

#include "engine/TypeRegistry.hpp"
#include "render/Renderer.hpp"

namespace kep {

void HideOutMaterialHandler::SetColor(Color color) {
    rendMaterial.color = color;
    if (color.a <= 0.0f) return;
    auto* renderer = dynamic_cast<Renderer*>(rend.Get());
    // rend can hold any Behaviour, so a reference that is not a Renderer ends up here just like an
    // empty one.
    if (!renderer) renderer = GetComponent<Renderer>();
    if (renderer) renderer->GetMaterial().color = color;
}

void HideOutMaterialHandler::Reflect(TypeBuilder<HideOutMaterialHandler>& t) {
    t.Field("rend", &HideOutMaterialHandler::rend);
    t.Field("idleColor", &HideOutMaterialHandler::idleColor);
    t.Field("detectionColor", &HideOutMaterialHandler::detectionColor);
    t.Operation("OnOccupied", &HideOutMaterialHandler::OnOccupied);
    t.Operation("OnEmpty", &HideOutMaterialHandler::OnEmpty);
}

}  // namespace kep
