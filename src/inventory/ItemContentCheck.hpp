#pragma once

namespace kep {

// Adds the item checks to `kep check` (once): every record under items/ has a plain ItemID equal
// to its file name, and every item a pick-up or an inventory's starting content names is one the
// library finds by its id (saves name items by id only, so any other would not come back).
void AddItemContentChecks();

}  // namespace kep
