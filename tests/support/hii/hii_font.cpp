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
constexpr char16_t kReplacement = 0xFFFD;
constexpr size_t kLargestImageSide = UINT16_MAX;
constexpr char kFallbackLanguage[] = "en-US";

struct Range {
  char16_t first;
  char16_t last;
};
constexpr Range kWideRanges[] = {{0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
                                 {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
                                 {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}};
constexpr Range kWithoutGlyph[] = {{0x0000, 0x001F}, {0x007F, 0x009F}, {0xD800, 0xF8FF}, {0xFFFE, 0xFFFF}};

template <size_t N>
bool In(const Range (&ranges)[N], char16_t c) {
  return std::any_of(std::begin(ranges), std::end(ranges), [&](Range r) { return c >= r.first && c <= r.last; });
}

bool IsWide(char16_t c) { return In(kWideRanges, c); }
bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }
bool IsBlank(char16_t c) { return c == u' ' || c == 0x00A0 || c == 0x3000; }
// A row may begin at `index`: after a space or a hyphen, or next to a wide character.
bool BreakBefore(StringView text, size_t index) {
  const char16_t before = text[index - 1];
  return before == u' ' || before == u'-' || IsWide(before) || IsWide(text[index]);
}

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

// Where each glyph of a text goes, in pixels from the first cell; rows in the order of the text.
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
  size_t width = 0;
};

Layout LayOut(StringView text, uint32_t flags, size_t limit) {
  Layout out;
  out.columns.assign(text.size(), kNoColumn);
  std::vector<size_t> before(text.size(), 0);
  size_t start = 0, x = 0, extent = 0;
  bool cut = false;  // The rest of the row is not drawn.
  const auto endRow = [&](size_t last, size_t width) {
    out.rows.push_back({start, last, HostHiiFont::kGlyphHeight, width, HostHiiFont::kBaseline});
    out.width = std::max(out.width, width);
    start = last + 1;
    x = extent = 0;
    cut = false;
  };

  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    before[i] = x;
    if (IsLineBreak(c)) {
      if (flags & kHiiIgnoreLineBreak) continue;
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      endRow(i, extent);
      continue;
    }
    char16_t glyph = c;
    size_t width = HostHiiFont::GlyphWidth(c);
    if (width == 0) {
      if (flags & kHiiIgnoreIfNoGlyph) continue;
      glyph = kReplacement;
      width = HostHiiFont::kNarrowWidth;
    }
    if (!cut && width > limit - std::min(limit, x)) {
      if (flags & kHiiOutFlagWrap) {
        if (c == u' ') {
          endRow(i, extent);
          continue;
        }
        size_t next = i;
        while (next > start && !BreakBefore(text, next)) --next;
        if (next > start) {
          std::erase_if(out.glyphs, [&](const Layout::Glyph& placed) { return placed.index >= next; });
          std::fill(out.columns.begin() + static_cast<ptrdiff_t>(next), out.columns.begin() + static_cast<ptrdiff_t>(i),
                    kNoColumn);
          endRow(next - 1, before[next]);
          i = next - 1;
          continue;
        }
      }
      // Without a place to break, or with clean clipping, what does not fit whole is left out up to the next row.
      cut = flags & (kHiiOutFlagWrap | kHiiOutFlagClipCleanX);
    }
    if (!cut) {
      out.columns[i] = x;
      out.glyphs.push_back({i, glyph, x, out.rows.size()});
      extent = x + width;
    }
    x += width;
  }
  if (start < text.size()) endRow(text.size() - 1, extent);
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

Result<OwnedImage> AllocateImage(size_t width, size_t height) {
  if (width > kLargestImageSide || height > kLargestImageSide) return EFI_OUT_OF_RESOURCES;
  PoolBuffer record = TRY(PoolBuffer::Allocate(sizeof(ImageOutput)));
  PoolBuffer bitmap = TRY(PoolBuffer::Allocate(width * height * sizeof(BltPixel)));
  OwnedImage image{PoolPtr<ImageOutput>(reinterpret_cast<ImageOutput*>(record.Release())),
                   PoolPtr<BltPixel>(reinterpret_cast<BltPixel*>(bitmap.Release()))};
  image.record->width = static_cast<uint16_t>(width);
  image.record->height = static_cast<uint16_t>(height);
  image.record->image.bitmap = image.bitmap.get();
  return image;
}

struct Canvas {
  BltPixel* pixels;
  size_t width;
  size_t height;
};

