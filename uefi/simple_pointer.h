// The UEFI Simple Pointer protocol: a relative pointing device with its resolutions.
#pragma once

#include "uefi/base.h"
#include "uefi/guid.h"
#include "uefi/status.h"

struct SimplePointerState {
  int32_t relativeMovementX;
  int32_t relativeMovementY;
  int32_t relativeMovementZ;
  Boolean leftButton;
  Boolean rightButton;
};

// Counts per millimetre on each axis; 0 when the device does not move on that axis.
struct SimplePointerMode {
  uint64_t resolutionX;
  uint64_t resolutionY;
  uint64_t resolutionZ;
  Boolean leftButton;
  Boolean rightButton;
};
static_assert(offsetof(SimplePointerMode, leftButton) == 24);

struct SimplePointerProtocol {
  static constexpr Guid kGuid = "31878C87-0B75-11D5-9A4F-0090273FC14D"_guid;

  Status(EFIAPI* Reset)(SimplePointerProtocol* self, Boolean extendedVerification);
  Status(EFIAPI* GetState)(SimplePointerProtocol* self, SimplePointerState* state);
  EventHandle waitForInput;
  SimplePointerMode* mode;
};
static_assert(offsetof(SimplePointerProtocol, waitForInput) == 0x10 && sizeof(SimplePointerProtocol) == 0x20);
