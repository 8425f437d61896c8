#pragma once
// Rescans every path graph once "Load" has put the level's saved objects back: the graphs were
// scanned when the level started, before a crate moved on an earlier visit returned to where it was
// left, and enemy paths would otherwise run through it (and round the place it left). Put one in a
// level whose saved objects block paths. The scan waits for the end of the frame: the other
// listeners of "Load" (the persistence manager among them) may hear it after this one.
#include "game/persistence/GameEventBehaviour.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class RescanGraphsOnLoad : public GameEventBehaviour {
  public:
    void OnGameEvent(const GameEvent& gameEvent) override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<RescanGraphsOnLoad>& t);

  private:
    bool _scanPending = false;
};

}  // namespace kep
