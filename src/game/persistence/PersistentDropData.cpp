/*
 * Keeps the drop records as parallel lists and reduces them to checked drops. Append adds one
 * element to every list, so a record filled that way keeps its lists equal, while one read from a
 * file may not. Both PlanDrops overloads stop at EntryCount(), which keeps the index inside every
 * list, and leave the filtering to PlanOne.
 */
#include "game/persistence/PersistentDropData.hpp"

#include <algorithm>
#include <cmath>

#include "inventory/ItemLibrary.hpp"

namespace kep {
namespace {

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

void PlanOne(std::vector<PlannedDrop>& out, Vec3 position, const std::string& item, int quantity) {
    // A rejected entry leaves no gap: quantities 5, 0 and 2 with valid items and positions give
    // two planned drops.
    if (quantity <= 0 || !Finite(position) || !ItemLibrary::IsValidItemId(item)) return;
    out.push_back({position, item, quantity});
}

}  // namespace

bool KepPersistentDropData::ListsAgree() const {
    const std::size_t n = XPosition.size();
    return YPosition.size() == n && ZPosition.size() == n && Item.size() == n && Quantity.size() == n;
}

std::size_t KepPersistentDropData::EntryCount() const {
    // With lengths 3, 3, 2, 3 and 3 this gives 2, so the third drop, which has no z, is left out.
    return std::min({XPosition.size(), YPosition.size(), ZPosition.size(), Item.size(), Quantity.size()});
}

void KepPersistentDropData::Clear() { *this = {}; }

void KepPersistentDropData::Append(Vec3 position, const std::string& item, int quantity) {
    XPosition.push_back(position.x);
    YPosition.push_back(position.y);
    ZPosition.push_back(position.z);
    Item.push_back(item);
    Quantity.push_back(quantity);
}

bool PersistentDropData::ListsAgree() const {
    return Item.size() == Position.size() && Quantity.size() == Position.size();
}

std::size_t PersistentDropData::EntryCount() const {
    return std::min({Position.size(), Item.size(), Quantity.size()});
}

void PersistentDropData::Clear() { *this = {}; }

void PersistentDropData::Append(Vec3 position, const std::string& item, int quantity) {
    Position.push_back(position);
    Item.push_back(item);
    Quantity.push_back(quantity);
}

std::vector<PlannedDrop> PlanDrops(const KepPersistentDropData& data) {
    std::vector<PlannedDrop> out;
    const std::size_t n = data.EntryCount();
    for (std::size_t i = 0; i < n; ++i)
        PlanOne(out, {data.XPosition[i], data.YPosition[i], data.ZPosition[i]}, data.Item[i], data.Quantity[i]);
    return out;
}

std::vector<PlannedDrop> PlanDrops(const PersistentDropData& data) {
    std::vector<PlannedDrop> out;
    const std::size_t n = data.EntryCount();
    for (std::size_t i = 0; i < n; ++i) PlanOne(out, data.Position[i], data.Item[i], data.Quantity[i]);
    return out;
}

}  // namespace kep
