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

// Flags of StringToImage.
inline constexpr uint32_t kHiiOutFlagClipClean = 0x01;
inline constexpr uint32_t kHiiOutFlagWrap = 0x02;
inline constexpr uint32_t kHiiOutFlagTransparent = 0x10;
inline constexpr uint32_t kHiiIgnoreIfNoGlyph = 0x20;
inline constexpr uint32_t kHiiIgnoreLineBreak = 0x40;
inline constexpr uint32_t kHiiDirectToScreen = 0x80;

using FontHandle = void*;

struct HiiFontProtocol {
  static constexpr Guid kGuid = "E9CA4775-8657-47FC-97E7-7ED65A084324"_guid;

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
