#pragma once
// A facility device's saver: it answers the save lifecycle the same way for every record —
// "Save" writes the working copy, "Load" reads it (or the committed one), "DeleteFromMemory"
// deletes the working copy, "Reset" puts the designer values back. Derived savers say what saving,
// loading and resetting mean for their device and may hear further events first.
#include <string>

#include "game/persistence/SaverBase.hpp"

namespace kep {

template <class Record>
class FacilitySaver : public KepSaver<Record> {
  public:
    using KepSaver<Record>::SaveToMemory;
    virtual void SaveToMemory() = 0;
    virtual void Load() = 0;

    void OnGameEvent(const GameEvent& gameEvent) override {
        const std::string& name = gameEvent.EventName;
        if (name == "Save")
            SaveToMemory();
        else if (name == "Load")
            Load();
        else if (name == "DeleteFromMemory")
            this->DeleteSave();
        else if (name == "Reset")
            this->SetToDefault();
    }

  protected:
    using KepSaver<Record>::KepSaver;
};

}  // namespace kep
