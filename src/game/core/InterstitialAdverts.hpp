#pragma once
// Where the start screen and the level manager ask for an interstitial advert. The advert controller
// belongs to the mobile services; it registers itself here while it is enabled, and until one does
// every request is skipped. One slot per runtime.
#include "engine/Runtime.hpp"
#include "engine/RuntimeService.hpp"

namespace kep {

class IInterstitialAdvertController {
  public:
    virtual ~IInterstitialAdvertController() = default;
    virtual void TryShowInterstitial() = 0;
};

class InterstitialAdverts : public RuntimeService {
  public:
    // Null clears the slot; clearing with another controller than the registered one changes nothing.
    static void SetController(Runtime& runtime, IInterstitialAdvertController* controller);
    static void ClearController(Runtime& runtime, IInterstitialAdvertController* controller);
    [[nodiscard]] static IInterstitialAdvertController* Controller(Runtime& runtime);
    // Calls the controller's TryShowInterstitial; false (nothing done) when there is none.
    static bool TryShowInterstitial(Runtime& runtime);

  private:
    IInterstitialAdvertController* _controller = nullptr;
};

}  // namespace kep
