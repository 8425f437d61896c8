#pragma once
// Things the start screen does once a launch, however often the player comes back to it (the daily
// reward offered, a launch counted towards the rating prompt). One set per runtime.
#include <set>
#include <string>
#include <string_view>

#include "engine/RuntimeService.hpp"

namespace kep {

class Runtime;

class LaunchOnce : public RuntimeService {
  public:
    // True the first time `what` is asked for in this runtime, false afterwards.
    [[nodiscard]] static bool First(Runtime& runtime, std::string_view what);

  private:
    std::set<std::string, std::less<>> _done;
};

}  // namespace kep
