#pragma once
#include <string>
#include <vector>

namespace kep::app {

// Runs one `kep` invocation; returns the process exit code.
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace kep::app
