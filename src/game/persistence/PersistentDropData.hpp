#pragma once
// The records of dropped pick-ups, one per scene, and what loading one may create. Index i of every
// list describes one drop. A record comes from a file, so its lists may disagree in length, name
// items that do not exist, or hold ids that are not ids at all: PlanDrops keeps only the entries that
// can be created safely.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vec.hpp"

namespace kep {

// The two-tier keeper's record (KepPersistentDrop).
struct KepPersistentDropData {
    static constexpr std::string_view RecordType = "KepPersistentDropData";
    static constexpr std::uint32_t Version = 1;

    std::vector<float> XPosition;
    std::vector<float> YPosition;
    std::vector<float> ZPosition;
    std::vector<std::string> Item;
    std::vector<int> Quantity;

    template <class V>
    void Visit(V& v) {
        v("XPosition", XPosition);
        v("YPosition", YPosition);
        v("ZPosition", ZPosition);
        v("Item", Item);
        v("Quantity", Quantity);
    }

    // Every list has the same length.
    [[nodiscard]] bool ListsAgree() const;
    // The length of the shortest list: the entries every list describes.
    [[nodiscard]] std::size_t EntryCount() const;
    void Clear();
    void Append(Vec3 position, const std::string& item, int quantity);

    friend bool operator==(const KepPersistentDropData&, const KepPersistentDropData&) = default;
};

// The single-folder keeper's record (PersistentDrop).
struct PersistentDropData {
    static constexpr std::string_view RecordType = "PersistentDropData";
    static constexpr std::uint32_t Version = 1;

    std::vector<Vec3> Position;
    std::vector<std::string> Item;
    std::vector<int> Quantity;

    template <class V>
    void Visit(V& v) {
        v("Position", Position);
        v("Item", Item);
        v("Quantity", Quantity);
    }

    [[nodiscard]] bool ListsAgree() const;
    [[nodiscard]] std::size_t EntryCount() const;
    void Clear();
    void Append(Vec3 position, const std::string& item, int quantity);

    friend bool operator==(const PersistentDropData&, const PersistentDropData&) = default;
};

// One drop a record asks for, checked: a valid item id (not yet known to exist), a quantity above 0
// and a finite position.
struct PlannedDrop {
    Vec3 position;
    std::string item;
    int quantity = 0;
};

// The entries of the first EntryCount() that pass the checks, in record order.
[[nodiscard]] std::vector<PlannedDrop> PlanDrops(const KepPersistentDropData& data);
[[nodiscard]] std::vector<PlannedDrop> PlanDrops(const PersistentDropData& data);

}  // namespace kep
