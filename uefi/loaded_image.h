// The Loaded Image protocol: where an image came from and where it lies in memory.
#pragma once

#include "uefi/system_table.h"

struct DevicePath;

struct LoadedImageProtocol {
  static constexpr Guid kGuid = "5B1B31A1-9562-11D2-8E3F-00A0C969723B"_guid;

  uint32_t revision;
  Handle parentHandle;
  SystemTable* systemTable;
  Handle deviceHandle;
  DevicePath* filePath;
  void* reserved;
  uint32_t loadOptionsSize;
  void* loadOptions;
  void* imageBase;
  uint64_t imageSize;
  MemoryType imageCodeType;
  MemoryType imageDataType;
  Status(EFIAPI* Unload)(Handle image);
};
static_assert(offsetof(LoadedImageProtocol, imageBase) == 64 && sizeof(LoadedImageProtocol) == 96);
