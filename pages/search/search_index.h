// The search over the settings of the main form set: which settings' English prompts hold the query, in the order
// the pages and their controls come, as records of the Pinboard's form so that the rows are made the same way.
// The letters a-z count as A-Z on both sides; every other character is compared as it stands.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/setup_data.h"
#include "pages/advanced/form_pages.h"
#include "uefi/base.h"

// The most characters a query holds.
inline constexpr size_t kSearchQueryLength = 32;

// The main form set, the only one searched.
inline constexpr Guid kMainFormSet = {0x7B59104A, 0xC00D, 0x4158, {0x87, 0xFF, 0xF0, 0x4D, 0x63, 0x96, 0xA9, 0x15}};

// A query too short to search: empty, or one character that is not a digit.
bool SearchQueryTooShort(StringView query);
// The letters a-z of the text made upper case, in place.
void SearchUpperCase(String& text);

// What the index asks of the engine.
class SearchIndexNeeds {
 public:
  // The control's prompt in English, or else in the platform language; none when it has neither.
  virtual std::optional<String> EnglishPrompt(const Control& control) = 0;
  // The value the control's list condition compares with; `ControlConditions::kNoCompareValue` for a plain control.
  virtual uint16_t CompareValue(const Control& control) = 0;

 protected:
  ~SearchIndexNeeds() = default;
};

// Every one-of, checkbox, numeric and string of the main form set's searched pages whose prompt holds `query`
// (already upper case). The list grows with the matches: a query that matches every setting lists every setting.
std::vector<PinRecord> SearchIndexBuild(const SetupData& setup, StringView query, SearchIndexNeeds& needs);
