#pragma once
// Opens the privacy-policy page in the system browser. The address is scene data, so only http and
// https addresses with a host are handed over (as one argument to the opener, never through a
// shell); anything else is refused with a warning.
#include <string>

#include "engine/Component.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class PrivacyPolicy : public Behaviour {
  public:
    static void Reflect(TypeBuilder<PrivacyPolicy>& t);

    std::string policyURL = "https://kep-game.example/privacy";

    // Whether the address was handed to the browser.
    bool OpenURL();
};

}  // namespace kep
