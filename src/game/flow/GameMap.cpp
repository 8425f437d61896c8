/*
 * Opens and closes the map screen and lets spots in the level open it with their own position. A
 * spot finds the display once in Start and later passes its position on; the display moves the
 * icon and runs its hooks. Whether the map is open is not stored but read from the container's
 * active switch.
 */
#include "game/flow/GameMap.hpp"

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/RectTransform.hpp"

namespace kep {

void GameMapUIDisplay::Reflect(TypeBuilder<GameMapUIDisplay>& t) {
    t.Field("MapContainer", &GameMapUIDisplay::MapContainer);
    t.Field("MyPositionIcon", &GameMapUIDisplay::MyPositionIcon);
    t.Field("OnMapOpened", &GameMapUIDisplay::OnMapOpened);
    t.Field("OnMapClosed", &GameMapUIDisplay::OnMapClosed);
    // Raises names the hook that the operation invokes, so keep it in step with the method body.
    t.Operation("ShowMap", &GameMapUIDisplay::ShowMap).Raises({"OnMapOpened"});
    t.Operation("HideMap", &GameMapUIDisplay::HideMap).Raises({"OnMapClosed"});
}

bool GameMapUIDisplay::HoldsPauseButton() const {
    // The frame test covers the Pause press that closes the map, whichever component updates
    // first. Closed in frame 120, this is still true in 120 and false in 121, when the button is
    // free again.
    return Showing() || _closedFrame == GetRuntime().GetTime().frameCount;
}

bool GameMapUIDisplay::Showing() const {
    const CanvasGroup* container = MapContainer.Get();
    return container && container->GetObject().ActiveSelf();
}

void GameMapUIDisplay::SetShown(bool shown) {
    if (CanvasGroup* container = MapContainer.Get()) container->GetObject().SetActive(shown);
}

// Leaves the icon where it was placed last.
void GameMapUIDisplay::ShowMap() {
    SetShown(true);
    OnMapOpened.Invoke();
}

void GameMapUIDisplay::ShowMapWithMyPosition(Vec2 myPosition) {
    SetShown(true);
    if (RectTransform* icon = MyPositionIcon.Get()) icon->anchoredPosition = myPosition;
    OnMapOpened.Invoke();
}

void GameMapUIDisplay::HideMap() {
    SetShown(false);
    // Stamped even if the map was already closed, and OnMapClosed runs then too.
    _closedFrame = GetRuntime().GetTime().frameCount;
    OnMapClosed.Invoke();
}

void GameMapUIDisplay::Update() {
    // Esc closes the open map (and only the map: the pause menu leaves that press alone).
    if (Showing() && GetRuntime().Input().GetButtonDown("Pause")) HideMap();
}

void GameMapInteraction::Reflect(TypeBuilder<GameMapInteraction>& t) {
    t.Field("myPositionOnUIMap", &GameMapInteraction::myPositionOnUIMap);
    t.Operation("ShowLevelMap", &GameMapInteraction::ShowLevelMap);
}

void GameMapInteraction::Start() {
    // Searched once only, so a display created after this Start is not picked up.
    _display = Ref<GameMapUIDisplay>(GetRuntime().FindObjectOfType<GameMapUIDisplay>(true));
    if (!_display) Log::Warning("Game Map UI Display cannot be found");
}

void GameMapInteraction::ShowLevelMap() {
    if (GameMapUIDisplay* display = _display.Get()) display->ShowMapWithMyPosition(myPositionOnUIMap);
}

}  // namespace kep
