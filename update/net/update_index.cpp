#include "update/net/update_index.h"

#include "uefi/debug.h"
#include "uefi/text.h"

namespace {

constexpr std::string_view kVersionTag = "<version>";
constexpr std::string_view kDateTag = "<release-date>";
constexpr std::string_view kPathTag = "<path>";
constexpr std::string_view kSeparatorLine = "==============================================";
constexpr char kDateSeparator = '/';
constexpr uint16_t kYearOffset = 48;
constexpr uint16_t kYearModulus = 256;
constexpr char kBackslash = '\\';
constexpr char kSlash = '/';

// The text after `from` that a tagged value takes up: past the tag and its blanks and tabs, up to the line's end.
std::string_view ValueAfter(std::string_view text, size_t tagAt, std::string_view tag) {
  std::string_view value = text.substr(tagAt + tag.size());
  value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
  return value.substr(0, value.find('\n'));
}

// Decimal digits after leading blanks and zeros, up to the first other character. Saturates, so that a very long
// number still compares as the largest.
uint64_t Decimal(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  uint64_t value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) break;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    value = value * 10 + digit;
  }
  return value;
}

String Widen(std::string_view ascii) { return String(ascii.begin(), ascii.end()); }

// Day, month and year in the order "DD/MM/YYYY"; a missing separator leaves what follows it at 0.
void IdxParseReleaseDate(std::string_view value, UpdateIndexEntry& entry) {
  const size_t firstSeparator = value.find(kDateSeparator);
  if (firstSeparator == std::string_view::npos) return;
  entry.day = static_cast<uint8_t>(Decimal(value.substr(0, firstSeparator)));
  DebugWrite(StrFormat("Day=%d    ", entry.day));
  value.remove_prefix(firstSeparator + 1);
  const size_t secondSeparator = value.find(kDateSeparator);
  if (secondSeparator == std::string_view::npos) return;
  entry.month = static_cast<uint8_t>(Decimal(value.substr(0, secondSeparator)));
  DebugWrite(StrFormat("Month=%d    ", entry.month));
  entry.year = static_cast<uint16_t>((Decimal(value.substr(secondSeparator + 1)) + kYearOffset) % kYearModulus);
  DebugPrint("Year=%d", entry.year);
}

// The path runs from its first separator ("\" when the line has one, else "/") to the end of the line; the last
// separator of that kind splits it into directory and file name. Only a carriage return that ends the line is dropped,
// so that a line ended by a line feed alone keeps its whole name.
bool GetPath(std::string_view line, UpdateIndexEntry& entry) {
  char separator = kBackslash;
  size_t start = line.find(kBackslash);
  if (start == std::string_view::npos) {
    separator = kSlash;
    start = line.find(kSlash);
  }
  if (start == std::string_view::npos) {
    DebugWrite("GetPath: can't find symbol\n");
    return false;
  }
  std::string_view value = line.substr(start);
  if (value.ends_with('\r')) value.remove_suffix(1);
  const size_t split = value.rfind(separator);
  if (split + 1 == value.size()) {
    DebugWrite("GetPath: no file name\n");
    return false;
  }
  entry.romPath = Widen(value.substr(0, split));
  entry.name = Widen(value.substr(split + 1));
  DebugPrint("Rom path is %s", entry.romPath);
  DebugPrint("Rom name is %s", entry.name);
  return true;
}

}  // namespace

const UpdateIndexEntry* UpdateIndex::Newest() const {
  const UpdateIndexEntry* newest = nullptr;
  for (const UpdateIndexEntry& entry : entries) {
    if (newest == nullptr || entry.version > newest->version) newest = &entry;
  }
  return newest;
}

UpdateIndex AnalyzeIdx(std::string_view text) {
  DebugPrint(kSeparatorLine);
  DebugWrite("AnalyzeIdx\n");
  DebugPrint(kSeparatorLine);
  UpdateIndex index;
  size_t from = 0;
  uint64_t highest = 0;
  while (index.entries.size() < kUpdateIndexEntryLimit) {
    const size_t versionAt = text.find(kVersionTag, from);
    if (versionAt == std::string_view::npos) {
      DebugWrite("can't find <version>\n");
      break;
    }
    UpdateIndexEntry entry;
    entry.version = Decimal(ValueAfter(text, versionAt, kVersionTag));
    DebugPrint("Version=%04d", entry.version);
    if (entry.version > highest) {
      highest = entry.version;
      DebugPrint("Now version is :%04d", highest);
    }

    const size_t dateAt = text.find(kDateTag, versionAt);
    if (dateAt == std::string_view::npos) {
      DebugWrite("can't find <release-date>\n");
      break;
    }
    IdxParseReleaseDate(ValueAfter(text, dateAt, kDateTag), entry);

    const size_t pathAt = text.find(kPathTag, dateAt);
    if (pathAt == std::string_view::npos) {
      DebugWrite("can't find <path>\n");
      break;
    }
    from = pathAt;
    // An entry whose path names no file: it is not offered, and the search goes on after it.
    if (!GetPath(ValueAfter(text, pathAt, kPathTag), entry)) continue;
    index.entries.push_back(std::move(entry));
  }
  return index;
}
