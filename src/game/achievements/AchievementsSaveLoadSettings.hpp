#pragma once
// Keeps achievement progress in its own file ("Data/Achievements.QDX" by default), apart from the
// game's working and committed folders, so a new game never touches it. Saves on "SaveAchievements"
// (framework game event) and on each completion and claim (own bus); loads on "Load" and when it
// starts, so the start screen's window shows saved progress too. It works on the achievement
// manager's records.
//
// A file that is there but cannot be read is set aside (the save layer renames damaged files to
// "<name>.corrupt-<n>"; an intact file in another method or a newer version is moved aside here as
// well) and logged; the records then start from zero, and the next save writes a fresh file without
// destroying the old one.
#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "framework/GameEvent.hpp"
#include "framework/save/SaveLoadMethods.hpp"
#include "game/achievements/AchievementsRecord.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class AchievementsSaveLoadSettings : public Behaviour, public GameEventListener {
  public:
    static void Reflect(TypeBuilder<AchievementsSaveLoadSettings>& t);

    SaveLoadMethods SaveLoadMethod = SaveLoadMethods::Binary;
    std::string FileName = "Achievements";
    std::string FolderName = "Data/";
    std::string SaveFileExtension = ".QDX";
    std::string EncryptionKey = "MyVaultWords";

    [[nodiscard]] std::string SaveFileName() const { return FileName + SaveFileExtension; }

    [[nodiscard]] AchievementsSettings BuildRecord() const;
    virtual bool Save();
    virtual void Load();
    virtual void DeleteSave();
    virtual void InitializeSaveLoadMethod();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnGameEvent(const GameEvent& gameEvent) override;
    void OnAchievementEvent(std::string_view eventName, std::string_view achievementID);

  private:
    bool _listening = false;
};

}  // namespace kep
