// The platform interfaces that the POST screen reads: the monitor's EDID, the firmware version record, the OEM
// badging images, a pending reset request and the board's item switches. The board provides them where the
// firmware has none.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"
#include "uefi/variable.h"

// The EDID of the monitor on the Graphics Output handle that carries it.
struct EdidActiveProtocol {
  static constexpr Guid kGuid = "BD8C1056-9F36-44EC-92A8-A6337F817986"_guid;

  uint32_t sizeOfEdid;
  uint8_t* edid;
};
static_assert(offsetof(EdidActiveProtocol, edid) == 8);

// The first 128-byte EDID block, the part that the POST screen reads.
inline constexpr size_t kEdidBlockSize = 128;

// The firmware version as ASCII: the major digit at 0, the minor number at 2-3, the build at 5-8, the year at 10-13.
struct FirmwareVersionProtocol {
  static constexpr Guid kGuid = "17843A87-5EC9-4AD4-BE5E-E9EEEA706525"_guid;

  void* reserved[3];
  // The record of kind `kFirmwareVersionRecord`, in pool memory that the caller frees.
  Status(EFIAPI* GetRecord)(uint32_t kind, char** text, size_t* size);
};
static_assert(offsetof(FirmwareVersionProtocol, GetRecord) == 3 * 8);
inline constexpr uint32_t kFirmwareVersionRecord = 18;
inline constexpr size_t kFirmwareVersionTextSize = 14;

// OEM images shown around the boot logo. GetImage hands out one image a call, in pool memory that the caller frees,
// with its placement kind and offset, and fails once there are no more.
struct OemBadgingProtocol {
  static constexpr Guid kGuid = "170E13C0-BF1B-4218-871D-2ABDC6F887BC"_guid;

  Status(EFIAPI* GetImage)(OemBadgingProtocol* self, uint32_t* instance, uint32_t* format, uint8_t** image,
                           size_t* size, uint32_t* attribute, uint32_t* x, uint32_t* y);
};

// A reset that another driver asked for before the POST screen came up: `pending` set, with the reset type.
struct PlatformResetRequestProtocol {
  static constexpr Guid kGuid = "6CECD5BB-28B5-479A-9532-699B9A0912DE"_guid;

  uint8_t pending;
  uint8_t resetType;
};
static_assert(sizeof(PlatformResetRequestProtocol) == 2);

// The board's item switches (the variable "SIBoardItemControl"): byte 1 lets F8 open the boot menu in setup, byte 7
// shows the press-key hint on the logo screen, byte 24 offers the update utility's Internet path.
inline constexpr Guid kBoardItemControlGuid = "0024FD50-3BC1-436C-BDDD-2C92515C1285"_guid;
inline constexpr Variable kBoardItemControl{u"SIBoardItemControl", kBoardItemControlGuid};
inline constexpr size_t kBoardItemControlSize = 35;
inline constexpr size_t kBoardItemBootMenu = 1;
inline constexpr size_t kBoardItemKeyHint = 7;
inline constexpr size_t kBoardItemInternet = 24;
