// The Legacy BIOS protocol as the engine calls it: the BBS table of legacy boot devices and the legacy boot itself.
// The members the engine never calls are kept as opaque slots so that the ones it does call sit where a provider
// puts them.
#pragma once

#include "uefi/base.h"
#include "uefi/device_path.h"
#include "uefi/guid.h"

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
