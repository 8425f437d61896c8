// Inventory costs: adding and removing 10,000 units across 8 inventories (stacking, free slots,
// content-changed events to every inventory listening), against the same stacking on plain arrays;
// and saving one full inventory, against saving a one-field record (the file system's share).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "game/GameTypes.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"

namespace {

using namespace kep;

// These sizes fit together: 10,000 units over 8 inventories is 1,250 each, or 78 to 79 of each of
// the 16 kinds. In stacks of 20 that is 4 slots a kind, 64 in all, which just fills kSlots. More
// units or kinds could leave adds without a slot.
constexpr int kInventories = 8;
constexpr int kSlots = 64;
constexpr int kUnits = 10000;
constexpr int kKinds = 16;

struct World {
    std::filesystem::path dir;
    std::unique_ptr<Runtime> rt;
    std::vector<Inventory*> inventories;
    std::vector<std::shared_ptr<InventoryItem>> items;

    World() {
        EnsureTypesRegistered();
        // The process id keeps two runs at the same time out of each other's directory.
        dir = std::filesystem::temp_directory_path() / ("kep-inventory-bench-" + std::to_string(::getpid()));
        RuntimeOptions options;
        options.dataDirectory = dir;
        rt = std::make_unique<Runtime>(options);
        for (int i = 0; i < kInventories; ++i) {
            SceneObject& o = rt->CreateObject("Bag" + std::to_string(i));
            // Inactive while it is set up, so the slot count is in place before the object becomes
            // active.
            o.SetActive(false);
            Inventory& inventory = o.AddComponent<Inventory>();
            inventory.NumberOfSlots = kSlots;
            o.SetActive(true);
            inventories.push_back(&inventory);
        }
        for (int k = 0; k < kKinds; ++k) {
            auto item = std::make_shared<InventoryItem>();
            item->ItemID = "Item" + std::to_string(k);
            // The plain-array baseline repeats this 20 as a literal; change both together or the
            // two no longer stack alike. The maximum quantity is far above the 1,280 units that 64
            // such stacks hold, so it sets no limit here.
            item->MaximumStack = 20;
            item->MaximumQuantity = 100000;
            items.push_back(item);
        }
    }
    ~World() {
        // The runtime goes before the directory it was given for its data. The error code overload
        // keeps a failed removal from throwing out of the destructor.
        rt.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// Each unit is added once and removed once, hence the factor of two. The inverted rate is time per
// operation: an iteration of 2 ms over 20,000 operations reads as 100 ns.
void PerUnit(benchmark::State& state, int units) {
    state.counters["per_op"] = benchmark::Counter(static_cast<double>(units) * 2.0,
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// 10,000 single-unit adds spread over the inventories and kinds, then as many single-unit removals by id.
void BM_AddRemove10k(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        int added = 0;
        // Units 0 to 7 put kind 0 in each inventory in turn, units 8 to 15 kind 1, and the kinds
        // start over at unit 128.
        for (int u = 0; u < kUnits; ++u)
            added += world.inventories[static_cast<std::size_t>(u % kInventories)]->AddItem(
                *world.items[static_cast<std::size_t>((u / kInventories) % kKinds)], 1);
        // The removals repeat the index sequence of the adds, so an iteration asks back what it
        // put in and the next one starts from the same contents.
        int removed = 0;
        for (int u = 0; u < kUnits; ++u)
            removed += world.inventories[static_cast<std::size_t>(u % kInventories)]->RemoveItemByID(
                world.items[static_cast<std::size_t>((u / kInventories) % kKinds)]->ItemID, 1);
        benchmark::DoNotOptimize(added + removed);
    }
    PerUnit(state, kUnits);
}
BENCHMARK(BM_AddRemove10k)->Unit(benchmark::kMillisecond);

// The same stacking rules on plain arrays of (kind, quantity): what the bookkeeping alone costs.
void BM_BaselinePlainSlots(benchmark::State& state) {
    // A kind of -1 marks a free slot.
    struct Slot {
        int kind = -1;
        int quantity = 0;
    };
    // Kept across iterations, as the inventories are; the removal pass empties the bags again.
    std::vector<std::array<Slot, kSlots>> bags(kInventories);
    for (auto _ : state) {
        int moved = 0;
        for (int u = 0; u < kUnits; ++u) {
            auto& bag = bags[static_cast<std::size_t>(u % kInventories)];
            const int kind = (u / kInventories) % kKinds;
            Slot* target = nullptr;
            // An open stack of the kind comes first, then the first free slot: the 21st unit of a
            // kind finds its stack at 20 and starts another.
            for (Slot& s : bag)
                if (s.kind == kind && s.quantity < 20) { target = &s; break; }
            if (!target)
                for (Slot& s : bag)
                    if (s.kind < 0) { target = &s; break; }
            if (target) {
                target->kind = kind;
                ++target->quantity;
                ++moved;
            }
        }
        for (int u = 0; u < kUnits; ++u) {
            auto& bag = bags[static_cast<std::size_t>(u % kInventories)];
            const int kind = (u / kInventories) % kKinds;
            // Searching from the back takes from the last stack first, so with 20, 20, 20 and 19
            // units the 19 shrinks while the others stay full.
            for (auto it = bag.rbegin(); it != bag.rend(); ++it)
                if (it->kind == kind) {
                    // An emptied slot must give up its kind, or a later removal would match it and
                    // take the quantity below zero.
                    if (--it->quantity == 0) it->kind = -1;
                    ++moved;
                    break;
                }
        }
        benchmark::DoNotOptimize(moved);
        benchmark::ClobberMemory();
    }
    PerUnit(state, kUnits);
}
BENCHMARK(BM_BaselinePlainSlots)->Unit(benchmark::kMillisecond);

// One full inventory (64 slots) written through the save/load manager.
void BM_SaveFullInventory(benchmark::State& state) {
    World world;
    Inventory& bag = *world.inventories[0];
    // Each call adds one whole stack, and earlier stacks are already full, so 64 calls need 64
    // slots, four for each kind.
    for (int s = 0; s < kSlots; ++s) bag.AddItem(*world.items[static_cast<std::size_t>(s % kKinds)], 20);
    bag.SaveLoadMethod = static_cast<SaveLoadMethods>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(bag.WriteRecord("Bench/"));
    state.SetLabel(std::string(SaveLoadMethodName(bag.SaveLoadMethod)));
}
// The range includes both ends, and each value is cast straight to SaveLoadMethods, so the bounds
// have to follow that enum.
BENCHMARK(BM_SaveFullInventory)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

struct OneField {
    static constexpr std::string_view RecordType = "BenchOneField";
    int value = 1;
    template <class V>
    void Visit(V& v) {
        v("value", value);
    }
};

// The same write of a record with one field: the file system's share of a save.
void BM_BaselineSaveOneField(benchmark::State& state) {
    World world;
    // Here the method is set on the manager rather than on an inventory, and nothing restores it
    // afterwards, so each run sets its own before saving.
    SaveLoadManager::SetMethod(static_cast<SaveLoadMethods>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(SaveLoadManager::Save(OneField{}, "one.bench", "Bench/"));
    state.SetLabel(std::string(SaveLoadMethodName(static_cast<SaveLoadMethods>(state.range(0)))));
}
BENCHMARK(BM_BaselineSaveOneField)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
