/*
 * Gives the engine's type registry the banner size enum and the three offline panel classes. One
 * call registers them all on the registry it is handed.
 */
#include "mobile/MobileTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "mobile/MobileServices.hpp"
#include "mobile/OfflinePanels.hpp"

namespace kep {

void RegisterMobileTypes(TypeRegistry& registry) {
    using namespace mobile;
    // Each string repeats its enumerator's spelling; an enumerator added later needs its own pair
    // here.
    registry.Enum<BannerType>("BannerType", {{"Banner", BannerType::Banner},
                                             {"SmartBanner", BannerType::SmartBanner},
                                             {"LargeBanner", BannerType::LargeBanner},
                                             {"MediumRectangle", BannerType::MediumRectangle}});
    registry.Register<HouseAdvertPanels>("HouseAdvertPanels");
    registry.Register<RatingPromptPanel>("RatingPromptPanel");
    registry.Register<DailyCalendarPanel>("DailyCalendarPanel");
}

}  // namespace kep
