/*
 * Keeps one process-wide table of 32 layer names and answers look-ups in both directions from it.
 * The mask builders go through NameToLayer for each name, so a mask reflects the names at the
 * moment it is built; renaming a layer later leaves existing masks unchanged. The table has no
 * lock.
 */
#include "engine/Layers.hpp"

#include <array>

#include "engine/Log.hpp"

namespace kep {

namespace {

std::array<std::string, Layers::kCount> DefaultTable() {
    // Numbers not set here, such as 3, 6 and 18 to 31, keep an empty name, which NameToLayer
    // refuses to look up.
    std::array<std::string, Layers::kCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[8] = "Player";
    names[9] = "Enemies";
    names[10] = "Walls";
    names[11] = "Items";
    names[12] = "Triggers";
    names[13] = "Footsteps";
    names[14] = "HideOuts";
    names[15] = "Pushables";
    names[16] = "Obstacles";
    names[17] = "Defenses";
    return names;
}

std::array<std::string, Layers::kCount>& Table() {
    // Filled on first use, so it is ready even for a caller that runs during static start-up.
    static std::array<std::string, Layers::kCount> table = DefaultTable();
    return table;
}

template <typename Names>
LayerMask MaskFromNames(const Names& names) {
    LayerMask mask;
    for (const auto& name : names) {
        const int layer = Layers::NameToLayer(name);
        // "Walls" and "Items" give bits 10 and 11, so the mask is 0xC00.
        if (layer >= 0) mask.bits |= 1U << layer;
    }
    return mask;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& table = Table();
    for (int i = 0; i < kCount; ++i) {
        if (table[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Table()[static_cast<std::size_t>(layer)];
}

void Layers::SetName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount) {
        Log::Error("Layer " + std::to_string(layer) + " does not exist; layers are 0 to 31");
        return;
    }
    Table()[static_cast<std::size_t>(layer)] = std::string(name);
}

void Layers::ResetToDefaults() {
    Table() = DefaultTable();
}

LayerMask LayerMask::FromNames(std::initializer_list<std::string_view> names) {
    return MaskFromNames(names);
}

LayerMask LayerMask::FromNames(const std::vector<std::string>& names) {
    return MaskFromNames(names);
}

}  // namespace kep
