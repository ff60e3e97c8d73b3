#include "engine/services/setup_services.h"

#include "resources/setup_strings.h"
#include "uefi/debug.h"

namespace {

// The protocol's members carry no instance; a driver has one engine, and they reach its services through this.
SetupServices* gServices = nullptr;

// The graphical message box that says why the profile page cannot open: the plain box with one button.
constexpr uint8_t kProfileUnavailableBoxType = 1;

}  // namespace

SetupServices::SetupServices(const SetupServicesParts& parts) : parts_(parts) {
  protocol_ = {GetVarTablesEntry,      VarWriteEntry,    VarReadEntry,  MsgBoxEntry,
               FindVariableEntry,      InputFlagsEntry,  ReservedEntry, ShowDialogPageEntry,
               LaunchUserProfileEntry, LoadDefaultsEntry};
  gServices = this;
}

SetupServices::~SetupServices() {
  if (gServices == this) gServices = nullptr;
}

SetupServices& SetupServices::Current() {
  if (!gServices) Panic("the setup services are called after the engine has gone");
  return *gServices;
}

void SetupServices::SetupServicesInstall(Handle image) {
  if (!installed_) {
    auto installed = InstalledProtocol::Install(protocol_, image);
    if (installed)
      installed_ = *std::move(installed);
    else
      DebugPrint("setup services: install failed: %r", installed.status());
  }
  ProtocolSignal(kSetupServicesStartedSignal);
}

Status SetupServices::SvcGetVarTables(SetupVarTables* record) {
  if (!record) return EFI_INVALID_PARAMETER;
  record->varCache = parts_.cache.VarCache();
  record->variableList = &parts_.setup.variables;
  return EFI_SUCCESS;
}

Status SetupServices::VarWriteByIndex(size_t index, const void* buffer, size_t size) {
  if (!buffer || index >= parts_.setup.variables.size()) return EFI_INVALID_PARAMETER;
  return parts_.cache.VarWriteByIndex(static_cast<VariableIndex>(index),
                                      Bytes(static_cast<const uint8_t*>(buffer), size));
}

void* SetupServices::VarReadByIndex(size_t index, size_t* size) {
  if (size) *size = 0;
  if (index >= parts_.setup.variables.size()) return nullptr;
  auto value = parts_.cache.VarReadByIndex(static_cast<VariableIndex>(index));
  if (!value) return nullptr;
  if (size) *size = value->size();
  return value->Release();
}

uint8_t SetupServices::SvcMsgBoxByStringId(const SetupMsgBoxRecord* record, uint8_t boxType) {
  if (!record) return kSetupMsgBoxFailed;
  if (!postManager_) postManager_ = LocateProtocol<PostManagerProtocol>();
  if (!postManager_) return kSetupMsgBoxFailed;
  auto title = parts_.strings.HiiGetStringPlatformLang(record->hiiHandle, record->titleId);
  auto message = parts_.strings.HiiGetStringPlatformLang(record->hiiHandle, record->messageId);
  if (!title || !message) return kSetupMsgBoxFailed;
  uint8_t chosen = 0;
  if (Failed(postManager_->PostMsgBox(title->c_str(), message->c_str(), boxType, &chosen))) return kSetupMsgBoxFailed;
  return chosen;
}

Status SetupServices::SvcFindVariable(const char16_t* name, const Guid* vendor, void** buffer, size_t* size) {
  if (!name || !vendor || !buffer || !size) return EFI_INVALID_PARAMETER;
  VarCacheArray* cache = parts_.cache.VarCache();
  if (!cache) return EFI_NOT_FOUND;
  const StringView wanted(name);
  const auto& variables = parts_.setup.variables;
  for (size_t index = 0; index < variables.size() && index < cache->size(); ++index) {
    if (variables[index].name != wanted || variables[index].vendor != *vendor) continue;
    PoolBuffer& entry = (*cache)[index];
    if (entry.empty()) return EFI_NOT_FOUND;
    *buffer = entry.data();
    *size = entry.size();
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

Status SetupServices::SvcShowDialogPage(HiiHandle hiiHandle, StringId titleId, StringId promptId, char16_t* buffer,
                                        size_t size) {
  if (!buffer && size != 0) return EFI_INVALID_PARAMETER;
  return parts_.dialogs.DlgInputBox(hiiHandle, titleId, promptId, buffer, size);
}

Status SetupServices::SvcLaunchUserProfile(void* callback) {
  ServiceDialogs& dialogs = parts_.dialogs;
  if (Failed(dialogs.UsbFsListScan()) || dialogs.UsbFsListCount() == 0) {
    dialogs.UsbFsListFree();
    auto title = parts_.strings.HiiGetStringPlatformLang(kEngineStrings, Str::UserProfileUnavailable);
    auto message = parts_.strings.HiiGetStringPlatformLang(kEngineStrings, Str::UserProfileUnavailableHint);
    dialogs.DlgMessageBoxText(title ? StringView(*title) : StringView(), message ? StringView(*message) : StringView(),
                              kProfileUnavailableBoxType);
    return EFI_LOAD_ERROR;
  }
  dialogs.ProfilePageRun(callback);
  return EFI_SUCCESS;
}

Status EFIAPI SetupServices::GetVarTablesEntry(SetupVarTables* record) { return Current().SvcGetVarTables(record); }

Status EFIAPI SetupServices::VarWriteEntry(size_t index, const void* buffer, size_t size) {
  return Current().VarWriteByIndex(index, buffer, size);
}

void* EFIAPI SetupServices::VarReadEntry(size_t index, size_t* size) { return Current().VarReadByIndex(index, size); }

uint8_t EFIAPI SetupServices::MsgBoxEntry(const SetupMsgBoxRecord* record, uint8_t boxType) {
  return Current().SvcMsgBoxByStringId(record, boxType);
}

Status EFIAPI SetupServices::FindVariableEntry(const char16_t* name, const Guid* vendor, void** buffer, size_t* size) {
  return Current().SvcFindVariable(name, vendor, buffer, size);
}

uint64_t EFIAPI SetupServices::InputFlagsEntry() { return Current().parts_.dialogs.EditInputFlags(); }

uint64_t EFIAPI SetupServices::ReservedEntry() { return 0; }

Status EFIAPI SetupServices::ShowDialogPageEntry(HiiHandle hiiHandle, StringId titleId, StringId promptId,
                                                 char16_t* buffer, size_t size) {
  return Current().SvcShowDialogPage(hiiHandle, titleId, promptId, buffer, size);
}

Status EFIAPI SetupServices::LaunchUserProfileEntry(void* callback) { return Current().SvcLaunchUserProfile(callback); }

void EFIAPI SetupServices::LoadDefaultsEntry() { Current().SvcLoadDefaults(); }
