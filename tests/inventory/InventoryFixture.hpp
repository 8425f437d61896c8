/*
 * Gives the inventory tests a live runtime over throwaway content. Building the fixture registers
 * the types, writes four item records and one prefab into a temporary folder and points the
 * content library at it; the destructor deletes the folder again. Tests then fetch items by id,
 * make inventories on new scene objects and compare their slots as one line of text. The runtime
 * takes its data directory from the same folder, so saves land there too and go with it.
 */
#pragma once
// A runtime with its own data directory and a scratch content folder holding a few item records
// (and a pick-up prefab), with inventories made in code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/ContentLibrary.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/FrameworkTypes.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/InventoryTypes.hpp"
#include "inventory/ItemLibrary.hpp"
#include "physics/PhysicsTypes.hpp"
#include "render/RenderTypes.hpp"

namespace kep::test {

// The static's initialiser runs on the first call only, so however many fixtures a test program
// builds, the registry is filled once.
inline void RegisterInventoryTestTypes() {
    static const bool done = [] {
        TypeRegistry& r = TypeRegistry::Global();
        RegisterEngineTypes(r);
        RegisterPhysicsTypes(r);
        RegisterRenderTypes(r);
        RegisterFrameworkTypes(r);
        RegisterInventoryTypes(r);
        return true;
    }();
    (void)done;
}

class InventoryFixture : public ::testing::Test {
  protected:
    // The process id keeps test programs running side by side apart, and the object's address
    // keeps fixtures within one process apart.
    InventoryFixture()
        : _dir(std::filesystem::temp_directory_path() /
               ("kep-inventory-" + std::to_string(::getpid()) + "-" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)))),
          rt(Options(_dir)) {
        RegisterInventoryTestTypes();
        std::filesystem::create_directories(_dir / "content" / "items");
        std::filesystem::create_directories(_dir / "content" / "prefabs");
        WriteItem("Battery", R"("ItemName": "Battery", "MaximumStack": 5, "MaximumQuantity": 12, "Usable": true,
                               "Prefab": "BatteryPickup")");
        WriteItem("Medkit", R"("ItemName": "Medkit", "Usable": true)");
        WriteItem("Keycard", R"("ItemName": "Keycard", "CanMove": false, "CanSwap": false, "CanDrop": false)");
        WriteItem("Knife", R"("Equippable": true, "TargetEquipmentInventoryName": "Hands")");
        std::ofstream(_dir / "content" / "prefabs" / "BatteryPickup.json")
            << R"({ "name": "BatteryPickup", "components": [ { "type": "ItemPicker", "Item": "items/Battery" } ] })";
        ContentLibrary::Use(rt, _dir / "content");
    }
    // The error_code overload reports failure through its argument, so a folder that cannot be
    // removed does not throw out of a destructor.
    ~InventoryFixture() override {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    // The fields are pasted in as raw JSON members after the id and a comma, so they must hold at
    // least one member and do their own quoting.
    void WriteItem(const std::string& id, const std::string& fields) {
        std::ofstream(_dir / "content" / "items" / (id + ".json"))
            << R"({ "type": "InventoryItem", "ItemID": ")" << id << "\", " << fields << " }";
    }
    std::shared_ptr<const InventoryItem> ItemOf(const std::string& id) {
        auto item = ItemLibrary::Find(rt, id);
        EXPECT_TRUE(item) << id;
        return item;
    }
    // The object stays inactive until slot count and type are set, so the inventory goes active
    // with its final settings.
    Inventory& MakeInventory(const std::string& name, int slots, InventoryTypes type = InventoryTypes::Main) {
        SceneObject& o = rt.CreateObject(name);
        o.SetActive(false);
        Inventory& inventory = o.AddComponent<Inventory>();
        inventory.NumberOfSlots = slots;
        inventory.InventoryType = type;
        o.SetActive(true);
        return inventory;
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.Tick(0.02f);
    }
    [[nodiscard]] const std::filesystem::path& Dir() const { return _dir; }

  private:
    static RuntimeOptions Options(const std::filesystem::path& dir) {
        RuntimeOptions o;
        o.dataDirectory = dir / "data";
        return o;
    }
    // Must stay declared above rt: members are initialised in declaration order, and rt's options
    // are built from this path.
    std::filesystem::path _dir;

  protected:
    Runtime rt;
};

// "Battery x3" per slot, "-" for an empty one: the content at a glance.
inline std::string Layout(const Inventory& inventory) {
    std::string out;
    for (int i = 0; i < inventory.Size(); ++i) {
        if (i > 0) out += " | ";
        const InventoryItem* item = inventory.Item(i);
        // The null test comes first because an empty slot may have no item to read an id from.
        out += InventoryItem::IsNull(item) ? "-" : item->ItemID + " x" + std::to_string(item->Quantity);
    }
    return out;
}

}  // namespace kep::test
