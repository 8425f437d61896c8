/*
 * Two file systems for testing saves: one injects errors in front of another file system, the
 * other keeps its tree in memory and can lose whatever was not flushed. The first numbers its
 * calls per kind and asks Next for an error before passing a call on. The second stores numbered
 * nodes; folders map names to node ids, and open handles refer to nodes rather than paths. Its
 * state-changing calls go through Step, which counts them and enforces the crash point, while Sync
 * copies current state to the flushed state that Restart falls back to.
 */
#include "support/FaultyFileSystem.hpp"

#include <algorithm>
#include <cerrno>

namespace kep {

const char* FsCallName(FsCall call) {
    // Indexed by the enum value, so the order must match FsCall. FsCall::Count has no entry and
    // must not be passed.
    static const char* const kNames[] = {"CreateNew",  "OpenFolder",   "Write",    "Sync",
                                         "Close",      "Rename",       "Link",     "RemoveFile",
                                         "MakeFolder", "RemoveFolder", "ReadFile", "ListFolder"};
    return kNames[static_cast<int>(call)];
}

// ---- FaultyFileSystem ------------------------------------------------------------------------

void FaultyFileSystem::FailCall(FsCall call, int nth, int error) {
    // Stored as an absolute call number: after 5 Sync calls, nth = 3 gives 8, and the calls
    // numbered 6 and 7 still pass.
    _faults.push_back({call, Calls(call) + nth, error});
}

void FaultyFileSystem::Clear() {
    // The call counters keep running, which does no harm because FailCall counts from their
    // current value.
    _faults.clear();
    _writeCap = 0;
}

int FaultyFileSystem::Next(FsCall call) {
    // Calls that end up failing are counted too. A fault matches one exact number, so it fires
    // once although it stays in the list.
    const int n = ++_calls[static_cast<int>(call)];
    for (const Fault& f : _faults) {
        if (f.call == call && f.at == n) {
            ++_injected;
            return f.error;
        }
    }
    return 0;
}

int FaultyFileSystem::CreateNew(const std::filesystem::path& path, int& handle) {
    if (const int e = Next(FsCall::CreateNew)) return e;
    return _inner.CreateNew(path, handle);
}
int FaultyFileSystem::OpenFolder(const std::filesystem::path& path, int& handle) {
    if (const int e = Next(FsCall::OpenFolder)) return e;
    return _inner.OpenFolder(path, handle);
}
int FaultyFileSystem::Write(int handle, const char* data, std::size_t size, std::size_t& written) {
    if (const int e = Next(FsCall::Write)) return e;
    // A capped write is a short write that reports success: with a cap of 4, 10 bytes take three
    // calls of 4, 4 and 2, and the caller has to loop on `written`.
    return _inner.Write(handle, data, _writeCap > 0 ? std::min(size, _writeCap) : size, written);
}
int FaultyFileSystem::Sync(int handle) {
    if (const int e = Next(FsCall::Sync)) return e;
    return _inner.Sync(handle);
}
int FaultyFileSystem::Close(int handle) {
    const int e = Next(FsCall::Close);
    // The inner close runs even when an error is injected, so the handle does not leak. The
    // injected error wins over the inner result.
    const int closed = _inner.Close(handle);
    return e != 0 ? e : closed;
}
int FaultyFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (const int e = Next(FsCall::Rename)) return e;
    return _inner.Rename(from, to);
}
int FaultyFileSystem::Link(const std::filesystem::path& existing, const std::filesystem::path& created) {
    if (const int e = Next(FsCall::Link)) return e;
    return _inner.Link(existing, created);
}
int FaultyFileSystem::RemoveFile(const std::filesystem::path& path) {
    if (const int e = Next(FsCall::RemoveFile)) return e;
    return _inner.RemoveFile(path);
}
int FaultyFileSystem::MakeFolder(const std::filesystem::path& path) {
    if (const int e = Next(FsCall::MakeFolder)) return e;
    return _inner.MakeFolder(path);
}
int FaultyFileSystem::RemoveFolder(const std::filesystem::path& path) {
    if (const int e = Next(FsCall::RemoveFolder)) return e;
    return _inner.RemoveFolder(path);
}
int FaultyFileSystem::ReadFile(const std::filesystem::path& path, std::string& out, std::size_t limit) {
    if (const int e = Next(FsCall::ReadFile)) return e;
    return _inner.ReadFile(path, out, limit);
}
int FaultyFileSystem::ListFolder(const std::filesystem::path& path, std::vector<FolderEntry>& out) {
    if (const int e = Next(FsCall::ListFolder)) return e;
    return _inner.ListFolder(path, out);
}