void DrawGlyph(const Canvas& canvas, char16_t character, size_t left, size_t top, const Colours& colours,
               bool transparent) {
  const size_t width = HostHiiFont::GlyphWidth(character);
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

uint16_t HostHiiFont::GlyphWidth(char16_t character) {
  if (In(kWithoutGlyph, character)) return 0;
  return IsWide(character) ? kWideWidth : kNarrowWidth;
}

bool HostHiiFont::GlyphPixel(char16_t character, size_t x, size_t y) {
  constexpr size_t kTop = 2, kBottom = 16, kBitsTop = 4, kBitRows = 3, kBitsPerRow = 4;
  if (IsBlank(character) || GlyphWidth(character) == 0) return false;
  if (IsWide(character)) x /= 2;  // A wide glyph is the narrow pattern stretched.
  if (y < kTop || y > kBottom || x < 1 || x > kNarrowWidth - 2) return false;
  if (y == kTop || y == kBottom || x == 1 || x == kNarrowWidth - 2) return true;
  if (x < 2 || x >= 2 + kBitsPerRow || y < kBitsTop || y >= kBitsTop + kBitRows * kBitsPerRow) return false;
  const size_t bit = (y - kBitsTop) / kBitRows * kBitsPerRow + (x - 2);
  return (character >> bit) & 1;
}

Status EFIAPI HostHiiFont::StringToImage(const HiiFontProtocol*, uint32_t flags, const char16_t* text,
                                         const FontDisplayInfo* info, ImageOutput** blt, size_t bltX, size_t bltY,
                                         HiiRowInfo** rows, size_t* rowCount, size_t* columns) {
  if (!text || !blt || (rows && !rowCount)) return EFI_INVALID_PARAMETER;
  if ((flags & kHiiOutFlagWrap) && (flags & kHiiOutFlagClipCleanX)) return EFI_INVALID_PARAMETER;
  if ((flags & kHiiDirectToScreen) && (!*blt || !(*blt)->image.screen)) return EFI_INVALID_PARAMETER;
  if (auto fault = InjectedFault("StringToImage", text)) return *fault;

  const StringView string(text);
  const bool given = *blt != nullptr;
  const size_t limit = given ? (*blt)->width - std::min<size_t>((*blt)->width, bltX) : SIZE_MAX;
  const Layout layout = LayOut(string, flags, limit);

  // Rows are drawn from the top while they show, at least partly or, with clean clipping, whole.
  size_t shown = layout.rows.size();
  if (given) {
    const size_t height = (*blt)->height;
    const size_t needed = flags & kHiiOutFlagClipCleanY ? kGlyphHeight : 1;
    shown = 0;
    while (shown < layout.rows.size() && bltY + shown * kGlyphHeight + needed <= height) ++shown;
  }

  OwnedImage allocated;
  std::vector<BltPixel> screen;
  Canvas canvas{};
  if (!given) {
    allocated = TRY(AllocateImage(bltX + layout.width, bltY + layout.rows.size() * kGlyphHeight));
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
    if (glyph.row >= shown) break;
    DrawGlyph(canvas, glyph.character, bltX + glyph.x, bltY + glyph.row * kGlyphHeight, colours,
              flags & kHiiOutFlagTransparent);
  }
  if (!screen.empty()) {
    GraphicsOutputProtocol* output = (*blt)->image.screen;
    TRY(output->Blt(output, screen.data(), BltOperation::BufferToVideo, 0, 0, 0, 0, canvas.width, canvas.height, 0));
  }

  if (rows) {
    *rows = nullptr;
    *rowCount = shown;
    if (shown) {
      PoolBuffer copy = TRY(PoolBuffer::CopyOf(BytesOfElements(std::span(layout.rows).first(shown))));
      *rows = reinterpret_cast<HiiRowInfo*>(copy.Release());
    }
  }
  if (columns) {
    const size_t firstHidden = shown < layout.rows.size() ? layout.rows[shown].startIndex : string.size();
    for (size_t i = 0; i < string.size(); ++i) {
      columns[i] = layout.columns[i] == kNoColumn || i >= firstHidden ? kNoColumn : bltX + layout.columns[i];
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
  const bool known = GlyphWidth(character) != 0;
  const char16_t glyph = known ? character : kReplacement;
  OwnedImage image = TRY(AllocateImage(GlyphWidth(glyph), kGlyphHeight));
  DrawGlyph({image.bitmap.get(), image.record->width, image.record->height}, glyph, 0, 0, ColoursOf(info), false);
  if (baseline) *baseline = kBaseline;
  *blt = image.Release();
  return known ? EFI_SUCCESS : EFI_WARN_UNKNOWN_GLYPH;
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
