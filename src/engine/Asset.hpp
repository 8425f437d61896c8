#pragma once
// Base of every typed data record under content/ (item records, recipe tables, achievements, tips).
// Records are registered types read from JSON by the AssetLoader, loaded once and shared as
// std::shared_ptr<const T>; a copy to change at run time comes from CloneAsset.
#include <string>

namespace kep {

namespace detail {
struct AssetAccess;
}

class Asset {
  public:
    virtual ~Asset() = default;

    // Where the record came from, relative to the content directory ("items/Battery.json"). A record
    // written inside another carries that file and the JSON pointer ("items/Knife.json#/parts/0");
    // a record made in code has none.
    [[nodiscard]] const std::string& AssetPath() const { return _assetPath; }
    // The file name without folder or extension ("Battery"); empty for records made in code.
    [[nodiscard]] std::string AssetName() const;

  protected:
    Asset() = default;
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;

  private:
    friend struct detail::AssetAccess;
    std::string _assetPath;
};

}  // namespace kep
