#pragma once
// A save point: its designer actions call SaveGame, which commits a save through the run's
// KepGameSaveManager (found when the terminal starts). Without one, using the terminal does nothing.
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class KepGameSaveManager;

class GameSaveTerminal : public Behaviour {
  public:
    static void Reflect(TypeBuilder<GameSaveTerminal>& t);

    void SaveGame();

    void Start() override;

  private:
    Ref<KepGameSaveManager> _gameSaveManager;
};

}  // namespace kep
