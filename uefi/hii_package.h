// HII packages and package lists as they lie in memory, and the codes that tell packages apart.
#pragma once

#include "uefi/guid.h"

enum class HiiPackageType : uint8_t {
  All = 0x00,
  Guid = 0x01,
  Forms = 0x02,
  Strings = 0x04,
  Fonts = 0x05,
  Images = 0x06,
  SimpleFonts = 0x07,
  DevicePath = 0x08,
  KeyboardLayout = 0x09,
  Animations = 0x0A,
  End = 0xDF,
  SystemBegin = 0xE0,
  SystemEnd = 0xFF,
};

// A 24-bit length (header included) and the type, packed into one little-endian word.
struct HiiPackageHeader {
  uint32_t lengthAndType;

  static constexpr HiiPackageHeader Make(uint32_t length, HiiPackageType type) {
    return {(length & kLengthMask) | uint32_t{Raw(type)} << kTypeShift};
  }
  constexpr uint32_t length() const { return lengthAndType & kLengthMask; }
  constexpr HiiPackageType type() const { return HiiPackageType(lengthAndType >> kTypeShift); }

  static constexpr uint32_t kLengthMask = 0x00FF'FFFF;
  static constexpr int kTypeShift = 24;
};
static_assert(sizeof(HiiPackageHeader) == 4);

struct HiiPackageListHeader {
  Guid packageListGuid;
  uint32_t packageLength;  // The whole list, header included.
};
static_assert(sizeof(HiiPackageListHeader) == 20);

// Offered on an image handle by the firmware when the image carries its packages as a resource.
struct HiiPackageListProtocol {
  static constexpr Guid kGuid = "6A1EE763-D47A-43B4-AABE-EF1DE2AB56FC"_guid;
};
