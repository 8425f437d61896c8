#pragma once
// A bar that shows how worn a durability component is (full when new, empty when worn out), read
// every frame so a use shows at once. It holds the component through a weak handle: an item that
// is gone (used up, dropped, the slot emptied) leaves the bar bound to nothing, never dangling.
#include <memory>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class DurabilityUseComponent;
class ProgressBar;

class DurabilityBar : public Behaviour {
  public:
    // The component shown; set at run time by the slot that draws it.
    std::weak_ptr<const DurabilityUseComponent> Component;

    void Bind(const std::shared_ptr<const DurabilityUseComponent>& component);
    void Show(bool shown);
    // The fraction shown, or none when no live component is bound.
    [[nodiscard]] float Fraction() const;

    void Awake() override;
    void Update() override;

    static void Reflect(TypeBuilder<DurabilityBar>& t);

  private:
    void Refresh();
    Ref<ProgressBar> _bar;
};

}  // namespace kep
