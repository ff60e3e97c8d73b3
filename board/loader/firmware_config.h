// The machine's firmware configuration device: named files that whoever starts the machine hands to the firmware
// (QEMU's `-fw_cfg name=opt/...`). The board reads its start-up knobs from it, through two ports: a selector that
// picks an item and a data port that streams the item's bytes from the start.
#pragma once

#include <string_view>
#include <vector>

#include "uefi/status.h"

// The device's two ports, kept apart so that a test can play the device.
class FirmwareConfigPorts {
 public:
  // Picks an item; its bytes then stream from the first.
  virtual void Select(uint16_t item) = 0;
  virtual uint8_t ReadByte() = 0;

 protected:
  ~FirmwareConfigPorts() = default;
};

// The device through the hardware seam.
FirmwareConfigPorts& MachineFirmwareConfig();

// A file's bytes, at most `limit` of them: EFI_NOT_FOUND without the device or the file, EFI_BAD_BUFFER_SIZE for a
// longer file.
Result<std::vector<uint8_t>> FirmwareConfigFile(FirmwareConfigPorts& ports, std::string_view name, size_t limit);
