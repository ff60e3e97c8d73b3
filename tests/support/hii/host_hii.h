// The HII services of a host firmware life: HII Database, String, Font and Config Routing installed on one handle
// at every power-on, and firmware volumes that a test publishes on the handles it chooses.
//
//   HostFirmware firmware;
//   HostHii& hii = HostHii::Of(firmware);
//   const Handle device = *hii.AddVolume(fv_pack::Volume({...}));
//   firmware.StartDriver(Entry, {.device = device});   // the driver finds Firmware Volume 2 on its device handle
#pragma once

#include <memory>
#include <vector>

#include "tests/support/hii/config_routing.h"
#include "tests/support/hii/firmware_volume.h"
#include "tests/support/hii/hii_database.h"
#include "tests/support/hii/hii_font.h"
#include "tests/support/hii/hii_string.h"
#include "tests/support/host_firmware.h"
#include "uefi/handles.h"

class HostHii : public HostService {
 public:
  HostHii();
  ~HostHii() override = default;

  // The one of a firmware life.
  static HostHii& Of(HostFirmware& firmware);

  HostHiiDatabase& database() { return database_; }
  HostHiiString& strings() { return strings_; }
  HostConfigRouting& routing() { return routing_; }
  HostHiiFont& font() { return font_; }
  // The handle that carries the HII protocols.
  Handle handle() const { return handle_; }
  // Takes one of the HII protocols away, as on firmware that lacks it: `Withdraw(HiiFontProtocol::kGuid)`.
  void Withdraw(const Guid& protocol);

  // Publishes Firmware Volume 2 over a copy of the volume on `handle`, or on a new handle; returns the handle.
  Result<Handle> AddVolume(Bytes volume, Handle handle = nullptr);

 private:
  HostHiiDatabase database_;
  HostHiiString strings_{database_};
  HostConfigRouting routing_{database_};
  HostHiiFont font_{*strings_.protocol()};
  std::vector<std::unique_ptr<HostFirmwareVolume>> volumes_;
  Handle handle_ = nullptr;
  // Declared last, so that the protocols leave the handle database before the objects behind them go.
  std::vector<std::pair<Guid, InstalledProtocol>> services_;
  std::vector<InstalledProtocol> installed_;
};
