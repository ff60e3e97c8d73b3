// The HII Font protocol: glyphs and text drawn in the firmware's fonts.
#pragma once

#include "uefi/graphics_output.h"
#include "uefi/hii_package.h"

struct FontInfo {
  uint32_t fontStyle;
  uint16_t fontSize;
  char16_t fontName[1];  // Terminated; the record is as long as its name.
};

struct FontDisplayInfo {
  BltPixel foregroundColor;
  BltPixel backgroundColor;
  uint32_t fontInfoMask;
  FontInfo fontInfo;
};

struct ImageOutput {
  uint16_t width;
  uint16_t height;
  union {
    BltPixel* bitmap;
    GraphicsOutputProtocol* screen;
  } image;
};

struct HiiRowInfo {
  size_t startIndex;
  size_t endIndex;
  size_t lineHeight;
  size_t lineWidth;
  size_t baselineOffset;
};

// Which parts of a `FontDisplayInfo` are the system's rather than the caller's, and which it lets differ.
inline constexpr uint32_t kFontInfoSysFont = 0x0000'0001;
inline constexpr uint32_t kFontInfoSysSize = 0x0000'0002;
inline constexpr uint32_t kFontInfoSysStyle = 0x0000'0004;
inline constexpr uint32_t kFontInfoSysForeColor = 0x0000'0010;
inline constexpr uint32_t kFontInfoSysBackColor = 0x0000'0020;
inline constexpr uint32_t kFontInfoResize = 0x0000'1000;
inline constexpr uint32_t kFontInfoRestyle = 0x0000'2000;
inline constexpr uint32_t kFontInfoAnyFont = 0x0001'0000;
inline constexpr uint32_t kFontInfoAnySize = 0x0002'0000;
inline constexpr uint32_t kFontInfoAnyStyle = 0x0004'0000;

inline constexpr uint32_t kHiiFontStyleNormal = 0;

// Flags of StringToImage.
inline constexpr uint32_t kHiiOutFlagClip = 0x01;
inline constexpr uint32_t kHiiOutFlagWrap = 0x02;
inline constexpr uint32_t kHiiOutFlagClipCleanY = 0x04;
inline constexpr uint32_t kHiiOutFlagClipCleanX = 0x08;
inline constexpr uint32_t kHiiOutFlagTransparent = 0x10;
inline constexpr uint32_t kHiiIgnoreIfNoGlyph = 0x20;
inline constexpr uint32_t kHiiIgnoreLineBreak = 0x40;
inline constexpr uint32_t kHiiDirectToScreen = 0x80;

using FontHandle = void*;

struct HiiFontProtocol {
  static constexpr Guid kGuid = "E9CA4775-8657-47FC-97E7-7ED65A084324"_guid;

  // With `*blt` null, the image is allocated to fit the text (the record and its bitmap are two pool blocks, both the
  // caller's to free); otherwise the text is drawn into the given image, clipped to it. Rows and columns are optional.
  Status(EFIAPI* StringToImage)(const HiiFontProtocol* self, uint32_t flags, const char16_t* text,
                                const FontDisplayInfo* info, ImageOutput** blt, size_t bltX, size_t bltY,
                                HiiRowInfo** rows, size_t* rowCount, size_t* columns);
  Status(EFIAPI* StringIdToImage)(const HiiFontProtocol* self, uint32_t flags, HiiHandle handle, StringId id,
                                  const char* language, const FontDisplayInfo* info, ImageOutput** blt, size_t bltX,
                                  size_t bltY, HiiRowInfo** rows, size_t* rowCount, size_t* columns);
  // `blt` is allocated from the pool; the caller frees it and its bitmap.
  Status(EFIAPI* GetGlyph)(const HiiFontProtocol* self, char16_t character, const FontDisplayInfo* info,
                           ImageOutput** blt, size_t* baseline);
  Status(EFIAPI* GetFontInfo)(const HiiFontProtocol* self, FontHandle* font, const FontDisplayInfo* in,
                              FontDisplayInfo** out, const char16_t* text);
};
static_assert(sizeof(HiiFontProtocol) == 32);
