// The host's HII Font protocol over one fixed font of our own, 19 pixels high like the firmware's: a wide (East
// Asian) character is 16 pixels wide, any other printable one 8. A glyph is a frame around the bits of its character
// code, so distinct characters draw distinct images and a space draws nothing. Control characters, surrogates and
// private-use characters have no glyph. Faults (host_faults.h) hit "StringToImage", "StringIdToImage" and "GetGlyph".
#pragma once

#include "uefi/hii_font.h"
#include "uefi/hii_string.h"

class HostHiiFont {
 public:
  static constexpr uint16_t kGlyphHeight = 19;
  static constexpr uint16_t kNarrowWidth = 8;
  static constexpr uint16_t kWideWidth = 16;
  // From the bottom of a row to the baseline, in pixels.
  static constexpr size_t kBaseline = 4;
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
