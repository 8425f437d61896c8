#pragma once
// The game's input manager: the framework's, unchanged, so that scenes name one game-specific
// input manager.
#include "framework/character/InputManager.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class KepInputManager : public InputManager {
  public:
    static void Reflect(TypeBuilder<KepInputManager>& t);
};

}  // namespace kep
