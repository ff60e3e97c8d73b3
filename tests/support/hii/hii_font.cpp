#include "tests/support/hii/hii_font.h"

#include <algorithm>
#include <vector>

#include "tests/support/host_firmware.h"
#include "uefi/graphics_output.h"
#include "uefi/pool.h"
#include "uefi/system_table.h"
#include "uefi/variable.h"

namespace {

constexpr size_t kNoColumn = SIZE_MAX;
constexpr char kFallbackLanguage[] = "en-US";
constexpr uint32_t kClipFlags = kHiiOutFlagClip | kHiiOutFlagClipCleanX | kHiiOutFlagClipCleanY;

struct Range {
  char16_t first;
  char16_t last;
};
// The code units that the firmware's system font has glyphs for: Latin-1 (and, oddly, the null character), the four
// arrows, the box-drawing characters of text consoles, a full and a light block, and four triangles.
constexpr Range kGlyphRanges[] = {
    {0x0000, 0x0000}, {0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x2190, 0x2193}, {0x2500, 0x2500}, {0x2502, 0x2502},
    {0x250C, 0x250C}, {0x2510, 0x2510}, {0x2514, 0x2514}, {0x2518, 0x2518}, {0x251C, 0x251C}, {0x2524, 0x2524},
    {0x252C, 0x252C}, {0x2534, 0x2534}, {0x253C, 0x253C}, {0x2550, 0x256C}, {0x2588, 0x2588}, {0x2591, 0x2591},
    {0x25B2, 0x25B2}, {0x25BA, 0x25BA}, {0x25BC, 0x25BC}, {0x25C4, 0x25C4}};

bool HasGlyph(char16_t c) {
  return std::any_of(std::begin(kGlyphRanges), std::end(kGlyphRanges),
                     [&](Range r) { return c >= r.first && c <= r.last; });
}
bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }
bool IsBlank(char16_t c) { return c == u' ' || c == 0x00A0; }

struct Colours {
  BltPixel foreground;
  BltPixel background;
};

Colours ColoursOf(const FontDisplayInfo* info) {
  Colours colours{HostHiiFont::kDefaultForeground, HostHiiFont::kDefaultBackground};
  if (info && !(info->fontInfoMask & kFontInfoSysForeColor)) colours.foreground = info->foregroundColor;
  if (info && !(info->fontInfoMask & kFontInfoSysBackColor)) colours.background = info->backgroundColor;
  return colours;
}

// Where each glyph of a text goes, in pixels from the first cell; the rows that show, in the order of the text.
struct Layout {
  struct Glyph {
    size_t index;
    char16_t character;
    size_t x;
    size_t row;
  };
  std::vector<Glyph> glyphs;
  std::vector<HiiRowInfo> rows;
  std::vector<size_t> columns;  // Within the row; kNoColumn for what is not drawn.
};

// The text laid out into an area `width` x `height` pixels from the first cell, as the firmware does it. Every line
// break ends a row (a carriage return and a line feed make two), and a row ends before its break. A character that
// leaves the area at the right (starts outside it; with wrapping or clean clipping, does not fit whole) ends the
// text, unless wrapping finds a space earlier in the row: the row then ends before that space and the next starts
// after it. Rows show while they start inside the area, or with clean clipping fit whole, cut to the area.
Layout LayOut(StringView text, uint32_t flags, size_t width, size_t height) {
  Layout out;
  out.columns.assign(text.size(), kNoColumn);
  const bool whole = flags & (kHiiOutFlagWrap | kHiiOutFlagClipCleanX);
  const size_t needed = flags & kHiiOutFlagClipCleanY ? HostHiiFont::kGlyphHeight : 1;
  size_t start = 0;  // Of the open row.
  size_t x = 0;      // Where its next glyph goes.
  bool ended = false;
  const auto endRow = [&](size_t last, size_t rowWidth) {
    const size_t top = out.rows.size() * HostHiiFont::kGlyphHeight;
    if (top + needed > height) {
      ended = true;
      return;
    }
    const size_t lineHeight = std::min<size_t>(HostHiiFont::kGlyphHeight, height - top);
    out.rows.push_back({start, last, lineHeight, std::min(rowWidth, width), HostHiiFont::kBaseline});
    x = 0;
  };

  for (size_t i = 0; i < text.size() && !ended; ++i) {
    const char16_t c = text[i];
    if (IsLineBreak(c)) {
      endRow(i == 0 ? 0 : i - 1, x);  // A break that opens the text ends a row at 0, as the firmware's does.
      start = i + 1;
      continue;
    }
    if (!HasGlyph(c)) continue;  // Only with kHiiIgnoreIfNoGlyph: StringToImage refuses such text otherwise.
    if (whole ? x + HostHiiFont::kGlyphWidth <= width : x < width) {
      out.columns[i] = x;
      out.glyphs.push_back({i, c, x, out.rows.size()});
      x += HostHiiFont::kGlyphWidth;
      continue;
    }
    size_t space = i;
    if (flags & kHiiOutFlagWrap) {
      while (space > start + 1 && text[space - 1] != u' ') --space;
      space = space > start + 1 ? space - 1 : i;
    }
    if (space == i) {
      if (i > start) endRow(i - 1, x);
      ended = true;
      break;
    }
    const size_t rowWidth = out.columns[space];
    std::erase_if(out.glyphs, [&](const Layout::Glyph& placed) { return placed.index >= space; });
    std::fill(out.columns.begin() + static_cast<ptrdiff_t>(space), out.columns.begin() + static_cast<ptrdiff_t>(i),
              kNoColumn);
    endRow(space - 1, rowWidth);
    start = space + 1;
    i = space;
  }
  if (!ended && start < text.size()) endRow(text.size() - 1, x);
  // What lies in rows that do not show is not drawn.
  std::erase_if(out.glyphs, [&](const Layout::Glyph& placed) {
    if (placed.row < out.rows.size()) return false;
    out.columns[placed.index] = kNoColumn;
    return true;
  });
  return out;
}

