// The DXE services table: the part of the platform initialisation interface that dispatches drivers from volumes.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"
#include "uefi/table_header.h"

struct DxeServices {
  static constexpr Guid kTableGuid = "05AD34BA-6F02-4214-952E-4DA0398E2BB9"_guid;

  TableHeader header;

  // Memory and I/O space management, which nothing here calls.
  void* AddMemorySpace;
  void* AllocateMemorySpace;
  void* FreeMemorySpace;
  void* RemoveMemorySpace;
  void* GetMemorySpaceDescriptor;
  void* SetMemorySpaceAttributes;
  void* GetMemorySpaceMap;
  void* AddIoSpace;
  void* AllocateIoSpace;
  void* FreeIoSpace;
  void* RemoveIoSpace;
  void* GetIoSpaceDescriptor;
  void* GetIoSpaceMap;

  // Starts every driver whose dependencies are met; EFI_NOT_FOUND when there was none.
  Status(EFIAPI* Dispatch)();
  Status(EFIAPI* Schedule)(Handle volume, const Guid* file);
  Status(EFIAPI* Trust)(Handle volume, const Guid* file);
  // Publishes a volume that lies in memory, which must stay there.
  Status(EFIAPI* ProcessFirmwareVolume)(const void* header, size_t size, Handle* volume);
  void* SetMemorySpaceCapabilities;
};
static_assert(offsetof(DxeServices, Dispatch) == 128 && offsetof(DxeServices, ProcessFirmwareVolume) == 152);
