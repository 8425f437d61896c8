#pragma once
// A 0/1 setting of the settings store switched by a button ("Toggle"), its label reading
// "<caption>: On" or "<caption>: Off". Saved at once, like the rest of the settings screen.
#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Text;

class SettingToggle : public Behaviour {
  public:
    std::string key;
    std::string caption;
    int defaultValue = 0;
    Ref<Text> label;

    static void Reflect(TypeBuilder<SettingToggle>& t);

    void OnEnable() override { Refresh(); }
    void Toggle();
    [[nodiscard]] bool On() const;

  private:
    void Refresh();
};

}  // namespace kep
