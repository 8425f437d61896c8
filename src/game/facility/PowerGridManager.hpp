#pragma once
// Remembers whether the power grid is on (MMPowerGridSettings), one per scene. It hears
// "TurnPowerGridON" (on), "Reset" (off, without switching off what is already powered), "Save",
// "Load" and "DeleteFromMemory". A load that finds the grid on announces "TurnPowerGridON" again,
// so every receiver is powered anew.
//
// The default file is the scene settings' own name: a level that has both gives this one another
// FileName (kep check reports the pair).
#include <string>

#include "game/facility/MMPowerGridSettings.hpp"
#include "game/facility/FacilitySaver.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class PowerGridManager : public FacilitySaver<MMPowerGridSettings> {
  public:
    static void Reflect(TypeBuilder<PowerGridManager>& t);

    PowerGridManager() : FacilitySaver("SceneSettings", ".sceneSettings") {}

    std::string PlayerID = "Player1";
    bool poweredON = false;

    void SetDefaults() { poweredON = false; }
    void SetToDefault() override { SetDefaults(); }
    void SaveToMemory() override;
    void Load() override;

    void OnGameEvent(const GameEvent& gameEvent) override;
};

}  // namespace kep
