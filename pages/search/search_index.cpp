/*
 * Walks the pages and their controls in stored order and records the settings whose prompt
 * contains the query anywhere in it. The cheap tests come first, on the page and then on the
 * control's type and compare value, and the prompt is looked up last. Only the prompt is made
 * upper case here, so a query with small letters would find nothing.
 */
#include "pages/search/search_index.h"

#include <algorithm>
#include <array>

#include "forms/expressions/control_conditions.h"

namespace {

// The pages that are not searched: the board's lists, pickers and pages that only show readings.
constexpr std::array<FormId, 23> kSearchSkipForms = {10083, 10005, 10082, 10264, 10039, 10025, 10022, 10023,
                                                     10024, 10262, 10028, 10029, 10278, 10042, 10070, 10071,
                                                     10076, 10073, 10074, 10054, 10055, 10056, 10057};

bool Searched(const SetupData& setup, const Page& page) {
  if (!page.hii || page.form == 0 || page.controls.empty()) return false;
  // The size test has to come first, because `formSet` then indexes the vector.
  if (page.formSet >= setup.formSets.size() || setup.formSets[page.formSet].guid != kMainFormSet) return false;
  return std::ranges::find(kSearchSkipForms, page.form) == kSearchSkipForms.end();
}

bool SearchedType(ControlType type) {
  return type == ControlType::PopupSel || type == ControlType::Checkbox || type == ControlType::Numeric ||
         type == ControlType::String;
}

}  // namespace

bool SearchQueryTooShort(StringView query) {
  if (query.empty()) return true;
  // So "7" is searched, while "A" or a single accented letter is not.
  return query.size() == 1 && (query[0] < u'0' || query[0] > u'9');
}

void SearchUpperCase(String& text) {
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
}

std::vector<PinRecord> SearchIndexBuild(const SetupData& setup, StringView query, SearchIndexNeeds& needs) {
  std::vector<PinRecord> found;
  for (const Page& page : setup.pages) {
    if (!Searched(setup, page)) continue;
    for (const ControlIndex at : page.controls) {
      if (at >= setup.controls.size()) continue;
      const Control& control = setup.controls[at];
      if (!SearchedType(control.type) || needs.CompareValue(control) != ControlConditions::kNoCompareValue) continue;
      std::optional<String> prompt = needs.EnglishPrompt(control);
      if (!prompt) continue;
      SearchUpperCase(*prompt);
      if (StringView(*prompt).find(query) == StringView::npos) continue;
      const ControlKeys keys = FavControlKeys(control);
      // The record names the setting by keys and form, not by pointer, so its user looks the
      // control up again.
      found.push_back({.key = keys.key, .secondKey = keys.secondKey, .form = page.form});
    }
  }
  return found;
}
