#pragma once
// Saves the photo manager's count (and photographed spots) on "Save", restores it on "Load", and
// sets it to 0 on "Reset" (a new game).
#include "game/flow/PhotoCaptureSettings.hpp"
#include "game/persistence/SaverBase.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class PhotoClickSaveLoadSettings : public KepSaver<PhotoCaptureSettings> {
  public:
    static void Reflect(TypeBuilder<PhotoClickSaveLoadSettings>& t);

    PhotoClickSaveLoadSettings() : KepSaver("PhotoCapture", ".photocapture") {}

    [[nodiscard]] PhotoCaptureSettings BuildRecord() const;
    void SaveSettings();
    void LoadSettings();
    void SetToDefault() override;
    void Awake() override;
    void OnGameEvent(const GameEvent& gameEvent) override;
};

}  // namespace kep
