// The Device Path To Text protocol: a device path or one of its nodes as the text form that the firmware shows. The
// text is pool memory of the caller's.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct DevicePath;

struct DevicePathToTextProtocol {
  static constexpr Guid kGuid = "8B843E20-8132-4852-90CC-551A4E4A7F1C"_guid;

  // `displayOnly` asks for the shorter form; `allowShortcuts` for the short names of common nodes.
  char16_t*(EFIAPI* ConvertDeviceNodeToText)(const DevicePath* node, Boolean displayOnly, Boolean allowShortcuts);
  char16_t*(EFIAPI* ConvertDevicePathToText)(const DevicePath* path, Boolean displayOnly, Boolean allowShortcuts);
};
static_assert(sizeof(DevicePathToTextProtocol) == 16);
