/*
 * Ties a saver to the game events and to the shared save/load manager: enabling registers it as a
 * listener, disabling takes it off, and _listening keeps the two paired.
 */
#include "game/persistence/SaverBase.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/persistence/SaverFiles.hpp"

namespace kep {

void SaverBase::Reflect(TypeBuilder<SaverBase>& t) {
    t.Field("SaveLoadMethod", &SaverBase::SaveLoadMethod);
    t.Field("FileName", &SaverBase::FileName);
    t.Field("_memFolderName", &SaverBase::_memFolderName);
    t.Field("_diskFolderName", &SaverBase::_diskFolderName);
    t.Field("SaveFileExtension", &SaverBase::SaveFileExtension);
    t.Field("EncryptionKey", &SaverBase::EncryptionKey);
    t.Operation("DeleteSave", &SaverBase::DeleteSave);
    t.Operation("SetToDefault", &SaverBase::SetToDefault);
}

void SaverBase::SelectMethod() const {
    SaveLoadManager::SetMethod(SaveLoadMethod, EncryptionKey);
}

void SaverBase::DeleteSave() {
    // Only the working copy goes; LoadWithFallback can still return the committed one afterwards.
    SaveLoadManager::DeleteSave(SaveFileName(), _memFolderName);
}

void SaverBase::OnEnable() {
    WarnIfSaverFileShared(*this);
    GameEventManager::AddListener(this);
    _listening = true;
}

void SaverBase::OnDisable() {
    // Without an earlier OnEnable there is no registration to remove.
    if (!_listening) return;
    GameEventManager::RemoveListener(this);
    _listening = false;
}

}  // namespace kep
