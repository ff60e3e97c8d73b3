// The host's HII Font protocol over one fixed font of our own that answers as the firmware's system font does: glyphs
// 8 x 19 pixels with the baseline at the bottom, for Latin-1, four arrows and the box-drawing and block characters
// that text consoles use, and none for anything else (Cyrillic, CJK, Hangul, controls). Text is laid out, wrapped,
// clipped and reported row by row as the firmware does it, and an image that StringToImage allocates is the
// firmware's fixed 800 x 600. A glyph is a frame around the bits of its character code, so distinct characters draw
// distinct images and a space draws nothing. Faults (host_faults.h) hit "StringToImage", "StringIdToImage" and
// "GetGlyph".
#pragma once

#include "uefi/hii_font.h"
#include "uefi/hii_string.h"

class HostHiiFont {
 public:
  static constexpr uint16_t kGlyphHeight = 19;
  static constexpr uint16_t kGlyphWidth = 8;
  // From the bottom of a row to the baseline, in pixels.
  static constexpr size_t kBaseline = 0;
  // The size of every image that StringToImage allocates, whatever the text and the screen.
  static constexpr uint16_t kImageWidth = 800;
  static constexpr uint16_t kImageHeight = 600;
  static constexpr char16_t kFontName[] = u"SetupUi host";
  // What StringToImage draws with when it is given no colours.
  static constexpr BltPixel kDefaultForeground{0xFF, 0xFF, 0xFF, 0};
  static constexpr BltPixel kDefaultBackground{0x00, 0x00, 0x00, 0};

  // StringIdToImage reads its strings through `strings`.
  explicit HostHiiFont(const HiiStringProtocol& strings);
  HostHiiFont(const HostHiiFont&) = delete;

  HiiFontProtocol* protocol() { return &interface_; }

  // 0 for a character without a glyph.
  static uint16_t GlyphWidth(char16_t character);
  // Whether the glyph's pixel is drawn in the foreground colour.
  static bool GlyphPixel(char16_t character, size_t x, size_t y);

 private:
  struct Interface : HiiFontProtocol {
    HostHiiFont* owner;
  };
  static HostHiiFont& Of(const HiiFontProtocol* self) { return *static_cast<const Interface*>(self)->owner; }

  static Status EFIAPI StringToImage(const HiiFontProtocol* self, uint32_t flags, const char16_t* text,
                                     const FontDisplayInfo* info, ImageOutput** blt, size_t bltX, size_t bltY,
                                     HiiRowInfo** rows, size_t* rowCount, size_t* columns);
  static Status EFIAPI StringIdToImage(const HiiFontProtocol* self, uint32_t flags, HiiHandle handle, StringId id,
                                       const char* language, const FontDisplayInfo* info, ImageOutput** blt,
                                       size_t bltX, size_t bltY, HiiRowInfo** rows, size_t* rowCount, size_t* columns);
  static Status EFIAPI GetGlyph(const HiiFontProtocol* self, char16_t character, const FontDisplayInfo* info,
                                ImageOutput** blt, size_t* baseline);
  static Status EFIAPI GetFontInfo(const HiiFontProtocol* self, FontHandle* font, const FontDisplayInfo* in,
                                   FontDisplayInfo** out, const char16_t* text);

  Interface interface_;
  const HiiStringProtocol& strings_;
};
