// The Driver Health protocol: a driver reports the state of the controllers it manages, repairs them, and names
// the messages and the form that explain what the user must do.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

enum class DriverHealthStatus : uint32_t {
  Healthy = 0,
  RepairRequired = 1,
  ConfigurationRequired = 2,
  Failed = 3,
  ReconnectRequired = 4,
  RebootRequired = 5,
};

// One message of a driver; a list ends with an entry whose handle is null.
struct DriverHealthHiiMessage {
  HiiHandle hiiHandle;
  StringId stringId;
  uint64_t messageCode;
};
static_assert(sizeof(DriverHealthHiiMessage) == 24);

using RepairNotify = Status(EFIAPI*)(size_t value, size_t limit);

struct DriverHealthProtocol {
  static constexpr Guid kGuid = "2A534210-9280-41D8-AE79-CADA01A2B127"_guid;

  // With a null controller, the state of the driver as a whole. The message list is the caller's pool memory.
  Status(EFIAPI* GetHealthStatus)(DriverHealthProtocol* self, Handle controller, Handle child,
                                  DriverHealthStatus* status, DriverHealthHiiMessage** messages, HiiHandle* form);
  Status(EFIAPI* Repair)(DriverHealthProtocol* self, Handle controller, Handle child, RepairNotify progress);
};
static_assert(sizeof(DriverHealthProtocol) == 16);
