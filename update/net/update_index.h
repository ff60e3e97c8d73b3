// The update server's index: a small text that lists, for one board model, the firmware images it offers. Each entry
// is a "<version>", a "<release-date>" and a "<path>" line; the parser finds them by plain search and keeps the
// entries that are complete.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "uefi/base.h"

inline constexpr size_t kUpdateIndexEntryLimit = 20;

struct UpdateIndexEntry {
  uint64_t version = 0;
  // The year as (year + 48) modulo 256, which is the year less 2000 for the years 2000 to 2255.
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  // The server path's directory part without its final separator, and the image's file name.
  String romPath;
  String name;
};

struct UpdateIndex {
  // The complete entries in the order of the text, at most `kUpdateIndexEntryLimit`.
  std::vector<UpdateIndexEntry> entries;

  // The complete entry with the highest version (the first of equals); none for an index without one.
  const UpdateIndexEntry* Newest() const;
};

// Never fails: a missing tag ends the list, and what came before it stays.
UpdateIndex AnalyzeIdx(std::string_view text);
