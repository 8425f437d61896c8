/*
 * Makes the service components known to the registry under fixed string names, each equal to its
 * class name. A base class such as ADManager or RewardADCallbackBase is registered ahead of the
 * classes derived from it. RemoteSettings reflects nothing and is listed so that scenes naming it
 * still load.
 */
#include "game/services/ServiceTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/services/ADUIController.hpp"
#include "game/services/DailyRewards.hpp"
#include "game/services/GDPRPopupUI.hpp"
#include "game/services/KepADManager.hpp"
#include "game/services/PrivacyPolicy.hpp"
#include "game/services/RateUs.hpp"
#include "game/services/RewardADCallbackBase.hpp"

namespace kep {

void RegisterServiceTypes(TypeRegistry& registry) {
    registry.Register<ADManager>("ADManager");
    registry.Register<KepADManager>("KepADManager");
    registry.Register<ADUIController>("ADUIController");
    registry.Register<RewardADCallbackBase>("RewardADCallbackBase");
    registry.Register<PurchaseADCallback>("PurchaseADCallback");
    registry.Register<ReviveADCallback>("ReviveADCallback");
    registry.Register<GDPRPopupUI>("GDPRPopupUI");
    registry.Register<PrivacyPolicy>("PrivacyPolicy");
    registry.Register<RateUs>("RateUs");
    registry.Register<DailyRewards>("DailyRewards");
    registry.Register<RemoteSettings>("RemoteSettings");
}

}  // namespace kep