// ---- MemoryFileSystem ------------------------------------------------------------------------

namespace {

std::vector<std::string> Parts(const std::filesystem::path& path) {
    std::vector<std::string> parts;
    // Normalising first makes different spellings of a path agree: "/a/./b/../c/" and "a/c" both
    // give "a", "c". The root gives an empty list.
    for (const auto& p : path.lexically_normal()) {
        const std::string s = p.string();
        if (s.empty() || s == "/" || s == ".") continue;
        parts.push_back(s);
    }
    return parts;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() {
    // This must be the first node made, because Find, Parent and PutFile start their walk at the
    // literal id 1.
    NewNode(true);  // the root, node 1
}

int MemoryFileSystem::NewNode(bool folder) {
    const int id = _nextNode++;
    _nodes[id].folder = folder;
    return id;
}

void MemoryFileSystem::CrashAfter(long operations) {
    // With 10 operations done, CrashAfter(3) stores 13: three more calls go through and the next
    // one is refused.
    _crashAt = operations < 0 ? -1 : _operations + operations;
    // Zero has to set the flag here, because reads look only at _crashed and do not go through
    // Step. With a positive count, reads keep working until a state-changing call runs into the
    // crash point.
    _crashed = operations == 0;
}

bool MemoryFileSystem::Step() {
    if (_crashed) return false;
    if (_crashAt >= 0 && _operations >= _crashAt) {
        _crashed = true;
        return false;
    }
    ++_operations;
    return true;
}

void MemoryFileSystem::Restart(Loss loss) {
    for (auto& [id, node] : _nodes) {
        if (loss == Loss::Nothing) break;
        // Each folder falls back on its own, so a rename between two folders is kept in full only
        // if both were synced.
        if (node.folder && loss == Loss::Unflushed) node.entries = node.flushedEntries;
        // A file that was never synced comes back empty. Under UnflushedData its name is still
        // there, which is the case of a rename that outlived its data.
        if (!node.folder) node.data = node.flushedData;
    }
    _handles.clear();
    _crashAt = -1;
    _crashed = false;
}

int MemoryFileSystem::Find(const std::filesystem::path& path) const {
    int node = 1;
    for (const std::string& part : Parts(path)) {
        const Node& n = _nodes.at(node);
        // A path that runs through a file counts as not found here, whereas Parent reports ENOTDIR
        // for it.
        if (!n.folder) return -1;
        auto it = n.entries.find(part);
        if (it == n.entries.end()) return -1;
        node = it->second;
    }
    return node;
}

int MemoryFileSystem::Parent(const std::filesystem::path& path, std::string& name, int& err) const {
    std::vector<std::string> parts = Parts(path);
    // The root has no parent and no name, so it cannot be created, renamed or removed.
    if (parts.empty()) {
        err = EINVAL;
        return -1;
    }
    name = parts.back();
    parts.pop_back();
    int node = 1;
    for (const std::string& part : parts) {
        const Node& n = _nodes.at(node);
        auto it = n.entries.find(part);
        if (it == n.entries.end()) {
            err = ENOENT;
            return -1;
        }
        node = it->second;
        // Checked after each step, so the next round can search the node's entries knowing it is a
        // folder.
        if (!_nodes.at(node).folder) {
            err = ENOTDIR;
            return -1;
        }
    }
    return node;
}

void MemoryFileSystem::PutFile(const std::filesystem::path& path, const std::string& bytes) {
    int node = 1;
    const std::vector<std::string> parts = Parts(path);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        auto it = _nodes.at(node).entries.find(parts[i]);
        int next = it == _nodes.at(node).entries.end() ? -1 : it->second;
        if (next < 0) {
            // Missing folders on the way are created as well; only the last part becomes a file.
            next = NewNode(!last);
            _nodes.at(node).entries[parts[i]] = next;
            // Entries and data go to both the current and the flushed side, so the file survives
            // any kind of Restart without a Sync.
            _nodes.at(node).flushedEntries[parts[i]] = next;
        }
        node = next;
    }
    _nodes.at(node).data = bytes;
    _nodes.at(node).flushedData = bytes;
}

std::optional<std::string> MemoryFileSystem::Contents(const std::filesystem::path& path) const {
    const int node = Find(path);
    if (node < 0 || _nodes.at(node).folder) return std::nullopt;
    return _nodes.at(node).data;
}

std::vector<std::string> MemoryFileSystem::Names(const std::filesystem::path& folder) const {
    std::vector<std::string> names;
    const int node = Find(folder);
    if (node < 0 || !_nodes.at(node).folder) return names;
    for (const auto& [name, id] : _nodes.at(node).entries) names.push_back(name);
    return names;
}

int MemoryFileSystem::CreateNew(const std::filesystem::path& path, int& handle) {
    if (!Step()) return EIO;
    std::string name;
    int err = 0;
    const int parent = Parent(path, name, err);
    if (parent < 0) return err;
    Node& p = _nodes.at(parent);
    if (p.entries.contains(name)) return EEXIST;
    const int node = NewNode(false);
    // Only the current entries change. To survive Loss::Unflushed, the name needs a Sync of the
    // folder and the content a separate Sync of the file.
    _nodes.at(parent).entries[name] = node;
    handle = _nextHandle++;
    _handles[handle] = {node, false};
    return 0;
}

int MemoryFileSystem::OpenFolder(const std::filesystem::path& path, int& handle) {
    if (_crashed) return EIO;
    const int node = Find(path);
    if (node < 0) return ENOENT;
    if (!_nodes.at(node).folder) return ENOTDIR;
    handle = _nextHandle++;
    _handles[handle] = {node, true};
    return 0;
}

int MemoryFileSystem::Write(int handle, const char* data, std::size_t size, std::size_t& written) {
    written = 0;
    if (!Step()) return EIO;
    auto it = _handles.find(handle);
    if (it == _handles.end() || it->second.folder) return EBADF;
    // Data is appended, as there is no file position; handles for writing come only from
    // CreateNew, which starts with an empty file.
    _nodes.at(it->second.node).data.append(data, size);
    written = size;
    return 0;
}

int MemoryFileSystem::Sync(int handle) {
    if (!Step()) return EIO;
    auto it = _handles.find(handle);
    if (it == _handles.end()) return EBADF;
    Node& n = _nodes.at(it->second.node);
    // One call serves both kinds of handle: a folder flushes its names, not the content of the
    // files in it, and a file flushes its bytes, not its name.
    if (n.folder)
        n.flushedEntries = n.entries;
    else
        n.flushedData = n.data;
    return 0;
}

int MemoryFileSystem::Close(int handle) {
    // After a crash the handle stays in the table until Restart clears them all.
    if (!Step()) return EIO;
    return _handles.erase(handle) == 1 ? 0 : EBADF;
}

int MemoryFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!Step()) return EIO;
    std::string fromName, toName;
    int err = 0;
    const int fromParent = Parent(from, fromName, err);
    if (fromParent < 0) return err;
    auto source = _nodes.at(fromParent).entries.find(fromName);
    if (source == _nodes.at(fromParent).entries.end()) return ENOENT;
    const int node = source->second;
    const int toParent = Parent(to, toName, err);
    if (toParent < 0) return err;
    auto& targets = _nodes.at(toParent).entries;
    if (auto existing = targets.find(toName); existing != targets.end()) {
        // Both names are links to the same file. As in POSIX, the rename succeeds and leaves both
        // in place.
        if (existing->second == node) return 0;
        const Node& target = _nodes.at(existing->second);
        if (_nodes.at(node).folder && !target.folder) return ENOTDIR;
        if (!_nodes.at(node).folder && target.folder) return EISDIR;
        if (target.folder && !target.entries.empty()) return ENOTEMPTY;
    }
    _nodes.at(fromParent).entries.erase(fromName);
    // Replaces an existing target in one step, so no call sees the name missing. The old target's
    // node remains, and the flushed entries may still lead to it after a crash.
    _nodes.at(toParent).entries[toName] = node;
    return 0;
}

