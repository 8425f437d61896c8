/*
 * Makes the achievement types, together with the camera and photo types from game/flow, known to
 * the type registry under fixed names. It holds no state and does nothing beyond the single
 * registration function, which has to be called with the registry to be filled.
 */
#include "game/achievements/AchievementTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/achievements/AchievementNotificationUI.hpp"
#include "game/achievements/AchievementSO.hpp"
#include "game/achievements/AchievementThumbnailButton.hpp"
#include "game/achievements/AchievementTracker.hpp"
#include "game/achievements/AchievementUI.hpp"
#include "game/achievements/AchievementsSaveLoadSettings.hpp"
#include "game/achievements/KepAchievementManager.hpp"
#include "game/flow/CameraActivatedZone.hpp"
#include "game/flow/CameraItem.hpp"
#include "game/flow/KepPhotoCapturedDisplayUI.hpp"
#include "game/flow/PhotoClickManager.hpp"
#include "game/flow/PhotoClickSaveLoadSettings.hpp"

namespace kep {

// Each name is the class name spelled out as text, so renaming a class does not change its
// registered name by itself. A new type needs its header included above as well as a line here.
void RegisterAchievementTypes(TypeRegistry& registry) {
    registry.Register<AchievementSO>("AchievementSO");
    registry.Register<KepAchievementSO>("KepAchievementSO");
    registry.Register<AchievementManager>("AchievementManager");
    registry.Register<KepAchievementManager>("KepAchievementManager");
    registry.Register<AchievementsSaveLoadSettings>("AchievementsSaveLoadSettings");
    registry.Register<AchievementTracker>("AchievementTracker");
    registry.Register<AchievementUI>("AchievementUI");
    registry.Register<AchievementThumbnailButton>("AchievementThumbnailButton");
    registry.Register<AchievementNotificationUI>("AchievementNotificationUI");
    registry.Register<AchievementNotifierWindow>("AchievementNotifierWindow");
    // The camera and photo types live under game/flow but are registered here with the
    // achievements.
    registry.Register<CameraItem>("CameraItem");
    registry.Register<CameraActivatedZone>("CameraActivatedZone");
    registry.Register<PhotoClickManager>("PhotoClickManager");
    registry.Register<PhotoClickSaveLoadSettings>("PhotoClickSaveLoadSettings");
    registry.Register<KepPhotoCapturedDisplayUI>("KepPhotoCapturedDisplayUI");
}

}  // namespace kep
