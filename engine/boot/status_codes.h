// The platform's progress and error codes, reported through the firmware's status-code service. A machine without
// that service gets each code as a line in the debug log instead, so that a boot can still be followed.
#pragma once

#include <cstdint>

#include "uefi/guid.h"
#include "uefi/status.h"

// The firmware's status-code service: one member that takes the code's type and value, an instance, the caller's
// id and optional extended data.
struct StatusCodeProtocol {
  static constexpr Guid kGuid = "D2B2B828-0826-48A7-B3DF-983C006024F0"_guid;

  Status(EFIAPI* ReportStatusCode)(uint32_t type, uint32_t value, uint32_t instance, const Guid* callerId,
                                   const void* data);
};
static_assert(sizeof(StatusCodeProtocol) == 8);

class StatusCodes {
 public:
  // Our own id, which the report carries as its caller.
  static constexpr Guid kCallerId = "5E7C2A36-91D4-4B8F-A0C3-6F1D2E8B4A57"_guid;

  void Report(uint32_t type, uint32_t value);
};
