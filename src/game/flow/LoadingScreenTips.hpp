#pragma once
// The tip line of the loading screen. The very first loading screen of an installation shows
// defaultTextAtStart (remembered as shown under the setting "DefaultLoadingKey"); every later one
// shows one of `phrases` at random, or "No tips available." when there are none.
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Text;

class LoadingScreenTips : public Behaviour {
  public:
    static void Reflect(TypeBuilder<LoadingScreenTips>& t);

    static constexpr const char* PrefsKey = "DefaultLoadingKey";

    std::string defaultTextAtStart;
    std::vector<std::string> phrases;
    Ref<Text> tipText;

    void ShowNewTip();

    void Start() override;
};

}  // namespace kep
