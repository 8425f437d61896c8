#include "game/services/PrivacyPolicy.hpp"

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "mobile/MobileServices.hpp"

namespace kep {

void PrivacyPolicy::Reflect(TypeBuilder<PrivacyPolicy>& t) {
    t.Field("policyURL", &PrivacyPolicy::policyURL);
    t.Operation("OpenURL", &PrivacyPolicy::OpenURL);
}

bool PrivacyPolicy::OpenURL() {
    if (!mobile::IsBrowserUrl(policyURL)) {
        // The address itself is not echoed: it is scene data and may hold anything.
        Log::Warning("PrivacyPolicy on '" + GetObject().Path() +
                     "': refused to open policyURL, which is not an http or https address with a host");
        return false;
    }
    return mobile::MobileServices::Of(GetRuntime()).Browser().OpenUrl(policyURL);
}

}  // namespace kep
