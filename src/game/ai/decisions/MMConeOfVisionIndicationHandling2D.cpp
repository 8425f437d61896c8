#include "game/ai/decisions/MMConeOfVisionIndicationHandling2D.hpp"

#include "engine/TypeRegistry.hpp"
#include "render/Material.hpp"
#include "render/MeshRenderer.hpp"

namespace kep {

void MMConeOfVisionIndicationHandling2D::Start() {
    SetColor(idleColor);
}

void MMConeOfVisionIndicationHandling2D::SetColor(Color color) {
    MeshRenderer* renderer = meshRenderer.Get();
    // The renderer hands out the same instance until its shared material is replaced; asking again
    // keeps us from writing to a material it has dropped, or to a destroyed renderer's.
    meshMaterial = renderer ? &renderer->GetMaterial() : nullptr;
    if (meshMaterial) meshMaterial->color = color;
}

void MMConeOfVisionIndicationHandling2D::Reflect(TypeBuilder<MMConeOfVisionIndicationHandling2D>& t) {
    t.Field("meshRenderer", &MMConeOfVisionIndicationHandling2D::meshRenderer);
    t.Field("idleColor", &MMConeOfVisionIndicationHandling2D::idleColor);
    t.Field("detectionColor", &MMConeOfVisionIndicationHandling2D::detectionColor);
    t.Operation("OnTargetDetected", &MMConeOfVisionIndicationHandling2D::OnTargetDetected);
    t.Operation("OnTargetNull", &MMConeOfVisionIndicationHandling2D::OnTargetNull);
}

}  // namespace kep
