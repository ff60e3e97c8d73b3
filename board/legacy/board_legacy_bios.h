// The board's Legacy BIOS stand-in. The machine's firmware has no legacy BIOS, so the board publishes a BBS table of
// its own (two SATA hard disks, a CD/DVD drive and the embedded network boot agent, each on a controller handle with
// a device path) and a legacy boot that cannot leave UEFI here: it picks the device the priorities put first for the
// requested type, logs it, records its BBS index in a variable for the machine tests, and returns.
#pragma once

#include <memory>
#include <vector>

#include "protocols/legacy_bios.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/variable.h"

// The BBS index of the device that the last legacy boot started; absent until one did.
inline constexpr Variable kLegacyBootedVariable{u"KestrelonLegacyBooted", "7E2B4C91-0D3A-4F58-B6E1-92C4A8D05F17"_guid};

class BoardLegacyBios {
 public:
  static Result<std::unique_ptr<BoardLegacyBios>> Start();
  BoardLegacyBios() = default;
  BoardLegacyBios(const BoardLegacyBios&) = delete;

 private:
  struct Interface : LegacyBiosProtocol {
    BoardLegacyBios* owner;
  };

  static Status EFIAPI GetBbsInfo(LegacyBiosProtocol* self, uint16_t* hddCount, uint8_t** hddInfo, uint16_t* bbsCount,
                                  uint8_t** bbsTable);
  static Status EFIAPI LegacyBoot(LegacyBiosProtocol* self, const DevicePath* bbsDevicePath, uint32_t loadOptionsSize,
                                  void* loadOptions);

  Interface interface_{};
  std::vector<uint8_t> table_;
  std::vector<std::unique_ptr<OwnedDevicePath>> paths_;  // the controllers' paths, which the handles point into
  std::vector<InstalledProtocol> controllers_;
  InstalledProtocol installed_;
};
