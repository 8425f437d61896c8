#pragma once
// The inventory fixture with the game's types and a way to write records of any class into its
// scratch item library.
#include <fstream>
#include <string>

#include "game/GameTypes.hpp"
#include "inventory/InventoryFixture.hpp"

namespace kep::test {

class ComposedItemFixture : public InventoryFixture {
  protected:
    ComposedItemFixture() { EnsureTypesRegistered(); }

    // items/<id>.json of class `type`; `fields` continues the object (", \"Key\": value ...").
    void Write(const std::string& id, const std::string& type, const std::string& fields) {
        std::ofstream(Dir() / "content" / "items" / (id + ".json"))
            << R"({ "type": ")" << type << R"(", "ItemID": ")" << id << "\"" << fields << " }";
    }
};

}  // namespace kep::test
