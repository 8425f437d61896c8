#pragma once
// The `kep save` command, for players and developers looking at saves:
//     kep save inspect FILE [--key KEY]   the file (any method) as JSON on `out`, exit 0; or one line
//                                          on `err` saying why it does not load, exit 1
//     kep save check DIR [--key KEY]      every file under DIR that would not load, one a line on
//                                          `out`, then a count; exit 1 if there was any
// KEY opens the encrypted methods (default "MyVaultWords"). Usage errors exit 2.
#include <cstdio>
#include <string>
#include <vector>

namespace kep {

// `args` are the words after "save".
int RunSaveCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

inline constexpr const char* kSaveCommandUsage =
    "  save inspect FILE   print a save file of any method as JSON\n"
    "  save check DIR      list every file under DIR that would not load\n"
    "      --key KEY           key of the encrypted methods (default MyVaultWords)\n";

}  // namespace kep
