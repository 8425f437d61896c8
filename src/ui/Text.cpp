/*
 * Turns an anchor's row-major index into pivot fractions: MiddleRight, 5, gives (1, 0.5).
 */
#include "ui/Text.hpp"

namespace kep {

Vec2 Text::AlignmentPivot(TextAnchor anchor) {
    const int index = static_cast<int>(anchor);
    return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

}  // namespace kep
