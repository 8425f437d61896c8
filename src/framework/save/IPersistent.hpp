#pragma once
// A scene component whose state the persistence manager snapshots per scene: it names itself, turns
// its state into one text and back, and says whether it wants saving at all.
#include <string>

namespace kep {

class IPersistent {
  public:
    virtual ~IPersistent() = default;
    // Stable across runs: saved texts are filed under it.
    [[nodiscard]] virtual std::string GetGuid() const = 0;
    [[nodiscard]] virtual std::string OnSave() = 0;
    // Text that does not parse changes nothing (the component reports it).
    virtual void OnLoad(const std::string& data) = 0;
    [[nodiscard]] virtual bool ShouldBeSaved() const = 0;
};

}  // namespace kep
