#pragma once
// The screen a level that could not be loaded leads to (LoadingScreen::ErrorSceneName): it names the
// level and the first thing wrong with its data, and goes back to the start screen from its button
// (Return) or from ReturnButton.
#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Text;

class LoadErrorScreen : public Behaviour {
  public:
    static void Reflect(TypeBuilder<LoadErrorScreen>& t);

    // Filled at start: "'Level1' could not be loaded." and the reason.
    Ref<Text> LevelText;
    Ref<Text> ReasonText;
    std::string ReturnSceneName = "StartScreen";
    // An input button that returns too ("Interact": E).
    std::string ReturnButton = "Interact";

    void Return();

    void Start() override;
    void Update() override;

  private:
    bool _returning = false;
};

}  // namespace kep
