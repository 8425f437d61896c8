#pragma once
// Counts photos: each "PhotoCaptured" game event (raised by a photo spot's CameraAction) adds one
// and announces the new count on the own bus (EventTriggerByNameAndInt, "PhotoCaptured"). It also
// remembers which photo spots were photographed, for spots that count once.
#include <set>
#include <string>
#include <string_view>

#include "framework/GameEvent.hpp"
#include "framework/managers/PersistentSingleton.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class PhotoClickManager : public PersistentSingleton<PhotoClickManager>, public GameEventListener {
  public:
    static void Reflect(TypeBuilder<PhotoClickManager>& t);

    int photosCaptured = 0;
    std::set<std::string, std::less<>> photographedSpots;

    [[nodiscard]] bool WasPhotographed(std::string_view spotID) const { return photographedSpots.count(spotID) > 0; }
    void MarkPhotographed(std::string_view spotID) { photographedSpots.emplace(spotID); }

    void OnEnable() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent& gameEvent) override;

  private:
    bool _listening = false;
};

}  // namespace kep
