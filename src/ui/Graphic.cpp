/*
 * Works out a graphic's place and final colour afresh on each call, from its object, the
 * selectable that tints it and the canvas groups above.
 */
#include "ui/Graphic.hpp"

#include "engine/SceneObject.hpp"
#include "ui/Canvas.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Selectable.hpp"

namespace kep {

UiRect Graphic::Rect() const {
    return RectTransform::ScreenRectOf(GetObject());
}

Canvas* Graphic::GetCanvas() const {
    return Canvas::Of(GetObject());
}

const Selectable* Graphic::TintSource() const {
    // The stored link counts only while that selectable still names this graphic, so a control
    // given another target stops tinting its old one.
    if (const Selectable* s = _tintSource.Get(); s && s->targetGraphic.Get() == this) return s;
    for (const auto& component : GetObject().Components()) {
        const auto* s = dynamic_cast<const Selectable*>(component.get());
        if (s && !s->targetGraphic) return s;
    }
    return nullptr;
}

Color Graphic::DrawColor() const {
    Color c = color;
    if (const Selectable* s = TintSource()) c = c * s->StateColor();
    c.a *= CanvasGroupState::Of(GetObject()).alpha;
    return c;
}

}  // namespace kep
