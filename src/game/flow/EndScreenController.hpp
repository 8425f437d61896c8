#pragma once
// The end screen of a run: a panel that names the ending reached and offers the way back to the
// start screen. An ending's delayed actions call ShowEscape or ShowTrapped; a screen already shown
// stays as it is, so a second ending cannot replace the first.
#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Text;

class EndScreenController : public Behaviour {
  public:
    static void Reflect(TypeBuilder<EndScreenController>& t);

    // Kept switched off in the scene.
    Ref<SceneObject> Panel;
    Ref<Text> Title;
    Ref<Text> Body;
    std::string EscapeTitle = "You escaped";
    std::string EscapeText = "The gate closes behind you. Daylight, at last.";
    std::string TrappedTitle = "Trapped";
    std::string TrappedText = "The lift doors lock. The lights go out, one floor at a time.";

    void ShowEscape();
    void ShowTrapped();
    void QuitToStartScreen();

    [[nodiscard]] bool Showing() const;

  private:
    void Show(const std::string& title, const std::string& body);
};

}  // namespace kep
