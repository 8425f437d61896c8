/*
 * Forwards rating requests to the mobile rating service and, while enabled, turns a Rated answer
 * into a game event. IncreasePopupEvent counts first and then asks whether the prompt is due;
 * ShowPopup and ForceShowPopup skip both steps.
 */
#include "game/services/RateUs.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/EventNames.hpp"
#include "game/services/LaunchOnce.hpp"

namespace kep {

void RateUs::Reflect(TypeBuilder<RateUs>& t) {
    t.Operation("IncreasePopupEvent", &RateUs::IncreasePopupEvent);
    t.Operation("ShowPopup", &RateUs::ShowPopup);
    t.Operation("ForceShowPopup", &RateUs::ForceShowPopup);
    t.Operation("CountLaunch", &RateUs::CountLaunch);
}

mobile::IRatingService& RateUs::Rating() { return mobile::MobileServices::Of(GetRuntime()).Rating(); }

void RateUs::OnEnable() {
    Rating().SetAnswerListener([](mobile::RatingAnswer answer) {
        // Other answers raise nothing. The lambda captures nothing, so it does not depend on this
        // component's lifetime.
        if (answer == mobile::RatingAnswer::Rated) EventManager::OnEventTriggerByName(EventNames::RateUsComplete);
    });
}

void RateUs::OnDisable() { Rating().SetAnswerListener(nullptr); }

void RateUs::IncreasePopupEvent() {
    Rating().IncreaseCustomEvents();
    if (Rating().ShouldShowPopup()) Rating().ShowPopup();
}

void RateUs::CountLaunch() {
    if (LaunchOnce::First(GetRuntime(), "RateUs.CountLaunch")) IncreasePopupEvent();
}

void RateUs::ShowPopup() { Rating().ShowPopup(); }
void RateUs::ForceShowPopup() { Rating().ForceShowPopup(); }

}  // namespace kep
