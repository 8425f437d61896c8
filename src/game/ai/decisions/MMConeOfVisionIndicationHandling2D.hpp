#pragma once
// Colours a vision cone's mesh by what it sees: idleColor from start and on OnTargetNull,
// detectionColor on OnTargetDetected. Designers wire the cone's OnTargetsDetected / OnNoTargetLeft
// (or the brain's events) to the two operations. The colour goes on the renderer's own material, so
// other cones sharing the material keep theirs.
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Material;
class MeshRenderer;

class MMConeOfVisionIndicationHandling2D : public Behaviour {
  public:
    Ref<MeshRenderer> meshRenderer;
    // Untinted until a designer picks colours.
    Color idleColor = Color::White();
    Color detectionColor = Color::Red();
    // Run-time: the renderer's own material, taken at start; null without a renderer.
    Material* meshMaterial = nullptr;

    void OnTargetDetected() { SetColor(detectionColor); }
    void OnTargetNull() { SetColor(idleColor); }

    void Start() override;

    static void Reflect(TypeBuilder<MMConeOfVisionIndicationHandling2D>& t);

  private:
    void SetColor(Color color);
};

}  // namespace kep