// An image that StringToImage or GetGlyph allocates: two pool blocks, handed to the caller together.
struct OwnedImage {
  PoolPtr<ImageOutput> record;
  PoolPtr<BltPixel> bitmap;

  ImageOutput* Release() {
    bitmap.release();
    return record.release();
  }
};

// Its pixels start black, as the firmware's do: only the cells of glyphs get the background colour.
Result<OwnedImage> AllocateImage(size_t width, size_t height) {
  PoolBuffer record = TRY(PoolBuffer::Allocate(sizeof(ImageOutput)));
  PoolBuffer bitmap = TRY(PoolBuffer::Allocate(width * height * sizeof(BltPixel)));
  OwnedImage image{PoolPtr<ImageOutput>(reinterpret_cast<ImageOutput*>(record.Release())),
                   PoolPtr<BltPixel>(reinterpret_cast<BltPixel*>(bitmap.Release()))};
  image.record->width = static_cast<uint16_t>(width);
  image.record->height = static_cast<uint16_t>(height);
  image.record->image.bitmap = image.bitmap.get();
  std::fill_n(image.bitmap.get(), width * height, BltPixel{});
  return image;
}

struct Canvas {
  BltPixel* pixels;
  size_t width;
  size_t height;
};

void DrawGlyph(const Canvas& canvas, char16_t character, size_t left, size_t top, const Colours& colours,
               bool transparent) {
  const size_t width = HostHiiFont::kGlyphWidth;
  for (size_t y = 0; y < HostHiiFont::kGlyphHeight && top + y < canvas.height; ++y) {
    for (size_t x = 0; x < width && left + x < canvas.width; ++x) {
      const bool set = HostHiiFont::GlyphPixel(character, x, y);
      if (set || !transparent) {
        canvas.pixels[(top + y) * canvas.width + left + x] = set ? colours.foreground : colours.background;
      }
    }
  }
}

// PlatformLang as the store holds it, read directly: HII Font may be called where GetVariable may not.
std::string SystemLanguage() {
  const HostVariable* variable =
      HostFirmware::Alive() ? HostFirmware::Current().variables().Find(u"PlatformLang", kGlobalVariableGuid) : nullptr;
  if (!variable) return kFallbackLanguage;
  const std::string_view text(reinterpret_cast<const char*>(variable->data.data()), variable->data.size());
  return std::string(text.substr(0, text.find('\0')));
}

}  // namespace

HostHiiFont::HostHiiFont(const HiiStringProtocol& strings)
    : interface_{{StringToImage, StringIdToImage, GetGlyph, GetFontInfo}, this}, strings_(strings) {}

uint16_t HostHiiFont::GlyphWidth(char16_t character) { return HasGlyph(character) ? kGlyphWidth : 0; }

