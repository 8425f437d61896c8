#pragma once
// The level map. GameMapUIDisplay is the map screen (a UI container, the "you are here" icon on
// it); GameMapInteraction is a spot of the level (a wall map, a terminal) whose ShowLevelMap opens
// the screen with the icon at that spot's place on the picture. A spot without a map screen in the
// scene logs "Game Map UI Display cannot be found" once and opens nothing.
#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CanvasGroup;
class RectTransform;

class GameMapUIDisplay : public Behaviour {
  public:
    static void Reflect(TypeBuilder<GameMapUIDisplay>& t);

    Ref<CanvasGroup> MapContainer;
    Ref<RectTransform> MyPositionIcon;
    Hook OnMapOpened;
    Hook OnMapClosed;

    void ShowMap();
    void ShowMapWithMyPosition(Vec2 myPosition);
    void HideMap();

    [[nodiscard]] bool Showing() const;
    // Showing, or closed by this frame's Pause press.
    [[nodiscard]] bool HoldsPauseButton() const;

    void Update() override;

  private:
    void SetShown(bool shown);
    std::int64_t _closedFrame = -1;
};

class GameMapInteraction : public Behaviour {
  public:
    static void Reflect(TypeBuilder<GameMapInteraction>& t);

    Vec2 myPositionOnUIMap{0.0f, 0.0f};

    void ShowLevelMap();

    void Start() override;

  private:
    Ref<GameMapUIDisplay> _display;
};

}  // namespace kep