int MemoryFileSystem::Link(const std::filesystem::path& existing, const std::filesystem::path& created) {
    if (!Step()) return EIO;
    const int node = Find(existing);
    if (node < 0) return ENOENT;
    if (_nodes.at(node).folder) return EPERM;
    std::string name;
    int err = 0;
    const int parent = Parent(created, name, err);
    if (parent < 0) return err;
    if (_nodes.at(parent).entries.contains(name)) return EEXIST;
    // Both names share one node, so content and its flushed state are common to them; removing one
    // name leaves the other working.
    _nodes.at(parent).entries[name] = node;
    return 0;
}

int MemoryFileSystem::RemoveFile(const std::filesystem::path& path) {
    if (!Step()) return EIO;
    std::string name;
    int err = 0;
    const int parent = Parent(path, name, err);
    if (parent < 0) return err;
    auto& entries = _nodes.at(parent).entries;
    auto it = entries.find(name);
    if (it == entries.end()) return ENOENT;
    if (_nodes.at(it->second).folder) return EISDIR;
    // Only the name goes. The node is kept for other links, open handles and flushed entries,
    // which can bring the file back after Restart(Loss::Unflushed) if the folder was not synced.
    entries.erase(it);
    return 0;
}

int MemoryFileSystem::MakeFolder(const std::filesystem::path& path) {
    if (!Step()) return EIO;
    std::string name;
    int err = 0;
    const int parent = Parent(path, name, err);
    if (parent < 0) return err;
    if (_nodes.at(parent).entries.contains(name)) return EEXIST;
    const int node = NewNode(true);
    _nodes.at(parent).entries[name] = node;
    return 0;
}