bool HostHiiFont::GlyphPixel(char16_t character, size_t x, size_t y) {
  constexpr size_t kTop = 2, kBottom = 16, kBitsTop = 4, kBitRows = 3, kBitsPerRow = 4;
  if (IsBlank(character) || GlyphWidth(character) == 0) return false;
  if (y < kTop || y > kBottom || x < 1 || x > kGlyphWidth - 2) return false;
  if (y == kTop || y == kBottom || x == 1 || x == kGlyphWidth - 2) return true;
  if (x < 2 || x >= 2 + kBitsPerRow || y < kBitsTop || y >= kBitsTop + kBitRows * kBitsPerRow) return false;
  const size_t bit = (y - kBitsTop) / kBitRows * kBitsPerRow + (x - 2);
  return (character >> bit) & 1;
}

Status EFIAPI HostHiiFont::StringToImage(const HiiFontProtocol*, uint32_t flags, const char16_t* text,
                                         const FontDisplayInfo* info, ImageOutput** blt, size_t bltX, size_t bltY,
                                         HiiRowInfo** rows, size_t* rowCount, size_t* columns) {
  if (!text || !blt || (rows && !rowCount)) return EFI_INVALID_PARAMETER;
  const bool given = *blt != nullptr;
  // The firmware neither clips nor leaves transparent an image of its own, and cleans clipping only when clipping.
  if (!given && (flags & (kClipFlags | kHiiOutFlagTransparent))) return EFI_INVALID_PARAMETER;
  if ((flags & (kHiiOutFlagClipCleanX | kHiiOutFlagClipCleanY)) && !(flags & kHiiOutFlagClip)) {
    return EFI_INVALID_PARAMETER;
  }
  if ((flags & kHiiOutFlagWrap) && (flags & kHiiOutFlagClipCleanX)) return EFI_INVALID_PARAMETER;
  if ((flags & kHiiDirectToScreen) && (!given || !(*blt)->image.screen)) return EFI_INVALID_PARAMETER;
  if (auto fault = InjectedFault("StringToImage", text)) return *fault;

  // Ignored line breaks are taken out of the text before it is laid out, so rows and columns count without them.
  String string(text);
  if (flags & kHiiIgnoreLineBreak) std::erase_if(string, IsLineBreak);

  OwnedImage allocated;
  if (!given) allocated = TRY(AllocateImage(kImageWidth, kImageHeight));
  // A character without a glyph fails the text, yet the firmware still hands over the image that it allocated.
  if (!(flags & kHiiIgnoreIfNoGlyph) &&
      std::any_of(string.begin(), string.end(), [](char16_t c) { return !IsLineBreak(c) && !HasGlyph(c); })) {
    if (!given) *blt = allocated.Release();
    return EFI_INVALID_PARAMETER;
  }

  const ImageOutput& area = given ? **blt : *allocated.record;
  const Layout layout = LayOut(string, flags, area.width - std::min<size_t>(area.width, bltX),
                               area.height - std::min<size_t>(area.height, bltY));

  std::vector<BltPixel> screen;
  Canvas canvas{};
  if (!given) {
    canvas = {allocated.bitmap.get(), allocated.record->width, allocated.record->height};
  } else if (flags & kHiiDirectToScreen) {
    screen.resize(size_t{(*blt)->width} * (*blt)->height);
    canvas = {screen.data(), (*blt)->width, (*blt)->height};
    GraphicsOutputProtocol* output = (*blt)->image.screen;
    if (!screen.empty()) {
      TRY(output->Blt(output, screen.data(), BltOperation::VideoToBltBuffer, 0, 0, 0, 0, canvas.width, canvas.height,
                      0));
    }
  } else {
    canvas = {(*blt)->image.bitmap, (*blt)->width, (*blt)->height};
  }

  const Colours colours = ColoursOf(info);
  for (const Layout::Glyph& glyph : layout.glyphs) {
    DrawGlyph(canvas, glyph.character, bltX + glyph.x, bltY + glyph.row * kGlyphHeight, colours,
              flags & kHiiOutFlagTransparent);
  }
  if (!screen.empty()) {
    GraphicsOutputProtocol* output = (*blt)->image.screen;
    TRY(output->Blt(output, screen.data(), BltOperation::BufferToVideo, 0, 0, 0, 0, canvas.width, canvas.height, 0));
  }

  if (rows) {
    *rows = nullptr;
    *rowCount = layout.rows.size();
    if (!layout.rows.empty()) {
      PoolBuffer copy = TRY(PoolBuffer::CopyOf(BytesOfElements(std::span(layout.rows))));
      *rows = reinterpret_cast<HiiRowInfo*>(copy.Release());
    }
  }
  if (columns) {
    for (size_t i = 0; i < string.size(); ++i) {
      columns[i] = layout.columns[i] == kNoColumn ? kNoColumn : bltX + layout.columns[i];
    }
  }
  if (!given) *blt = allocated.Release();
  return EFI_SUCCESS;
}

