// The board's boot options, put in order before the setup engine reads them: the firmware's own menu entry and the
// hot keys that start it go (the setup engine is this board's menu), and every attached disk whose file system has the
// removable-media loader keeps one Boot#### that boots it.
#pragma once

#include <optional>

#include "uefi/bytes.h"
#include "uefi/device_path.h"
#include "uefi/status.h"

namespace board {

inline constexpr char16_t kRemovableMediaLoader[] = u"\\EFI\\BOOT\\BOOTX64.EFI";

struct BootPolicyResult {
  size_t dropped = 0;  // the firmware's options and keys that were deleted
  size_t added = 0;    // options made for disks that had none
};

// The device path of a stored load option; nothing for one that does not parse.
std::optional<OwnedDevicePath> OptionPath(Bytes option);

// Runs once the devices are connected and before the post manager takes over.
BootPolicyResult BootOptionsPrepare();

}  // namespace board
