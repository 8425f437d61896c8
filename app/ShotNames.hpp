#pragma once
// The folder PNG frames go to, made when missing, and the names inside it.
#include <filesystem>
#include <string>

namespace kep::app {

class ShotFolder {
  public:
    explicit ShotFolder(std::string folder) : _folder(std::move(folder)) {}

    [[nodiscard]] bool Enabled() const { return !_folder.empty(); }
    // Makes the folder; prints why not and returns false when it cannot.
    bool Prepare();
    // "<folder>/frame_000030.png", or "<folder>/<name>.png".
    [[nodiscard]] std::filesystem::path PathFor(long frame, const std::string& name) const;
    void CountWritten() { ++_written; }
    [[nodiscard]] int Written() const { return _written; }
    [[nodiscard]] const std::string& Folder() const { return _folder; }

  private:
    std::string _folder;
    int _written = 0;
};

}  // namespace kep::app
