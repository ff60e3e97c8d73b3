// The Legacy BIOS protocol as the engine calls it: the BBS table of legacy boot devices and the legacy boot itself.
// The members the engine never calls are kept as opaque slots so that the ones it does call sit where a provider
// puts them.
#pragma once

#include "uefi/base.h"
#include "uefi/device_path.h"
#include "uefi/guid.h"

// The BBS table: packed records of these fields, as GetBbsInfo hands them out.
namespace bbs {
inline constexpr size_t kRecordSize = 69;
inline constexpr size_t kBootPriority = 0;
inline constexpr size_t kBus = 2;
inline constexpr size_t kDevice = 6;
inline constexpr size_t kFunction = 10;
inline constexpr size_t kDeviceType = 20;
inline constexpr size_t kDescOffset = 28;
inline constexpr size_t kDescSegment = 30;
inline constexpr size_t kAssignedDriveNumber = 52;
inline constexpr size_t kHandle = 61;
inline constexpr uint32_t kSegmentScale = 16;

inline constexpr uint16_t kDoNotBoot = 0xFFFC;
inline constexpr uint16_t kLowestPriority = 0xFFFD;
inline constexpr uint16_t kUnprioritized = 0xFFFE;
inline constexpr uint16_t kIgnore = 0xFFFF;

inline constexpr uint16_t kFloppy = 1;
inline constexpr uint16_t kHardDisk = 2;
inline constexpr uint16_t kCdDvd = 3;
inline constexpr uint16_t kUsb = 5;
inline constexpr uint16_t kEmbeddedNetwork = 6;
inline constexpr uint16_t kBev = 0x80;

// The u16 device type at offset 4 of a BBS device-path node (header 4 bytes, then the type).
inline constexpr size_t kNodeDeviceType = 4;
}  // namespace bbs

struct LegacyBiosProtocol {
  static constexpr Guid kGuid = "DB9A1E3D-45CB-4ABB-853B-E5387FDB2E2D"_guid;

  void* int86;
  void* farCall86;
  void* checkPciRom;
  void* installPciRom;
  // Boots the legacy device that `bbsDevicePath` names; returns only when that boot failed or came back.
  Status(EFIAPI* legacyBoot)(LegacyBiosProtocol* self, const DevicePath* bbsDevicePath, uint32_t loadOptionsSize,
                             void* loadOptions);
  void* updateKeyboardLedStatus;
  // The HDD information records and the BBS table; both stay owned by the provider and may be written through.
  Status(EFIAPI* getBbsInfo)(LegacyBiosProtocol* self, uint16_t* hddCount, uint8_t** hddInfo, uint16_t* bbsCount,
                             uint8_t** bbsTable);
  void* shadowAllLegacyOproms;
  void* prepareToBootEfi;
  void* getLegacyRegion;
  void* copyLegacyRegion;
  void* bootUnconventionalDevice;
};
