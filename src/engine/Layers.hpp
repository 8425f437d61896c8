#pragma once
// The project's 32 named object layers and bit masks over them. Names are data (the flow field looks up
// "Obstacles" and "Defenses" by name and tests layers 16 and 17 by number), so the defaults below keep
// the two consistent.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

class Layers {
  public:
    static constexpr int kCount = 32;

    // The lowest layer with this name, or -1 (also for the empty name).
    [[nodiscard]] static int NameToLayer(std::string_view name);
    // The layer's name; empty for unnamed and out-of-range layers.
    [[nodiscard]] static std::string LayerToName(int layer);
    // Renames a layer; an out-of-range layer is logged as an error and ignored.
    static void SetName(int layer, std::string_view name);
    // Back to the project's default table.
    static void ResetToDefaults();
};

struct LayerMask {
    std::uint32_t bits = 0;

    [[nodiscard]] static constexpr LayerMask Nothing() { return {0U}; }
    [[nodiscard]] static constexpr LayerMask Everything() { return {0xFFFFFFFFU}; }
    // Out-of-range layers are ignored.
    [[nodiscard]] static constexpr LayerMask FromLayers(std::initializer_list<int> layers) {
        LayerMask mask;
        for (int layer : layers) {
            if (layer >= 0 && layer < Layers::kCount) mask.bits |= 1U << layer;
        }
        return mask;
    }
    // Unknown names are ignored.
    [[nodiscard]] static LayerMask FromNames(std::initializer_list<std::string_view> names);
    [[nodiscard]] static LayerMask FromNames(const std::vector<std::string>& names);

    // False for out-of-range layers, so an object without a valid layer never matches.
    [[nodiscard]] constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < Layers::kCount && (bits & (1U << layer)) != 0;
    }

    constexpr LayerMask& operator|=(LayerMask o) {
        bits |= o.bits;
        return *this;
    }
    constexpr LayerMask& operator&=(LayerMask o) {
        bits &= o.bits;
        return *this;
    }
    [[nodiscard]] friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return {a.bits | b.bits}; }
    [[nodiscard]] friend constexpr LayerMask operator&(LayerMask a, LayerMask b) { return {a.bits & b.bits}; }
    [[nodiscard]] friend constexpr LayerMask operator~(LayerMask a) { return {~a.bits}; }
    friend constexpr bool operator==(const LayerMask&, const LayerMask&) = default;
};

}  // namespace kep
