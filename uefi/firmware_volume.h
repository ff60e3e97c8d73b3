// Firmware volumes: the Firmware Volume 2 protocol and the codes of the files and sections inside a volume.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

enum class FfsFileType : uint8_t {
  All = 0x00,
  Raw = 0x01,
  Freeform = 0x02,
  SecurityCore = 0x03,
  PeiCore = 0x04,
  DxeCore = 0x05,
  Peim = 0x06,
  Driver = 0x07,
  CombinedPeimDriver = 0x08,
  Application = 0x09,
  Mm = 0x0A,
  FirmwareVolumeImage = 0x0B,
  FfsPad = 0xF0,
};

enum class SectionType : uint8_t {
  All = 0x00,
  Compression = 0x01,
  GuidDefined = 0x02,
  Disposable = 0x03,
  Pe32 = 0x10,
  Pic = 0x11,
  Te = 0x12,
  DxeDepex = 0x13,
  Version = 0x14,
  UserInterface = 0x15,
  Compatibility16 = 0x16,
  FirmwareVolumeImage = 0x17,
  FreeformSubtypeGuid = 0x18,
  Raw = 0x19,
  PeiDepex = 0x1B,
  MmDepex = 0x1C,
};

struct FirmwareVolume2Protocol {
  static constexpr Guid kGuid = "220E73B6-6BDB-4413-8405-B974B108619A"_guid;

  Status(EFIAPI* GetVolumeAttributes)(const FirmwareVolume2Protocol* self, uint64_t* attributes);
  Status(EFIAPI* SetVolumeAttributes)(const FirmwareVolume2Protocol* self, uint64_t* attributes);
  // The buffer is allocated from the pool when `*buffer` is null.
  Status(EFIAPI* ReadFile)(const FirmwareVolume2Protocol* self, const Guid* name, void** buffer, size_t* size,
                           FfsFileType* foundType, uint32_t* fileAttributes, uint32_t* authenticationStatus);
  Status(EFIAPI* ReadSection)(const FirmwareVolume2Protocol* self, const Guid* name, SectionType type, size_t instance,
                              void** buffer, size_t* size, uint32_t* authenticationStatus);
  void* WriteFile;
  // `key` is a buffer of `keySize` bytes, zeroed before the first call.
  Status(EFIAPI* GetNextFile)(const FirmwareVolume2Protocol* self, void* key, FfsFileType* type, Guid* name,
                              uint32_t* attributes, size_t* size);
  uint32_t keySize;
  Handle parentHandle;
  void* GetInfo;
  void* SetInfo;
};
static_assert(offsetof(FirmwareVolume2Protocol, keySize) == 48 && sizeof(FirmwareVolume2Protocol) == 80);
