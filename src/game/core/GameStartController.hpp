#pragma once
// The start screen: offers "continue" only when a committed save exists, starts a new game (the
// committed save is deleted and every saver resets) or resumes the committed one.
//
// A designer may preset StoredLevelName: with no committed save the preset level is then the
// continue target (continue offered, the preset entry index kept), while isGameCreated stays false
// because no committed save exists.
#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "framework/save/SaveLoadMethods.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Button;

class GameStartController : public Behaviour {
  public:
    static void Reflect(TypeBuilder<GameStartController>& t);

    // The scene a new game starts in.
    std::string DefaultLevelName;
    // Where a continued game resumes; filled from the committed scene-settings record.
    std::string StoredLevelName;
    int StoredPointOfEntryIndex = 0;
    std::string FileName = "SceneSettings";
    std::string _diskFolderName = "Disk/";
    // The working folder, emptied by a new game as well (see CreateNewGame).
    std::string _memFolderName = "Memory/";
    std::string SaveFileExtension = ".sceneSettings";
    // The scene-settings saver's method and key, selected before the record is read: the current
    // method is whatever saver ran last, and under another key the record would not open.
    SaveLoadMethods SaveLoadMethod = SaveLoadMethods::Binary;
    std::string EncryptionKey = "MyVaultWords";
    Ref<Button> ContinueGameButton;
    // Opening the start screen asks the advert controller for an interstitial.
    bool forcePlayAtStart = false;

    // Deletes the committed save (and the working copy and the stored points of entry, so nothing of
    // a game abandoned earlier in the run carries over), raises "Reset" and goes to DefaultLevelName.
    void CreateNewGame();
    // Drops the working copy when there is a committed save (it is what continues), raises "Load",
    // stores the saved point of entry and goes to StoredLevelName.
    void ContinueSavedGame();

    void Start() override;

  private:
    void GoTo(const std::string& levelName);

    bool _committedSave = false;  // "Disk/" held a save when the screen started
};

}  // namespace kep
