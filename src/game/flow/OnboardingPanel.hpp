#pragma once
// The introduction shown on a new game's first level: a panel of lines read one after another
// (Next), or skipped. The end of the lines runs OnFinished, a skip runs OnSkipped (the level
// releases the first-play pause and skips the introduction area from those). The player may walk
// while it shows: the first-play pause holds the enemies, not the player, and a panel that took
// Interact would keep the player from the zones it describes.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Text;

class OnboardingPanel : public Behaviour {
  public:
    static void Reflect(TypeBuilder<OnboardingPanel>& t);

    // Kept switched off in the scene.
    Ref<SceneObject> Panel;
    Ref<Text> Body;
    // Shows "n / count" when set.
    Ref<Text> Progress;
    std::vector<std::string> Lines;
    Hook OnFinished;
    Hook OnSkipped;

    // From the first line; a panel without lines finishes at once.
    void Show();
    void Next();
    void Skip();

    [[nodiscard]] bool Showing() const;
    [[nodiscard]] std::size_t LineIndex() const { return _line; }

  private:
    void ShowLine();
    void Close();

    std::size_t _line = 0;
};

}  // namespace kep