Status EFIAPI HostHiiFont::StringIdToImage(const HiiFontProtocol* self, uint32_t flags, HiiHandle handle, StringId id,
                                           const char* language, const FontDisplayInfo* info, ImageOutput** blt,
                                           size_t bltX, size_t bltY, HiiRowInfo** rows, size_t* rowCount,
                                           size_t* columns) {
  if (!blt) return EFI_INVALID_PARAMETER;
  if (auto fault = InjectedFault("StringIdToImage")) return *fault;
  const std::string wanted = language ? std::string(language) : SystemLanguage();
  const HiiStringProtocol& strings = Of(self).strings_;
  size_t size = 0;
  Status status = strings.GetString(&strings, wanted.c_str(), handle, id, nullptr, &size, nullptr);
  if (status != EFI_BUFFER_TOO_SMALL) return Failed(status) ? status : EFI_NOT_FOUND;
  std::vector<char16_t> text(size / sizeof(char16_t) + 1, u'\0');
  TRY(strings.GetString(&strings, wanted.c_str(), handle, id, text.data(), &size, nullptr));
  return StringToImage(self, flags, text.data(), info, blt, bltX, bltY, rows, rowCount, columns);
}

Status EFIAPI HostHiiFont::GetGlyph(const HiiFontProtocol*, char16_t character, const FontDisplayInfo* info,
                                    ImageOutput** blt, size_t* baseline) {
  if (!blt || *blt) return EFI_INVALID_PARAMETER;
  if (auto fault = InjectedFault("GetGlyph")) return *fault;
  if (!HasGlyph(character)) return EFI_WARN_UNKNOWN_GLYPH;  // With no image and no baseline.
  OwnedImage image = TRY(AllocateImage(kGlyphWidth, kGlyphHeight));
  DrawGlyph({image.bitmap.get(), image.record->width, image.record->height}, character, 0, 0, ColoursOf(info), false);
  if (baseline) *baseline = kBaseline;
  *blt = image.Release();
  return EFI_SUCCESS;
}

Status EFIAPI HostHiiFont::GetFontInfo(const HiiFontProtocol* self, FontHandle* font, const FontDisplayInfo* in,
                                       FontDisplayInfo** out, const char16_t* text) {
  // There is one font, so a search that has found it is over.
  const FontHandle token = &Of(self);
  if (font && *font) {
    *font = nullptr;
    return EFI_NOT_FOUND;
  }
  const uint32_t mask = in ? in->fontInfoMask : kFontInfoSysFont | kFontInfoSysSize | kFontInfoSysStyle;
  const bool name = (mask & (kFontInfoSysFont | kFontInfoAnyFont)) || StringView(in->fontInfo.fontName) == kFontName;
  const bool size =
      (mask & (kFontInfoSysSize | kFontInfoAnySize | kFontInfoResize)) || in->fontInfo.fontSize == kGlyphHeight;
  const bool style = (mask & (kFontInfoSysStyle | kFontInfoAnyStyle | kFontInfoRestyle)) ||
                     in->fontInfo.fontStyle == kHiiFontStyleNormal;
  const bool glyphs = !text || std::all_of(text, text + StringView(text).size(),
                                           [](char16_t c) { return IsLineBreak(c) || GlyphWidth(c) != 0; });
  if (!name || !size || !style || !glyphs) return EFI_NOT_FOUND;

  if (out) {
    const size_t nameOffset = offsetof(FontDisplayInfo, fontInfo.fontName);
    PoolBuffer record = TRY(PoolBuffer::Allocate(nameOffset + sizeof(kFontName)));
    auto* result = reinterpret_cast<FontDisplayInfo*>(record.data());
    const Colours colours = ColoursOf(in);
    result->foregroundColor = colours.foreground;
    result->backgroundColor = colours.background;
    result->fontInfoMask = mask;
    result->fontInfo.fontStyle = kHiiFontStyleNormal;
    result->fontInfo.fontSize = kGlyphHeight;
    std::copy(std::begin(kFontName), std::end(kFontName), reinterpret_cast<char16_t*>(record.data() + nameOffset));
    *out = reinterpret_cast<FontDisplayInfo*>(record.Release());
  }
  if (font) *font = token;
  return EFI_SUCCESS;
}
