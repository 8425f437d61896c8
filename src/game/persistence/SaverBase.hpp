#pragma once
// The pattern every saver follows: a component that owns one record, hears the save lifecycle game
// events while enabled, and keeps the record as FileName + SaveFileExtension in a working folder
// (written on "Save") with a committed folder as the fallback when loading.
//
// The save/load manager's method is one shared setting, so a saver selects its own method (and key)
// immediately before every save or load. A derived saver reacts to the events it cares about in
// OnGameEvent and uses SaveToMemory / LoadWithFallback / DeleteSave / SetToDefault.
//
//     class DoorSaver : public KepSaver<DoorRecord> {
//         void OnGameEvent(const GameEvent& e) override {
//             if (e.EventName == "Save") SaveToMemory(BuildRecord());
//             else if (e.EventName == "Load") { if (auto r = LoadWithFallback()) Apply(*r); }
//         }
//     };
#include <optional>
#include <string>

#include "engine/Component.hpp"
#include "framework/GameEvent.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "framework/save/SaveLoadMethods.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class SaverBase : public Behaviour, public GameEventListener {
  public:
    // The shared fields, in their designer order; derived savers call t.Base<SaverBase>() after
    // their own fields.
    static void Reflect(TypeBuilder<SaverBase>& t);

    SaveLoadMethods SaveLoadMethod = SaveLoadMethods::Binary;
    std::string FileName;
    std::string _memFolderName = "Memory/";
    std::string _diskFolderName = "Disk/";
    // With its leading ".".
    std::string SaveFileExtension;
    // Used by the two encrypted methods only.
    std::string EncryptionKey = std::string(SaveLoadManager::DefaultEncryptionKey);

    [[nodiscard]] std::string SaveFileName() const { return FileName + SaveFileExtension; }

    // Makes SaveLoadMethod (with EncryptionKey) the save/load manager's current method.
    void SelectMethod() const;
    // Deletes the working file.
    void DeleteSave();
    // Puts live state back to the designer-set start values. Savers without start values keep this.
    virtual void SetToDefault() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent&) override {}

  protected:
    SaverBase(std::string fileName, std::string extension)
        : FileName(std::move(fileName)), SaveFileExtension(std::move(extension)) {}

  private:
    bool _listening = false;
};

template <class Record>
class KepSaver : public SaverBase {
  public:
    // Selects the method and writes `record` to the working folder; false (logged) on failure.
    bool SaveToMemory(const Record& record) {
        SelectMethod();
        return SaveLoadManager::Save(record, SaveFileName(), _memFolderName);
    }
    // The working copy, else the committed one; nothing when neither loads.
    [[nodiscard]] std::optional<Record> LoadWithFallback() {
        SelectMethod();
        if (std::optional<Record> record = SaveLoadManager::Load<Record>(SaveFileName(), _memFolderName))
            return record;
        SelectMethod();
        return SaveLoadManager::Load<Record>(SaveFileName(), _diskFolderName);
    }

  protected:
    using SaverBase::SaverBase;
};

}  // namespace kep
