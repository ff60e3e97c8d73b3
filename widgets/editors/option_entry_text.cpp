#include "widgets/editors/option_entry_text.h"

#include <algorithm>

namespace {

// The coloured entry: "[:C", any, two count digits, any, eight text-colour digits, any, eight background digits, any,
// then the text.
constexpr StringView kColouredPrefix = u"[:C";
constexpr size_t kCountAt = 4;
constexpr size_t kCountDigits = 2;
constexpr size_t kTextColorAt = 7;
constexpr size_t kBackColorAt = 16;
constexpr size_t kColorDigits = 8;
constexpr size_t kColouredTextAt = 25;

// The marker: "[:", the mode, any, two length digits, any, the colour letter, four of any, ']', then the text.
constexpr StringView kMarkerPrefix = u"[:";
constexpr size_t kModeAt = 2;
constexpr char16_t kNormalMode = u'N';
constexpr size_t kLengthAt = 4;
constexpr size_t kLengthDigits = 2;
constexpr size_t kColorLetterAt = 7;
constexpr size_t kMarkerEndAt = 12;
constexpr char16_t kMarkerEnd = u']';
constexpr size_t kMarkerTextAt = 13;

constexpr char16_t kRedLetter = u'R';
constexpr uint32_t kMarkerWhite = 0xFFFFFFFF;
constexpr uint32_t kMarkerRed = 0xFFFF0037;

// A list of this many entries may end in a marker, which describes the two before it.
constexpr size_t kMarkerListEntries = 3;
constexpr size_t kMarkerEntry = 2;

constexpr unsigned kBitsPerHexDigit = 4;

// Upper-case hexadecimal only: any other character counts as 0, as the forms are written.
uint32_t HexAt(StringView text, size_t at, size_t digits) {
  uint32_t value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    const char16_t c = text[i];
    uint32_t digit = 0;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    value = value << kBitsPerHexDigit | digit;
  }
  return value;
}

}  // namespace

std::optional<ColouredEntry> ParseColouredEntry(StringView text) {
  if (!text.starts_with(kColouredPrefix) || text.size() < kColouredTextAt) return std::nullopt;
  return ColouredEntry{
      .visible = text.substr(kColouredTextAt, HexAt(text, kCountAt, kCountDigits)),
      .textColor = HexAt(text, kTextColorAt, kColorDigits),
      .backColor = HexAt(text, kBackColorAt, kColorDigits),
  };
}

std::optional<EntryMarker> ParseEntryMarker(StringView text) {
  if (!text.starts_with(kMarkerPrefix) || text.size() < kMarkerTextAt || text[kMarkerEndAt] != kMarkerEnd)
    return std::nullopt;
  return EntryMarker{
      .special = text[kModeAt] != kNormalMode,
      .text = text.substr(kMarkerTextAt, HexAt(text, kLengthAt, kLengthDigits)),
      .color = text[kColorLetterAt] == kRedLetter ? kMarkerRed : kMarkerWhite,
  };
}

std::optional<EntryMarker> ListMarker(const OptionListData& list) {
  if (list.options.size() != kMarkerListEntries) return std::nullopt;
  const OptionListData::Option& third = list.options[kMarkerEntry];
  if (!third.hasText) return std::nullopt;
  return ParseEntryMarker(third.text);
}

size_t OptionRowCount(const OptionListData& list) {
  return ListMarker(list) ? list.options.size() - 1 : list.options.size();
}
