#pragma once
// File systems for save tests (the interface is framework/save/FileSystem.hpp):
//
// FaultyFileSystem wraps another one and fails chosen calls: "the 3rd Sync from now fails with EIO",
// or caps every write at a few bytes. A failed call does nothing, except Close, which still releases
// the handle (as Linux does).
//
// MemoryFileSystem keeps files and folders in memory and models what a power cut keeps: each file
// has its written and its flushed content, each folder its current and its flushed entries. A crash
// point stops the "process" after the n-th state-changing call (every later call fails with EIO and
// changes nothing); Restart then brings the machine back under one of three losses: everything not
// flushed is lost, only unflushed file data is lost (entries survive: a rename reached the disk but
// the data did not), or nothing is lost.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/save/FileSystem.hpp"

namespace kep {

enum class FsCall {
    CreateNew,
    OpenFolder,
    Write,
    Sync,
    Close,
    Rename,
    Link,
    RemoveFile,
    MakeFolder,
    RemoveFolder,
    ReadFile,
    ListFolder,
    Count
};

[[nodiscard]] const char* FsCallName(FsCall call);

class FaultyFileSystem final : public FileSystem {
  public:
    explicit FaultyFileSystem(FileSystem& inner) : _inner(inner) {}

    // The nth call of `call` from now (1-based) fails with `error`.
    void FailCall(FsCall call, int nth, int error);
    // Every write accepts at most `bytes` (0: no cap).
    void LimitWrites(std::size_t bytes) { _writeCap = bytes; }
    void Clear();
    [[nodiscard]] int Calls(FsCall call) const { return _calls[static_cast<int>(call)]; }
    [[nodiscard]] int Injected() const { return _injected; }

    int CreateNew(const std::filesystem::path& path, int& handle) override;
    int OpenFolder(const std::filesystem::path& path, int& handle) override;
    int Write(int handle, const char* data, std::size_t size, std::size_t& written) override;
    int Sync(int handle) override;
    int Close(int handle) override;
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int Link(const std::filesystem::path& existing, const std::filesystem::path& created) override;
    int RemoveFile(const std::filesystem::path& path) override;
    int MakeFolder(const std::filesystem::path& path) override;
    int RemoveFolder(const std::filesystem::path& path) override;
    int ReadFile(const std::filesystem::path& path, std::string& out, std::size_t limit) override;
    int ListFolder(const std::filesystem::path& path, std::vector<FolderEntry>& out) override;
    FileKind Kind(const std::filesystem::path& path) override { return _inner.Kind(path); }
    FileKind KindFollowingLinks(const std::filesystem::path& path) override {
        return _inner.KindFollowingLinks(path);
    }

  private:
    // 0, or the error to inject into this call.
    int Next(FsCall call);

    FileSystem& _inner;
    int _calls[static_cast<int>(FsCall::Count)] = {};
    struct Fault {
        FsCall call;
        int at;
        int error;
    };
    std::vector<Fault> _faults;
    std::size_t _writeCap = 0;
    int _injected = 0;
};

class MemoryFileSystem final : public FileSystem {
  public:
    enum class Loss { Unflushed, UnflushedData, Nothing };

    MemoryFileSystem();

    // After `operations` more state-changing calls (create, write, sync, close, rename, link,
    // remove, make folder) the process is gone: every call fails with EIO. Negative: never.
    void CrashAfter(long operations);
    [[nodiscard]] bool Crashed() const { return _crashed; }
    // State-changing calls made so far (failed ones included).
    [[nodiscard]] long Operations() const { return _operations; }
    // The machine comes back: handles are gone, the crash point is cleared, and `loss` applies.
    void Restart(Loss loss);

    // Set-up and inspection, outside the model: written straight to "disk", flushed.
    void PutFile(const std::filesystem::path& path, const std::string& bytes);
    [[nodiscard]] std::optional<std::string> Contents(const std::filesystem::path& path) const;
    [[nodiscard]] std::vector<std::string> Names(const std::filesystem::path& folder) const;

    int CreateNew(const std::filesystem::path& path, int& handle) override;
    int OpenFolder(const std::filesystem::path& path, int& handle) override;
    int Write(int handle, const char* data, std::size_t size, std::size_t& written) override;
    int Sync(int handle) override;
    int Close(int handle) override;
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int Link(const std::filesystem::path& existing, const std::filesystem::path& created) override;
    int RemoveFile(const std::filesystem::path& path) override;
    int MakeFolder(const std::filesystem::path& path) override;
    int RemoveFolder(const std::filesystem::path& path) override;
    int ReadFile(const std::filesystem::path& path, std::string& out, std::size_t limit) override;
    int ListFolder(const std::filesystem::path& path, std::vector<FolderEntry>& out) override;
    FileKind Kind(const std::filesystem::path& path) override;

  private:
    struct Node {
        bool folder = false;
        std::string data, flushedData;
        std::map<std::string, int> entries, flushedEntries;
    };
    struct Handle {
        int node;
        bool folder;
    };

    // Counts a state-changing call; false once the process is gone.
    bool Step();
    [[nodiscard]] int Find(const std::filesystem::path& path) const;  // node id or -1
    // The folder that holds `path` and the last name; -1 with errno-style `err` when it is not there.
    int Parent(const std::filesystem::path& path, std::string& name, int& err) const;
    int NewNode(bool folder);

    std::map<int, Node> _nodes;
    std::map<int, Handle> _handles;
    int _nextNode = 1;
    int _nextHandle = 3;
    long _operations = 0;
    long _crashAt = -1;
    bool _crashed = false;
};

}  // namespace kep
