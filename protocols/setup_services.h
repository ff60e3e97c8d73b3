// The setup services protocol, through which other drivers that run inside setup (form-set callbacks, board
// utilities) reach the engine's variables, show boxes and dialogs, open the user-profile page and load defaults.
// The setup driver installs it when the graphical setup starts.
#pragma once

#include "uefi/base.h"
#include "uefi/guid.h"
#include "uefi/status.h"

// Where `SvcGetVarTables` puts the engine's two tables. They are the engine's own objects: a caller may hand them
// back to the engine but never reads them.
struct SetupVarTables {
  void* varCache;
  void* variableList;
};
static_assert(sizeof(SetupVarTables) == 16);

// The caller's record of a message box by string ids: both strings come from the package of `hiiHandle`.
struct SetupMsgBoxRecord {
  uint16_t reserved0;
  StringId titleId;
  uint32_t reserved1;
  HiiHandle hiiHandle;
  StringId messageId;
};
static_assert(offsetof(SetupMsgBoxRecord, titleId) == 2 && offsetof(SetupMsgBoxRecord, hiiHandle) == 8);
static_assert(offsetof(SetupMsgBoxRecord, messageId) == 16);

// What the message box returns when it could not be shown.
inline constexpr uint8_t kSetupMsgBoxFailed = 255;

struct SetupServicesProtocol {
  static constexpr Guid kGuid = "451175CF-377B-4BBC-B0C3-F592C4920871"_guid;

  Status(EFIAPI* SvcGetVarTables)(SetupVarTables* record);
  Status(EFIAPI* VarWriteByIndex)(size_t index, const void* buffer, size_t size);
  // A pool buffer that the caller frees; null when the variable has no value.
  void*(EFIAPI* VarReadByIndex)(size_t index, size_t* size);
  uint8_t(EFIAPI* SvcMsgBoxByStringId)(const SetupMsgBoxRecord* record, uint8_t boxType);
  // The cached buffer itself: a caller that writes through it changes setup's working copy.
  Status(EFIAPI* SvcFindVariable)(const char16_t* name, const Guid* vendor, void** buffer, size_t* size);
  uint64_t(EFIAPI* SvcGetInputFlags)();
  uint64_t(EFIAPI* Reserved)();
  Status(EFIAPI* SvcShowDialogPage)(HiiHandle hiiHandle, StringId titleId, StringId promptId, char16_t* buffer,
                                    size_t size);
  // What the callback is given is the profile page's business.
  Status(EFIAPI* SvcLaunchUserProfile)(void* callback);
  void(EFIAPI* SvcLoadDefaults)();
};
static_assert(sizeof(SetupServicesProtocol) == 10 * 8);
static_assert(offsetof(SetupServicesProtocol, SvcFindVariable) == 4 * 8);
static_assert(offsetof(SetupServicesProtocol, SvcLoadDefaults) == 9 * 8);

// Signalled each time the graphical setup has started its services.
inline constexpr Guid kSetupServicesStartedSignal = "56A12F31-1AE8-47E8-AB28-4AAF6BDAA834"_guid;
