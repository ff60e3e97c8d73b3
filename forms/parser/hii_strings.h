// Small helpers over a package list's strings that the form pages and boxes share: how many console columns a
// string takes, setting one text in every language of its package, and reading strings into a buffer that the
// caller keeps from one read to the next.
#pragma once

#include "engine/engine_strings.h"

class HiiStrings {
 public:
  HiiStrings(EngineStrings& strings, const HiiServices& hii) : strings_(strings), hii_(hii) {}

  // The string's width in console columns; 0 for the invalid id 0xFFFF or a string that is missing.
  size_t HiiStringColumns(HiiHandle list, StringId id);
  // The width of the widest of the string's lines (split at CR LF).
  size_t HiiStringColumnsMax(HiiHandle list, StringId id);
  // Sets `text` in every language of the package, creating the string when `id` is 0, and gives the id; a
  // language that refuses the text leaves the id that the one before it gave.
  StringId HiiUpdateString(HiiHandle list, StringId id, StringView text);
  // Reads the string into `buffer`, which keeps its room between calls and grows only when a string needs more.
  Status HiiGetStringGrow(HiiHandle list, StringId id, String& buffer);

  static constexpr StringId kInvalidStringId = 0xFFFF;

 private:
  std::vector<std::string> Languages(HiiHandle list);

  EngineStrings& strings_;
  const HiiServices& hii_;
};
