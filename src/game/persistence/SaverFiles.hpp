#pragma once
// The files savers write, checked the same way by `kep check` and when a level loads: names the
// save/load manager would refuse, and two savers of one scene that would write one file (the last
// writer wins, and a reader then meets a record of another type).
#include <string>
#include <string_view>
#include <vector>

namespace kep {

class SaverBase;

// What is wrong with one of a saver's name fields; empty when nothing is. Folders may be nested
// ("Saves/Slot1/") and keep their trailing '/'; file names and extensions are one plain name.
[[nodiscard]] std::string SaverNameProblem(std::string_view value, bool folder);
// "FileName: why" for every name field of the saver that is wrong.
[[nodiscard]] std::vector<std::string> SaverNameProblems(const SaverBase& saver);

// The two write one file: the same file name (name and extension together) in the same working or
// the same committed folder, trailing slashes aside.
[[nodiscard]] bool WriteSameFile(const SaverBase& a, const SaverBase& b);
// "Memory/SceneSettings.sceneSettings", for messages.
[[nodiscard]] std::string SaverFileShown(const SaverBase& saver);

// Logs a warning for every other enabled saver of the same scene that writes the same file.
void WarnIfSaverFileShared(const SaverBase& saver);

}  // namespace kep