int MemoryFileSystem::RemoveFolder(const std::filesystem::path& path) {
    if (!Step()) return EIO;
    std::string name;
    int err = 0;
    const int parent = Parent(path, name, err);
    if (parent < 0) return err;
    auto& entries = _nodes.at(parent).entries;
    auto it = entries.find(name);
    if (it == entries.end()) return ENOENT;
    const Node& n = _nodes.at(it->second);
    if (!n.folder) return ENOTDIR;
    // Looks at the current entries only, so files whose removal is not yet flushed do not block
    // this.
    if (!n.entries.empty()) return ENOTEMPTY;
    entries.erase(it);
    return 0;
}

int MemoryFileSystem::ReadFile(const std::filesystem::path& path, std::string& out, std::size_t limit) {
    if (_crashed) return EIO;
    const int node = Find(path);
    if (node < 0) return ENOENT;
    const Node& n = _nodes.at(node);
    if (n.folder) return EISDIR;
    // A file of exactly `limit` bytes is still read. On every error `out` keeps its old value.
    if (n.data.size() > limit) return EFBIG;
    out = n.data;
    return 0;
}

int MemoryFileSystem::ListFolder(const std::filesystem::path& path, std::vector<FolderEntry>& out) {
    if (_crashed) return EIO;
    const int node = Find(path);
    if (node < 0) return ENOENT;
    if (!_nodes.at(node).folder) return ENOTDIR;
    // Cleared only after the checks, so a failed call leaves the caller's list alone. Names come
    // out sorted, in map order.
    out.clear();
    for (const auto& [name, id] : _nodes.at(node).entries)
        out.push_back({name, _nodes.at(id).folder ? FileKind::Folder : FileKind::File});
    return 0;
}

FileKind MemoryFileSystem::Kind(const std::filesystem::path& path) {
    // Has no error to return, so it answers from the current tree even after a crash.
    const int node = Find(path);
    if (node < 0) return FileKind::Missing;
    return _nodes.at(node).folder ? FileKind::Folder : FileKind::File;
}

}  // namespace kep
