#include "engine/engine_strings.h"

#include "uefi/pool.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace {

constexpr std::string_view kDefaultLanguage = "en-US";
constexpr Variable kPlatformLang{u"PlatformLang", kGlobalVariableGuid};
constexpr size_t kLanguageListFirstTry = 4096;
constexpr size_t kCodeUnits = 0x10000;
constexpr size_t kPixelsPerCell = 8;
// The system font in its own size and style, in the caller's colours.
constexpr uint32_t kFontInfoSystemFont = 0x1 | 0x2 | 0x4;

Result<String> ReadString(const HiiStringProtocol& strings, const std::string& language, HiiHandle handle,
                          StringId id) {
  size_t size = 0;
  const Status probe = strings.GetString(&strings, language.c_str(), handle, id, nullptr, &size, nullptr);
  if (probe != EFI_BUFFER_TOO_SMALL) return Failed(probe) ? probe : EFI_NOT_FOUND;
  String text(size / sizeof(char16_t), u'\0');
  TRY(strings.GetString(&strings, language.c_str(), handle, id, text.data(), &size, nullptr));
  text.resize(StringView(text.c_str()).size());
  return text;
}

}  // namespace

Status EngineStrings::PlatformLanguageSet(std::string_view code) {
  // The cache keeps its terminator, and a shorter code must not keep the tail of a longer one.
  if (code.size() >= kPlatformLanguageCapacity) return EFI_INVALID_PARAMETER;
  platformLanguage_.fill(0);
  std::copy(code.begin(), code.end(), platformLanguage_.begin());
  platformLanguageLength_ = code.size();
  return EFI_SUCCESS;
}

std::string EngineStrings::CurrentLanguage() {
  if (platformLanguageLength_ == 0) {
    std::array<char, kPlatformLanguageCapacity> stored{};
    // A stored value longer than the cache fails to read, and a code without room for its end is refused.
    if (const Result<size_t> size = kPlatformLang.ReadInto(MutableBytesOf(stored))) {
      PlatformLanguageSet(AsciiField(BytesOf(stored).first(*size)));
    }
  }
  return std::string(PlatformLanguage());
}

Result<String> EngineStrings::HiiGetStringPlatformLang(HiiHandle handle, StringId id,
                                                       std::optional<std::string_view> language) {
  if (!hii_.strings || !hii_.database) return EFI_NOT_READY;
  const std::string chosen = language && !language->empty() ? std::string(*language) : CurrentLanguage();
  const Result<String> text = ReadString(*hii_.strings, chosen, Resolve(handle), id);
  if (text || chosen == kDefaultLanguage) return text;
  return ReadString(*hii_.strings, std::string(kDefaultLanguage), Resolve(handle), id);
}

std::string EngineStrings::BestLanguage(HiiHandle handle, std::string_view language) {
  std::string languages(kLanguageListFirstTry, '\0');
  size_t size = languages.size();
  Status status = hii_.strings->GetLanguages(hii_.strings, handle, languages.data(), &size);
  if (status == EFI_BUFFER_TOO_SMALL) {
    languages.assign(size, '\0');
    status = hii_.strings->GetLanguages(hii_.strings, handle, languages.data(), &size);
  }
  if (Failed(status)) return {};
  languages.resize(std::string_view(languages.c_str()).size());
  std::string first;
  for (size_t start = 0; start <= languages.size();) {
    const size_t end = std::min(languages.find(';', start), languages.size());
    const std::string candidate = languages.substr(start, end - start);
    if (first.empty()) first = candidate;
    if (!language.empty() && candidate.starts_with(language)) return candidate;
    start = end + 1;
  }
  return first;
}

