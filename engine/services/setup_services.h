// The setup services: the protocol through which other drivers running inside setup read and write the engine's
// variables, find a variable's working copy, show message boxes and dialogs, open the user-profile page and load
// the defaults. It is installed on the driver's image when the graphical setup starts and stays there.
#pragma once

#include "engine/engine_strings.h"
#include "engine/services/setup_services_needs.h"
#include "engine/variables/variable_cache.h"
#include "forms/setup_data.h"
#include "protocols/post_manager.h"
#include "protocols/setup_services.h"
#include "uefi/handles.h"

struct SetupServicesParts {
  SetupData& setup;
  VariableCache& cache;
  EngineStrings& strings;
  ServiceDialogs& dialogs;
  ServiceDefaults& defaults;
};

class SetupServices {
 public:
  explicit SetupServices(const SetupServicesParts& parts);
  SetupServices(const SetupServices&) = delete;
  ~SetupServices();

  // Installs the protocol on `image` the first time; the firmware refuses the interface on a later start, which
  // keeps the first. Every start is signalled to other drivers.
  void SetupServicesInstall(Handle image);
  SetupServicesProtocol& protocol() { return protocol_; }

  Status SvcGetVarTables(SetupVarTables* record);
  Status VarWriteByIndex(size_t index, const void* buffer, size_t size);
  void* VarReadByIndex(size_t index, size_t* size);
  // The button chosen, or `kSetupMsgBoxFailed`.
  uint8_t SvcMsgBoxByStringId(const SetupMsgBoxRecord* record, uint8_t boxType);
  // The working copy of the first listed variable with this name and vendor. EFI_NOT_FOUND when there is none, or
  // it has no value yet.
  Status SvcFindVariable(const char16_t* name, const Guid* vendor, void** buffer, size_t* size);
  Status SvcShowDialogPage(HiiHandle hiiHandle, StringId titleId, StringId promptId, char16_t* buffer, size_t size);
  // EFI_LOAD_ERROR, after telling the user, when no USB drive is there to hold the profiles.
  Status SvcLaunchUserProfile(void* callback);
  void SvcLoadDefaults() { parts_.defaults.LoadStandardDefaults(); }

 private:
  static SetupServices& Current();
  static Status EFIAPI GetVarTablesEntry(SetupVarTables* record);
  static Status EFIAPI VarWriteEntry(size_t index, const void* buffer, size_t size);
  static void* EFIAPI VarReadEntry(size_t index, size_t* size);
  static uint8_t EFIAPI MsgBoxEntry(const SetupMsgBoxRecord* record, uint8_t boxType);
  static Status EFIAPI FindVariableEntry(const char16_t* name, const Guid* vendor, void** buffer, size_t* size);
  static uint64_t EFIAPI InputFlagsEntry();
  static uint64_t EFIAPI ReservedEntry();
  static Status EFIAPI ShowDialogPageEntry(HiiHandle hiiHandle, StringId titleId, StringId promptId, char16_t* buffer,
                                           size_t size);
  static Status EFIAPI LaunchUserProfileEntry(void* callback);
  static void EFIAPI LoadDefaultsEntry();

  SetupServicesParts parts_;
  SetupServicesProtocol protocol_;
  InstalledProtocol installed_;
  // Found by the first message box and kept.
  PostManagerProtocol* postManager_ = nullptr;
};
