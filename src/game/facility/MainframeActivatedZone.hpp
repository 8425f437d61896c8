#pragma once
// The facility mainframe's terminal. "PowerOnline" makes it activable; each "ServerFixed" counts a
// repaired server down, and the last one lets the display run the backup. Operating it opens the
// scene's mainframe display; once the servers are fixed, a character holding BackupDeviceID (only
// looked for, never taken) gets the display's backup button.
#include <string>
#include <vector>

#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "framework/GameEvent.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class MainframeUIController;

class MainframeActivatedZone : public ButtonActivatedZone, public GameEventListener {
  public:
    static void Reflect(TypeBuilder<MainframeActivatedZone>& t);

    int brokenServers = 3;
    bool allowDataBackup = false;
    bool RequiresBackupDevice = true;
    std::string BackupDeviceID;
    Hook OnMainframeTurnedOn;
    Ref<MainframeUIController> mainframeUI;  // the scene's first display when not set

    void TriggerButtonAction() override;
    void ServerFixed();
    void TurnOnMainframe();

    void OnEnable() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent& gameEvent) override;

  protected:
    void Initialization() override;

  private:
    std::vector<int> _keyList;
};

}  // namespace kep
