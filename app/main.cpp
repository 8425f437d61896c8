// kep: the game binary. `kep play` runs the game; `kep --help` lists everything.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.hpp"
#include "engine/FileUtil.hpp"

int main(int argc, char** argv) {
    kep::IgnoreFileSizeSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    return kep::app::RunCommandLine(args);
}
