/*
 * Judges the names savers write under and finds savers that clash. SaverNameProblem tests one
 * value, and SaverNameProblems runs it over the four name fields of a saver.
 * WarnIfSaverFileShared, called as a saver is enabled, compares that saver with the others of its
 * scene through WriteSameFile.
 */
#include "game/persistence/SaverFiles.hpp"

#include "engine/FileUtil.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "game/persistence/SaverBase.hpp"

namespace kep {
namespace {

std::string_view WithoutTrailingSlash(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    return folder;
}

}  // namespace

std::string SaverNameProblem(std::string_view value, bool folder) {
    // The first test that matches gives the reason, so "/a/../b" is reported as an absolute path
    // and not for its "..".
    if (value.empty()) return "is empty";
    if (value.find('\0') != std::string_view::npos) return "contains a NUL character";
    if (value.front() == '/') return "is an absolute path";
    if (value.find("..") != std::string_view::npos) return "contains \"..\"";
    // A backslash is refused everywhere, a '/' only outside folder fields.
    if (value.find('\\') != std::string_view::npos || (!folder && value.find('/') != std::string_view::npos))
        return "contains a path separator";
    if (folder ? !IsSafeRelativeFolder(value) : !IsSafeName(value))
        return "is not a plain name (letters, digits, '_', '-', '.' and spaces)";
    return {};
}

std::vector<std::string> SaverNameProblems(const SaverBase& saver) {
    std::vector<std::string> problems;
    auto check = [&](const char* field, const std::string& value, bool folder) {
        // The message quotes at most 40 characters of the value.
        if (std::string why = SaverNameProblem(value, folder); !why.empty())
            problems.push_back(std::string(field) + " \"" + value.substr(0, 40) + "\" " + why);
    };
    check("FileName", saver.FileName, false);
    check("SaveFileExtension", saver.SaveFileExtension, false);
    check("_memFolderName", saver._memFolderName, true);
    check("_diskFolderName", saver._diskFolderName, true);
    return problems;
}

bool WriteSameFile(const SaverBase& a, const SaverBase& b) {
    // The joined names are compared, not the fields: "Door" with ".a.sav" equals "Door.a" with
    // ".sav".
    if (a.SaveFileName() != b.SaveFileName()) return false;
    // One shared folder is enough, and "Memory" counts as the same folder as "Memory/".
    return WithoutTrailingSlash(a._memFolderName) == WithoutTrailingSlash(b._memFolderName) ||
           WithoutTrailingSlash(a._diskFolderName) == WithoutTrailingSlash(b._diskFolderName);
}

std::string SaverFileShown(const SaverBase& saver) {
    return std::string(WithoutTrailingSlash(saver._memFolderName)) + "/" + saver.SaveFileName();
}

void WarnIfSaverFileShared(const SaverBase& saver) {
    const Scene& scene = saver.GetObject().GetScene();
    for (const SaverBase* other : saver.GetRuntime().FindObjectsOfType<SaverBase>()) {
        if (other == &saver || &other->GetObject().GetScene() != &scene || !other->IsActiveAndEnabled()) continue;
        if (!WriteSameFile(saver, *other)) continue;
        Log::Warning("Savers '" + other->GetObject().Path() + "' and '" + saver.GetObject().Path() +
                     "' both write " + SaverFileShown(saver) + ": the last one to save wins; give each its own FileName");
    }
}

}  // namespace kep
