#pragma once
#include <string>
#include <vector>

#include "engine/FieldCodec.hpp"

namespace kep {

class ComposedItem;

// What is wrong with one composed item definition: an item that contains itself (directly or
// through another), and an override written for another kind of component than its entry's (it
// would change nothing). `file` names the record in the messages.
[[nodiscard]] std::vector<DataError> CheckComposedItem(const ComposedItem& item, const std::string& file);

// Adds CheckComposedItem over the item library to `kep check` (once).
void AddComposedItemContentChecks();

}  // namespace kep
