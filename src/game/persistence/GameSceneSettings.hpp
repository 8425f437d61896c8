#pragma once
// Saves where the player is (MMGameSceneSettings) on every "Save". "Load" only reads the record:
// the start screen is its consumer, so live state never changes here. "DeleteFromMemory" deletes the
// working file; "Reset" is ignored.
#include <optional>

#include "game/persistence/MMGameSceneSettings.hpp"
#include "game/persistence/SaverBase.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class GameSceneSettings : public KepSaver<MMGameSceneSettings> {
  public:
    static void Reflect(TypeBuilder<GameSceneSettings>& t);

    GameSceneSettings() : KepSaver("SceneSettings", ".sceneSettings") {}

    // The record as it stands now.
    [[nodiscard]] MMGameSceneSettings BuildRecord() const;
    void SaveSceneSettings();
    void LoadSceneSettings();
    // What the last "Load" read; empty when nothing was found.
    [[nodiscard]] const std::optional<MMGameSceneSettings>& LoadedSettings() const { return _loaded; }

    void OnGameEvent(const GameEvent& gameEvent) override;

  private:
    std::optional<MMGameSceneSettings> _loaded;
};

}  // namespace kep
