/*
 * Reads save files of any method, to print one as JSON or to list those in a folder that would not
 * load. Both entry points go through ReadSave, which checks what the path is, reads it under the
 * size limit and decodes it without an expected method. The folder check recurses and gathers
 * problems in one report, so a bad entry does not stop the rest.
 */
#include "framework/save/SaveInspect.hpp"

#include <cerrno>
#include <cstring>

#include "engine/FileUtil.hpp"
#include "framework/save/FolderCommit.hpp"
#include "framework/save/SafeFiles.hpp"
#include "framework/save/SaveFormat.hpp"
#include "framework/save/SaveJson.hpp"

namespace kep {
namespace {

bool ReadSave(FileSystem& fs, const std::filesystem::path& file, std::string_view key, DecodedSaveFile& out,
              std::string& error, std::size_t* size = nullptr) {
    const FileKind kind = fs.Kind(file);
    if (kind == FileKind::Missing) {
        error = "no such file";
        return false;
    }
    if (kind != FileKind::File) {
        error = kind == FileKind::Folder ? "a folder, not a save file"
                : kind == FileKind::Link ? "a symbolic link, which is never followed"
                                         : "not a regular file";
        return false;
    }
    std::string bytes;
    if (const int err = fs.ReadFile(file, bytes, kMaxSaveFileBytes); err != 0) {
        error = err == EFBIG ? "the file is too large" : "cannot read it: " + std::string(std::strerror(err));
        return false;
    }
    if (size != nullptr) *size = bytes.size();
    out = DecodeSaveFile(bytes, key);
    if (!out.Ok()) {
        error = out.error;
        return false;
    }
    return true;
}

void Walk(FileSystem& fs, const std::filesystem::path& folder, std::string_view key, SaveCheckReport& report,
          int depth) {
    std::vector<FolderEntry> entries;
    if (const int err = fs.ListFolder(folder, entries); err != 0) {
        report.problems.push_back(folder.string() + ": cannot list it: " + std::strerror(err));
        return;
    }
    for (const FolderEntry& e : entries) {
        const std::filesystem::path path = folder / e.name;
        if (e.kind == FileKind::Folder) {
            // Folders that CommitFolderOf recognizes are skipped whole, and nothing in them is
            // counted.
            if (!CommitFolderOf(e.name).empty()) continue;
            // The starting folder is depth 0, so folders up to 32 levels below it are listed and
            // deeper ones are reported.
            if (depth >= 32) {
                report.problems.push_back(path.string() + ": folders nested too deep");
                continue;
            }
            Walk(fs, path, key, report, depth + 1);
            continue;
        }
        // Only regular files are excused by a temporary name; a link with such a name still goes
        // to ReadSave and is reported.
        if (e.kind == FileKind::File && IsTemporaryFileName(e.name)) continue;
        // Folders are not counted, so problems can outnumber checked when a folder cannot be
        // listed.
        ++report.checked;
        DecodedSaveFile decoded;
        std::string error;
        if (!ReadSave(fs, path, key, decoded, error)) report.problems.push_back(path.string() + ": " + error);
    }
}

}  // namespace

SaveInspection InspectSaveFile(FileSystem& fs, const std::filesystem::path& file, std::string_view key) {
    SaveInspection result;
    DecodedSaveFile decoded;
    std::size_t bytes = 0;
    if (!ReadSave(fs, file, key, decoded, result.error, &bytes)) return result;
    // The same six fields as a Json save, but method names the file's own, so DecodeJson would
    // refuse the print of an encrypted file. The constant is right for formatVersion because
    // decoding accepts no other.
    SaveValue doc = SaveValue::MakeObject();
    doc.Add("format", std::string(kSaveJsonFormat));
    doc.Add("formatVersion", static_cast<std::uint32_t>(kSaveFormatVersion));
    doc.Add("method", std::string(SaveLoadMethodName(decoded.header.method)));
    doc.Add("recordType", decoded.header.recordType);
    doc.Add("version", decoded.header.version);
    doc.Add("data", std::move(decoded.data));
    // For a 1,000-byte file the limit passed below is 16,000 + 1,048,576 = 1,064,576.
    std::string error;
    // A document of tiny values deep down prints many times its size; a real record prints at a
    // few times it.
    if (!WriteSaveJson(doc, true, result.json, &error, 16 * bytes + (1u << 20))) {
        result.error = error;
        return result;
    }
    result.ok = true;
    return result;
}

SaveCheckReport CheckSaveFolder(FileSystem& fs, const std::filesystem::path& folder, std::string_view key) {
    SaveCheckReport report;
    if (fs.Kind(folder) != FileKind::Folder) {
        report.problems.push_back(folder.string() + ": not a folder");
        return report;
    }
    Walk(fs, folder, key, report, 0);
    return report;
}

}  // namespace kep
