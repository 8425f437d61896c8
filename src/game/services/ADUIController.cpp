/*
 * Shows and hides two pop-ups through their canvas groups and passes two button presses on to the
 * advert manager. Nothing about visibility is stored here: the shown state is read back from the
 * group, so a change made to the group elsewhere is seen too. A pop-up that is not assigned, or a
 * manager that does not exist, turns the call into a no-op.
 */
#include "game/services/ADUIController.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/services/ADManager.hpp"
#include "ui/CanvasGroup.hpp"

namespace kep {
namespace {

bool Shown(const Ref<CanvasGroup>& group) {
    const CanvasGroup* g = group.Get();
    // Both conditions must hold, so a group at alpha 0.5 that lets input through counts as hidden,
    // and so does a missing group.
    return g && g->alpha > 0.0f && g->blocksRaycasts;
}

}  // namespace

void ADUIController::Reflect(TypeBuilder<ADUIController>& t) {
    t.Field("breakTimePopup", &ADUIController::breakTimePopup);
    t.Field("internetConnectivityPopup", &ADUIController::internetConnectivityPopup);
    t.Operation("PlayInterstitial", &ADUIController::PlayInterstitial);
    t.Operation("RetryInternetConnection", &ADUIController::RetryInternetConnection);
    t.Operation("ShowBreakTimePopup", &ADUIController::ShowBreakTimePopup);
    t.Operation("HideBreakTimePopup", &ADUIController::HideBreakTimePopup);
}

void ADUIController::ShowBreakTimePopup() {
    if (CanvasGroup* g = breakTimePopup.Get()) g->Show();
}
void ADUIController::HideBreakTimePopup() {
    if (CanvasGroup* g = breakTimePopup.Get()) g->Hide();
}
void ADUIController::ShowInternetConnectivityPopup() {
    if (CanvasGroup* g = internetConnectivityPopup.Get()) g->Show();
}
void ADUIController::HideInternetConnectivityPopup() {
    if (CanvasGroup* g = internetConnectivityPopup.Get()) g->Hide();
}
bool ADUIController::BreakTimePopupShown() const { return Shown(breakTimePopup); }
bool ADUIController::InternetConnectivityPopupShown() const { return Shown(internetConnectivityPopup); }

void ADUIController::PlayInterstitial() {
    if (ADManager* manager = ADManager::Instance()) manager->TryShowInterstitial();
}

void ADUIController::RetryInternetConnection() {
    if (ADManager* manager = ADManager::Instance()) manager->RetryInternetConnection();
}

}  // namespace kep
