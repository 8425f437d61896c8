/*
 * Copies values that game components hold onto the renderer or slider that shows them. It is
 * hooked into the frame renderer as a preparer, reads everything afresh at each run and keeps no
 * state.
 */
#include "ModelLooks.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "game/noise/VolumeIndicatorUI.hpp"
#include "game/player/HideOutMaterialHandler.hpp"
#include "render/FrameRenderer.hpp"
#include "render/Renderer.hpp"
#include "ui/Slider.hpp"

namespace kep::app {

void ShowModelLooks(Runtime& runtime) {
    for (HideOutMaterialHandler* handler : runtime.FindObjectsOfType<HideOutMaterialHandler>()) {
        const Color color = handler->rendMaterial.color;
        // A handler that goes to alpha 0 is skipped, so its sprite keeps the last colour copied
        // instead of vanishing.
        if (color.a <= 0.0f) continue;
        auto* renderer = dynamic_cast<Renderer*>(handler->rend.Get());
        if (!renderer) renderer = handler->GetComponent<Renderer>();
        if (renderer) renderer->GetMaterial().color = color;
    }
    for (VolumeIndicatorUI* indicator : runtime.FindObjectsOfType<VolumeIndicatorUI>()) {
        if (Slider* slider = indicator->GetComponent<Slider>())
            slider->SetValueWithoutNotify(indicator->SliderValue());
    }
}

void InstallModelLooks(FrameRenderer& renderer) {
    renderer.AddPreparer(ShowModelLooks);
}

}  // namespace kep::app
