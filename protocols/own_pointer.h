// The platform pointer protocol: the mouse of the graphical setup. It reports an absolute position in screen pixels
// and a button code; the board may take the device off while something else owns it.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

// What the state member reports. One code at a time: a wheel step comes first, then the left, right and middle button.
enum class PointerButtonCode : uint32_t {
  None = 0,
  Right = 1,
  Middle = 4,
  Left = 6,
  WheelUp = 7,
  WheelDown = 10,
};

// Which parts of the device's reports reach the caller: see `SetReportMask`.
inline constexpr uint32_t kPointerReportPosition = 0x1;
inline constexpr uint32_t kPointerReportButtons = 0x2;

enum class PointerCursorMode : uint32_t { Hidden = 0, Visible = 2 };

struct OwnPointerProtocol {
  static constexpr Guid kGuid = "C7A7030C-C3D8-45EE-BED9-5D9E76762953"_guid;

  void* reserved00;
  // Takes the newest report as the state that the position and state members give.
  Status(EFIAPI* Sync)(OwnPointerProtocol* self);
  // The screen rectangle that the device's range is mapped onto.
  Status(EFIAPI* SetScreenArea)(OwnPointerProtocol* self, int32_t left, int32_t top, uint32_t width, uint32_t height);
  Status(EFIAPI* Resume)(OwnPointerProtocol* self);
  // Reports are dropped until `Resume`.
  Status(EFIAPI* Suspend)(OwnPointerProtocol* self);
  void* reserved28;
  // The wheel is the third value: the sum of its steps, up counting positive.
  Status(EFIAPI* GetPosition)(OwnPointerProtocol* self, int32_t* x, int32_t* y, int32_t* wheel);
  void* reserved38;
  // A part whose bit is clear keeps its last value.
  Status(EFIAPI* SetReportMask)(OwnPointerProtocol* self, uint32_t mask);
  Status(EFIAPI* GetState)(OwnPointerProtocol* self, PointerButtonCode* code);
  void* reserved50;
  void* reserved58;
  // Stops the device's transfers, for instance before a boot; the next `Sync` or `Resume` starts them again.
  Status(EFIAPI* Release)(OwnPointerProtocol* self);
  void* reserved68;
  void* reserved70;
  void* reserved78;
  // While hidden, the pointer reports nothing new.
  Status(EFIAPI* SetCursorMode)(OwnPointerProtocol* self, PointerCursorMode mode);
  void* reserved88;
  void* reserved90;
  // True while a button is held.
  Boolean(EFIAPI* InUse)(OwnPointerProtocol* self);
  // Once per turn of the caller's loop: restarts a device whose transfers stopped on an error.
  Status(EFIAPI* Service)(OwnPointerProtocol* self);
};
static_assert(offsetof(OwnPointerProtocol, Sync) == 0x08 && offsetof(OwnPointerProtocol, SetScreenArea) == 0x10);
static_assert(offsetof(OwnPointerProtocol, Resume) == 0x18 && offsetof(OwnPointerProtocol, Suspend) == 0x20);
static_assert(offsetof(OwnPointerProtocol, GetPosition) == 0x30 && offsetof(OwnPointerProtocol, SetReportMask) == 0x40);
static_assert(offsetof(OwnPointerProtocol, GetState) == 0x48 && offsetof(OwnPointerProtocol, Release) == 0x60);
static_assert(offsetof(OwnPointerProtocol, SetCursorMode) == 0x80 && offsetof(OwnPointerProtocol, InUse) == 0x98);
static_assert(offsetof(OwnPointerProtocol, Service) == 0xA0);
