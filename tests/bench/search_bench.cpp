// How the cost of a search grows with the number of settings: the main form set with 500 settings and with 5,000,
// fifty a page, their prompts as long as the board's, one in ten of them holding the query. Searching the larger
// set may take at most 12 times as long as searching the smaller.
//
//   build/bench/search_bench      prints the times and their ratio; exits with 1 when the ratio passes 12
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "forms/expressions/control_conditions.h"
#include "pages/search/search_index.h"
#include "tests/host/pages/pinboard/pin_data.h"

namespace {

constexpr size_t kSmallSettings = 500;
constexpr size_t kLargeSettings = 5000;
constexpr double kMostRatio = 12.0;
// The best of many runs, the two sizes taking turns, so that the machine's other work weighs on both alike.
constexpr int kRuns = 41;
constexpr size_t kSettingsPerPage = 50;
constexpr size_t kEveryMatch = 10;
constexpr FormId kFirstForm = 10100;
constexpr ControlType kTypes[] = {ControlType::PopupSel, ControlType::Checkbox, ControlType::Numeric,
                                  ControlType::String};

// The prompts by string id, as a string package holds them.
class Prompts : public SearchIndexNeeds {
 public:
  explicit Prompts(const pin_data::Data& data) {
    for (const auto& [id, text] : data.prompts) {
      if (id >= texts_.size()) texts_.resize(id + 1);
      texts_[id] = text;
    }
  }
  std::optional<String> EnglishPrompt(const Control& control) override { return texts_[control.prompt]; }
  uint16_t CompareValue(const Control&) override { return ControlConditions::kNoCompareValue; }

 private:
  std::vector<String> texts_;
};

pin_data::Data Settings(size_t count) {
  pin_data::Data data;
  PageIndex page = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i % kSettingsPerPage == 0) page = data.AddPage(static_cast<FormId>(kFirstForm + i / kSettingsPerPage));
    std::u16string prompt = i % kEveryMatch == 0 ? u"Fan Speed Control " : u"Memory Timing Value ";
    for (const char digit : std::to_string(i)) prompt.push_back(static_cast<char16_t>(digit));
    data.AddControl(page, kTypes[i % std::size(kTypes)], prompt.c_str());
  }
  return data;
}

// One search, in seconds.
double Once(const pin_data::Data& data, Prompts& prompts, StringView query, size_t count) {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<PinRecord> found = SearchIndexBuild(data.setup, query, prompts);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (found.size() != count / kEveryMatch) {
    std::fprintf(stderr, "the search of %zu settings found %zu\n", count, found.size());
    std::exit(2);
  }
  return took;
}

}  // namespace

int main() {
  const pin_data::Data smallSet = Settings(kSmallSettings);
  const pin_data::Data largeSet = Settings(kLargeSettings);
  Prompts smallPrompts(smallSet);
  Prompts largePrompts(largeSet);
  String query = u"speed";
  SearchUpperCase(query);
  double small = 1e9;
  double large = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    small = std::min(small, Once(smallSet, smallPrompts, query, kSmallSettings));
    large = std::min(large, Once(largeSet, largePrompts, query, kLargeSettings));
  }
  const double ratio = large / small;
  std::printf("search: %zu settings %8.3f ms, %zu settings %8.3f ms, ratio %.1f, at most %.0f\n", kSmallSettings,
              small * 1e3, kLargeSettings, large * 1e3, ratio, kMostRatio);
  return ratio <= kMostRatio ? 0 : 1;
}
