// The engine's access to HII strings: reading a string in the platform language with a fall-back to "en-US",
// setting one in the best-matching language of its package, and the width of a text in console cells, with a
// cache of glyph widths that lives until the engine's tables are released.
#pragma once

#include <optional>
#include <vector>

#include "engine/hii_services.h"

// Stands for the engine's own package list where a string's handle is asked for.
inline const HiiHandle kEngineStrings = reinterpret_cast<HiiHandle>(~uintptr_t{0});

class EngineStrings {
 public:
  EngineStrings(const HiiServices& hii, const HiiHandle& engineHandle) : hii_(hii), engineHandle_(engineHandle) {}

  const HiiServices& hii() const { return hii_; }

  // In `language`, else in the platform language (read from PlatformLang once, then kept), falling back to
  // "en-US" when the string does not exist in that language. EFI_NOT_FOUND when it exists in neither.
  Result<String> HiiGetStringPlatformLang(HiiHandle handle, StringId id, std::optional<std::string_view> language = {});

  // Sets the string in the package language that best matches `language` (the first one that starts with it,
  // else the package's first), or adds it as a new string when `id` is 0. The id used, or 0xFFFF.
  StringId HiiSetStringLang(HiiHandle handle, StringId id, std::string_view language, StringView text);

  // `text` drawn by HII Font in the system font, on one line that wraps as HII Font wraps it: measured first,
  // then drawn into a bitmap of exactly the line's size. The line's width is the image's.
  struct TextImage {
    size_t width = 0;
    size_t height = 0;
    std::vector<BltPixel> pixels;  // width x height, row by row
  };
  Result<TextImage> HiiStringToImage(StringView text, BltPixel foreground, BltPixel background);

  // The width of `text` in pixels divided by 8, times the glyph height of 19: callers divide by 19 for cells.
  size_t StrDisplayWidth(StringView text);

  // The graphical setup's language choice. Longer codes than the cache holds are refused.
  Status PlatformLanguageSet(std::string_view code);
  std::string_view PlatformLanguage() const { return {platformLanguage_.data(), platformLanguageLength_}; }

  void WidthCacheRelease() { glyphWidths_.clear(); }

  static constexpr size_t kPlatformLanguageCapacity = 40;
  static constexpr size_t kGlyphHeight = 19;
  static constexpr StringId kInvalidStringId = 0xFFFF;

 private:
  HiiHandle Resolve(HiiHandle handle) const { return handle == kEngineStrings ? engineHandle_ : handle; }
  std::string CurrentLanguage();
  std::string BestLanguage(HiiHandle handle, std::string_view language);

  const HiiServices& hii_;
  const HiiHandle& engineHandle_;
  std::array<char, kPlatformLanguageCapacity> platformLanguage_{};
  size_t platformLanguageLength_ = 0;
  std::vector<uint8_t> glyphWidths_;  // one per UTF-16 unit; 0: not known yet
};