StringId EngineStrings::HiiSetStringLang(HiiHandle handle, StringId id, std::string_view language, StringView text) {
  if (!hii_.strings) return kInvalidStringId;
  handle = Resolve(handle);
  const std::string chosen = BestLanguage(handle, language);
  if (chosen.empty()) return kInvalidStringId;
  const String terminated(text);
  if (id == 0) {
    StringId added = 0;
    const Status status =
        hii_.strings->NewString(hii_.strings, handle, &added, chosen.c_str(), nullptr, terminated.c_str(), nullptr);
    return Failed(status) ? kInvalidStringId : added;
  }
  const Status status = hii_.strings->SetString(hii_.strings, handle, id, chosen.c_str(), terminated.c_str(), nullptr);
  return Failed(status) ? kInvalidStringId : id;
}

size_t EngineStrings::StrDisplayWidth(StringView text) {
  if (!hii_.font) return 0;
  if (glyphWidths_.empty()) glyphWidths_.assign(kCodeUnits, 0);
  const auto glyphWidth = [&](char16_t unit, uint8_t& width) -> Status {
    PoolPtr<ImageOutput> image;
    ImageOutput* raw = nullptr;
    const Status status = hii_.font->GetGlyph(hii_.font, unit, nullptr, &raw, nullptr);
    image.reset(raw);
    if (raw) {
      if (raw->image.bitmap) PoolDeleter{}(raw->image.bitmap);
      width = static_cast<uint8_t>(raw->width);
    }
    return status;
  };

  size_t pixels = 0;
  for (const char16_t unit : text) {
    uint8_t& cached = glyphWidths_[unit];
    if (cached == 0) {
      uint8_t width = 0;
      const Status status = glyphWidth(unit, width);
      if (status == EFI_WARN_UNKNOWN_GLYPH) {
        // A missing glyph is drawn as a space; its own width is not cached, so a font added later still counts.
        uint8_t space = glyphWidths_[u' '];
        if (space == 0 && glyphWidth(u' ', space) == EFI_SUCCESS) glyphWidths_[u' '] = space;
        pixels += space;
        continue;
      }
      if (Failed(status)) break;
      cached = width;
    }
    pixels += cached;
  }
  return pixels / kPixelsPerCell * kGlyphHeight;
}

Result<EngineStrings::TextImage> EngineStrings::HiiStringToImage(StringView text, BltPixel foreground,
                                                                 BltPixel background) {
  if (!hii_.font) return EFI_NOT_READY;
  const String terminated(text);
  const FontDisplayInfo info{.foregroundColor = foreground,
                             .backgroundColor = background,
                             .fontInfoMask = kFontInfoSystemFont,
                             .fontInfo = {}};

  // The first pass lets HII Font make an image of its own, only to learn the line's size.
  ImageOutput* measured = nullptr;
  HiiRowInfo* rows = nullptr;
  size_t rowCount = 0;
  const Status status = hii_.font->StringToImage(hii_.font, kHiiOutFlagWrap, terminated.c_str(), &info, &measured, 0, 0,
                                                 &rows, &rowCount, nullptr);
  const PoolPtr<HiiRowInfo> rowsOwner(rows);
  const PoolPtr<ImageOutput> measuredOwner(measured);
  if (measured && measured->image.bitmap) PoolDeleter{}(measured->image.bitmap);
  TRY(status);
  if (!rows || rowCount == 0) return EFI_NOT_FOUND;

  TextImage image{.width = rows[0].lineWidth, .height = rows[0].lineHeight, .pixels = {}};
  if (image.width > UINT16_MAX || image.height > UINT16_MAX) return EFI_UNSUPPORTED;
  image.pixels.assign(image.width * image.height, background);
  ImageOutput target{.width = static_cast<uint16_t>(image.width),
                     .height = static_cast<uint16_t>(image.height),
                     .image = {.bitmap = image.pixels.data()}};
  ImageOutput* targetPointer = &target;
  TRY(hii_.font->StringToImage(hii_.font, kHiiOutFlagWrap, terminated.c_str(), &info, &targetPointer, 0, 0, nullptr,
                               nullptr, nullptr));
  return image;
}
