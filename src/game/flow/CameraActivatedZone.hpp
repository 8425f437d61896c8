#pragma once
// A photo spot: the player stands in it and presses the interact button; with the camera item in
// the main inventory (or RequiresCamera off) a photo is taken: the camera is used (it is not
// consumed), CameraAction runs (the shipped spots announce the shot with AnnouncePhoto) and the
// zone's activation step runs once. A spot counts one photo only, unless AllowRepeatPhotos: a spot
// that was photographed refuses with its error prompt, also after a reload (the photo manager keeps
// the spots by SpotID, the object's name when empty).
#include <string>
#include <vector>

#include "engine/Hook.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class CameraActivatedZone : public ButtonActivatedZone {
  public:
    static void Reflect(TypeBuilder<CameraActivatedZone>& t);

    bool RequiresCamera = true;
    std::string CameraID;
    Hook CameraAction;
    // Kept for designers; the zone never runs them itself.
    Hook OnZoneEntered;
    Hook OnZoneExit;
    std::string SpotID;
    bool AllowRepeatPhotos = false;

    void TriggerButtonAction() override;
    void TriggerCameraAction();
    // Raises the "PhotoCaptured" game event the photo manager counts.
    void AnnouncePhoto();

    [[nodiscard]] const std::vector<int>& KeyList() const { return _keyList; }
    [[nodiscard]] std::string EffectiveSpotID() const;

  private:
    std::vector<int> _keyList;
};

}  // namespace kep
