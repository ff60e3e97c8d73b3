// The post-manager protocol, through which the platform's boot manager hands the end of POST to the setup engine.
// Only its first member is declared here: the boot manager calls nothing else.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct PostManagerProtocol {
  static constexpr Guid kGuid = "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"_guid;

  // Waits for the POST hot keys, then enters setup or boots; returns only when nothing was booted.
  Status(EFIAPI* PostHandshake)();
};
static_assert(offsetof(PostManagerProtocol, PostHandshake) == 0);
