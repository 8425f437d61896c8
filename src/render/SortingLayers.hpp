#pragma once
// The project's sorting layers, back to front. A renderer names its layer; within a layer the
// sorting order decides, then scene order. Names are project settings like object layers, so the
// table is process-wide; an unknown name draws in "Default" (warned about once per name).
#include <string>
#include <string_view>
#include <vector>

namespace kep {

class SortingLayers {
  public:
    // "Background", "Ground", "Default", "Objects", "Characters", "Foreground", "Unlit", "Overlay".
    [[nodiscard]] static const std::vector<std::string>& Names();
    // Position back to front, or -1.
    [[nodiscard]] static int IndexOf(std::string_view name);
    // Position back to front; unknown names give the index of "Default" (0 if that is gone too).
    [[nodiscard]] static int SortIndex(std::string_view name);
    static void Set(std::vector<std::string> names);
    static void ResetToDefaults();
};

}  // namespace kep
