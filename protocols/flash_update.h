// The interface of the update driver that a firmware capsule carries: the image's version record, and Verify and
// Flash, which the update utility calls once the driver that belongs to the image is running. The board keeps a
// resident instance for the firmware in its flash chip; loading a capsule's driver replaces it.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

// Called by the driver while it writes, after each step that moved the progress counter.
using FlashProgressCallback = void(EFIAPI*)();

// What the caller stores through `FlashUpdateInfo::control` right before every Verify and Flash call.
inline constexpr uint32_t kFlashControlWord = 0x40101;
// The third argument of Verify and Flash.
inline constexpr uint64_t kFlashCallFlags = 16;
// Verify and Flash return this when they accept the image or have written it; any other value is a failure.
inline constexpr uint32_t kFlashResultOk = 0;

// The driver's record of the image it was carried with. Packed: the pointers sit at odd offsets, and the bytes
// between them belong to the driver.
#pragma pack(push, 1)
struct FlashUpdateInfo {
  uint8_t driverHeader[25];
  const char* versionMajor;  // ASCII; the two parts are shown one after the other
  const char* versionMinor;
  uint8_t driverVersionExtra[8];
  const char* date;  // ASCII
  uint8_t driverDateExtra[4];
  uint32_t* control;    // where the caller stores kFlashControlWord
  uint32_t* progress;   // counts down while the driver writes
  const char* model;    // ASCII model name
  const char* failure;  // ASCII text of the last failed Flash
};
#pragma pack(pop)
static_assert(offsetof(FlashUpdateInfo, versionMajor) == 25 && offsetof(FlashUpdateInfo, versionMinor) == 33 &&
              offsetof(FlashUpdateInfo, date) == 49 && offsetof(FlashUpdateInfo, control) == 61 &&
              offsetof(FlashUpdateInfo, progress) == 69 && offsetof(FlashUpdateInfo, model) == 77 &&
              offsetof(FlashUpdateInfo, failure) == 85 && sizeof(FlashUpdateInfo) == 93);

// The platform's firmware capsule, which carries the update driver and the image it writes.
inline constexpr Guid kFirmwareCapsuleGuid = "4A3CA68B-7723-48FB-803D-578CC1FEC44D"_guid;

// In this board's capsules, the raw file that holds the image to be written into the flash part.
inline constexpr Guid kFlashImageFileGuid = "6B0E3A7C-5D21-4F8E-9A43-C2D15E7B9F30"_guid;

struct FlashUpdateProtocol {
  static constexpr Guid kGuid = "87D4C966-0B3D-486B-8D53-E5D1C9D82E40"_guid;

  void* driverOwn;
  FlashUpdateInfo* info;
  // Neither call gets the interface: a driver serves one image. `image` is the capsule or raw image it came in.
  uint32_t(EFIAPI* Flash)(const void* image, FlashProgressCallback progress, uint64_t flags);
  uint32_t(EFIAPI* Verify)(const void* image, FlashProgressCallback progress, uint64_t flags);
};
static_assert(offsetof(FlashUpdateProtocol, info) == 8 && offsetof(FlashUpdateProtocol, Flash) == 16 &&
              offsetof(FlashUpdateProtocol, Verify) == 24);
