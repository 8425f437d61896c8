/*
 * Keeps the advert controller as a per-runtime service holding one non-owning pointer. Registering
 * creates the service on first use, while looking up or requesting an advert never does.
 */
#include "game/core/InterstitialAdverts.hpp"

#include <memory>

namespace kep {
namespace {

InterstitialAdverts& SlotOf(Runtime& runtime) {
    if (auto* slot = runtime.GetService<InterstitialAdverts>()) return *slot;
    return runtime.AddService(std::make_unique<InterstitialAdverts>());
}

}  // namespace

void InterstitialAdverts::SetController(Runtime& runtime, IInterstitialAdvertController* controller) {
    SlotOf(runtime)._controller = controller;
}

void InterstitialAdverts::ClearController(Runtime& runtime, IInterstitialAdvertController* controller) {
    InterstitialAdverts& slot = SlotOf(runtime);
    // The comparison protects a successor: if B registers after A, a late clear from A leaves B in
    // place.
    if (slot._controller == controller) slot._controller = nullptr;
}

IInterstitialAdvertController* InterstitialAdverts::Controller(Runtime& runtime) {
    auto* slot = runtime.GetService<InterstitialAdverts>();
    return slot ? slot->_controller : nullptr;
}

bool InterstitialAdverts::TryShowInterstitial(Runtime& runtime) {
    IInterstitialAdvertController* controller = Controller(runtime);
    if (!controller) return false;
    controller->TryShowInterstitial();
    return true;
}

}  // namespace kep
