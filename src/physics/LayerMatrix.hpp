#pragma once
// Which layers collide with which: symmetric, everything with everything until told otherwise.
// Part of PhysicsWorld, which logs bad layers; here an out-of-range layer always collides.
#include <array>
#include <cstdint>

#include "engine/Layers.hpp"

namespace kep::detail {

class LayerMatrix {
  public:
    LayerMatrix() { _rows.fill(0xFFFFFFFFU); }

    [[nodiscard]] static bool Valid(int layer) { return layer >= 0 && layer < Layers::kCount; }

    [[nodiscard]] bool Collides(int a, int b) const {
        if (!Valid(a) || !Valid(b)) return true;
        return ((_rows[static_cast<std::size_t>(a)] >> b) & 1U) != 0;
    }

    // False when nothing changed (or a layer is out of range).
    bool Set(int a, int b, bool collide) {
        if (!Valid(a) || !Valid(b) || Collides(a, b) == collide) return false;
        auto& rowA = _rows[static_cast<std::size_t>(a)];
        auto& rowB = _rows[static_cast<std::size_t>(b)];
        if (collide) {
            rowA |= 1U << b;
            rowB |= 1U << a;
        } else {
            rowA &= ~(1U << b);
            rowB &= ~(1U << a);
        }
        return true;
    }

  private:
    std::array<std::uint32_t, Layers::kCount> _rows;
};

}  // namespace kep::detail
