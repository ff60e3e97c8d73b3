// The HII Database protocol: the firmware's store of every driver's forms, strings, fonts and images.
#pragma once

#include "uefi/hii_package.h"
#include "uefi/status.h"

enum class HiiNotifyType : size_t { NewPack = 1, RemovePack = 2, ExportPack = 4, AddPack = 8 };

using HiiPackageNotify = Status(EFIAPI*)(HiiPackageType type, const Guid* packageGuid, const HiiPackageHeader* package,
                                         HiiHandle handle, HiiNotifyType notifyType);

struct HiiDatabaseProtocol {
  static constexpr Guid kGuid = "EF9FC172-A1B2-4693-B327-6D32FC416042"_guid;

  Status(EFIAPI* NewPackageList)(const HiiDatabaseProtocol* self, const HiiPackageListHeader* packageList,
                                 Handle driverHandle, HiiHandle* handle);
  Status(EFIAPI* RemovePackageList)(const HiiDatabaseProtocol* self, HiiHandle handle);
  Status(EFIAPI* UpdatePackageList)(const HiiDatabaseProtocol* self, HiiHandle handle,
                                    const HiiPackageListHeader* packageList);
  // `size` is in bytes, in and out; a null GUID matches every package of `type`.
  Status(EFIAPI* ListPackageLists)(const HiiDatabaseProtocol* self, HiiPackageType type, const Guid* packageGuid,
                                   size_t* size, HiiHandle* handles);
  Status(EFIAPI* ExportPackageLists)(const HiiDatabaseProtocol* self, HiiHandle handle, size_t* size,
                                     HiiPackageListHeader* buffer);
  Status(EFIAPI* RegisterPackageNotify)(const HiiDatabaseProtocol* self, HiiPackageType type, const Guid* packageGuid,
                                        HiiPackageNotify notify, HiiNotifyType notifyType, Handle* notifyHandle);
  Status(EFIAPI* UnregisterPackageNotify)(const HiiDatabaseProtocol* self, Handle notifyHandle);
  Status(EFIAPI* FindKeyboardLayouts)(const HiiDatabaseProtocol* self, uint16_t* size, Guid* layouts);
  Status(EFIAPI* GetKeyboardLayout)(const HiiDatabaseProtocol* self, const Guid* layout, uint16_t* size, void* buffer);
  Status(EFIAPI* SetKeyboardLayout)(const HiiDatabaseProtocol* self, const Guid* layout);
  Status(EFIAPI* GetPackageListHandle)(const HiiDatabaseProtocol* self, HiiHandle handle, Handle* driverHandle);
};
static_assert(sizeof(HiiDatabaseProtocol) == 88);
