#pragma once
// A file system whose flushes wait at a gate while it is held, so a test can keep the save writer
// busy for as long as it likes and look at what the main thread does meanwhile. Everything else
// goes straight to the wrapped file system.
#include <condition_variable>
#include <mutex>

#include "framework/save/FileSystem.hpp"

namespace kep {

class GatedFileSystem final : public FileSystem {
  public:
    explicit GatedFileSystem(FileSystem& inner) : _inner(inner) {}

    void Hold() {
        std::lock_guard lock(_mutex);
        _held = true;
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _held = false;
        }
        _released.notify_all();
    }

    int Sync(int handle) override {
        {
            std::unique_lock lock(_mutex);
            _released.wait(lock, [&] { return !_held; });
        }
        return _inner.Sync(handle);
    }
    int CreateNew(const std::filesystem::path& path, int& handle) override { return _inner.CreateNew(path, handle); }
    int OpenFolder(const std::filesystem::path& path, int& handle) override { return _inner.OpenFolder(path, handle); }
    int Write(int handle, const char* data, std::size_t size, std::size_t& written) override {
        return _inner.Write(handle, data, size, written);
    }
    int Close(int handle) override { return _inner.Close(handle); }
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return _inner.Rename(from, to);
    }
    int Link(const std::filesystem::path& existing, const std::filesystem::path& created) override {
        return _inner.Link(existing, created);
    }
    int RemoveFile(const std::filesystem::path& path) override { return _inner.RemoveFile(path); }
    int MakeFolder(const std::filesystem::path& path) override { return _inner.MakeFolder(path); }
    int RemoveFolder(const std::filesystem::path& path) override { return _inner.RemoveFolder(path); }
    int ReadFile(const std::filesystem::path& path, std::string& out, std::size_t limit) override {
        return _inner.ReadFile(path, out, limit);
    }
    int ListFolder(const std::filesystem::path& path, std::vector<FolderEntry>& out) override {
        return _inner.ListFolder(path, out);
    }
    FileKind Kind(const std::filesystem::path& path) override { return _inner.Kind(path); }

  private:
    FileSystem& _inner;
    std::mutex _mutex;
    std::condition_variable _released;
    bool _held = false;
};

}  // namespace kep
