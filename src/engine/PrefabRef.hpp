#pragma once
// A designer-set reference to a prefab (content/prefabs/<name>.json) by name. Scene and asset data
// write the name as a string; loading checks that the prefab exists. InstantiatePrefab builds one.
#include <string>
#include <utility>

namespace kep {

struct PrefabRef {
    std::string name;

    PrefabRef() = default;
    explicit PrefabRef(std::string prefabName) : name(std::move(prefabName)) {}
    [[nodiscard]] bool Empty() const { return name.empty(); }
    [[nodiscard]] explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const PrefabRef&, const PrefabRef&) = default;
};

}  // namespace kep
