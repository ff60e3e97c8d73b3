// The platform's image source: image files (PNG, JPEG or BMP) by image set and id, served from the board's files.
// A caller opens a set before it asks for its images and closes it afterwards; the data stays the source's.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

// The images of the graphical setup: the pointer cursor and the rest of its art.
inline constexpr Guid kSetupImageSetGuid = "CC5840D2-D8EA-459E-BAF4-349AC710EBBE"_guid;
inline constexpr uint16_t kImageCursor = 2560;
inline constexpr uint16_t kImageCursorOverActive = 2561;
// The widgets' pictures. A switch's faces, in the order of its look attributes (on and off for the normal, greyed,
// hover-focused, hover and focused looks); the gauge's dial, needle and cap; a chart point's normal and focused looks.
inline constexpr uint16_t kImageSwitchFacesFirst = 256;
inline constexpr uint16_t kImageSwitchFaceCount = 10;
inline constexpr uint16_t kImageGaugeDial = 266;
inline constexpr uint16_t kImageGaugeNeedle = 267;
inline constexpr uint16_t kImageGaugeCap = 268;
inline constexpr uint16_t kImageChartPoint = 269;
inline constexpr uint16_t kImageChartPointFocused = 270;
// A date or time picker's buttons: the up and down arrows and the "Set" and "Cancel" field, each with its lit look.
inline constexpr uint16_t kImagePickerUp = 271;
inline constexpr uint16_t kImagePickerUpLit = 272;
inline constexpr uint16_t kImagePickerDown = 273;
inline constexpr uint16_t kImagePickerDownLit = 274;
inline constexpr uint16_t kImagePickerButton = 275;
inline constexpr uint16_t kImagePickerButtonLit = 276;
// A tree folder's marks, open and folded.
inline constexpr uint16_t kImageTreeExpanded = 277;
inline constexpr uint16_t kImageTreeCollapsed = 278;

// The kind of the indexed member's images.
inline constexpr uint32_t kImageKindIndexed = 28;

struct ImageSourceProtocol {
  static constexpr Guid kGuid = "DE97C321-8C29-4AA7-8543-18F4C3949A18"_guid;

  void* reserved[16];
  // Makes the set's images available, reading them from the board's files.
  Status(EFIAPI* OpenSet)(const Guid* set);
  Status(EFIAPI* GetImage)(const Guid* set, uint16_t id, const void** data, size_t* size);
  // Lets the set's data go; pointers handed out for it are no longer valid.
  Status(EFIAPI* CloseSet)(const Guid* set);
  Status(EFIAPI* GetIndexedImage)(const Guid* set, uint16_t id, uint32_t kind, uint32_t index, const void** data,
                                  size_t* size);
};
static_assert(offsetof(ImageSourceProtocol, OpenSet) == 0x80 && offsetof(ImageSourceProtocol, GetImage) == 17 * 8);
static_assert(offsetof(ImageSourceProtocol, CloseSet) == 0x90 &&
              offsetof(ImageSourceProtocol, GetIndexedImage) == 19 * 8);
