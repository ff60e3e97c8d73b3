// The search index: which settings a query finds, in which order, and which queries are too short to run.

#include "pages/search/search_index.h"

#include <gtest/gtest.h>

#include "forms/expressions/control_conditions.h"
#include "tests/host/pages/pinboard/pin_data.h"

namespace {

using pin_data::Data;

// The fixture supplies the prompts and compare values that the index asks for, so a test decides
// what can be found just by adding controls.
class SearchIndexTest : public ::testing::Test, public SearchIndexNeeds {
 protected:
  std::optional<String> EnglishPrompt(const Control& control) override {
    const auto found = data_.prompts.find(control.prompt);
    if (found == data_.prompts.end()) return std::nullopt;
    return found->second;
  }
  // A control that reports 0xFFFF is left out of the results; kNoCompareValue keeps the others in.
  uint16_t CompareValue(const Control& control) override {
    return control.question == kTemplate ? uint16_t{0xFFFF} : ControlConditions::kNoCompareValue;
  }
  // Upper-cases the query before the build, so `text` may be written in either case.
  std::vector<PinRecord> Find(const char16_t* text) {
    String query = text;
    SearchUpperCase(query);
    return SearchIndexBuild(data_.setup, query, *this);
  }

  static constexpr QuestionId kTemplate = 0x77;
  Data data_;
};

TEST_F(SearchIndexTest, FindsTheSearchedKindsOfTheMainFormSetByTheirPromptWhateverTheCaseOfAToZ) {
  const PageIndex main = data_.AddPage(10004);
  // The form id is the same as that of `main`; only the form set differs, so the form id alone
  // must not decide.
  const PageIndex other = data_.AddPage(10004, kRootPage, 1);
  const PageIndex skipped = data_.AddPage(10083);
  const Control& oneOf = data_.AddControl(main, ControlType::PopupSel, u"Fan Speed Control");
  data_.AddControl(main, ControlType::Submenu, u"Fan Settings");
  data_.AddControl(main, ControlType::Text, u"fan text");
  const Control& checkbox = data_.AddControl(main, ControlType::Checkbox, u"CPU fan stop");
  const Control& numeric = data_.AddControl(main, ControlType::Numeric, u"fAN duty");
  const Control& string = data_.AddControl(main, ControlType::String, u"Fan name");
  data_.AddControl(other, ControlType::PopupSel, u"Fan of another form set");
  data_.AddControl(skipped, ControlType::PopupSel, u"Fan on a page not searched");
  data_.AddControl(main, ControlType::PopupSel, u"Fan template").question = kTemplate;
  data_.AddControl(main, ControlType::PopupSel, u"F\u00e4n umlaut");

  // The records come in the order in which the controls were added. The submenu and the text
  // control have "fan" in their prompts too, but are not among the searched types.
  EXPECT_EQ(Find(u"fan"), (std::vector<PinRecord>{data_.RecordOf(oneOf), data_.RecordOf(checkbox),
                                                  data_.RecordOf(numeric), data_.RecordOf(string)}));
  // Letters outside a-z are compared as they stand.
  EXPECT_EQ(Find(u"f\u00c4n").size(), 0u);
  EXPECT_EQ(Find(u"f\u00e4n").size(), 1u);
  EXPECT_TRUE(Find(u"no such").empty());
}

TEST_F(SearchIndexTest, AQueryThatMatchesEverySettingListsEverySetting) {
  const PageIndex page = data_.AddPage(10010);
  constexpr size_t kMany = 1500;  // far beyond a fixed table of 512
  for (size_t i = 0; i < kMany; ++i) data_.AddControl(page, ControlType::Checkbox, u"Option");
  const std::vector<PinRecord> found = Find(u"opt");
  ASSERT_EQ(found.size(), kMany);
  // The prompts are all alike, but each control has its own place and so its own keys. The last
  // record being the last control shows that the end of the list is not cut off.
  EXPECT_EQ(found.back(), data_.RecordOf(data_.setup.controls.back()));
}

TEST(SearchQueryTooShort, AnEmptyQueryOrOneLetterIsTooShortButOneDigitIsNot) {
  EXPECT_TRUE(SearchQueryTooShort(u""));
  EXPECT_TRUE(SearchQueryTooShort(u"a"));
  // The exception is for a single digit; two letters are already long enough.
  EXPECT_FALSE(SearchQueryTooShort(u"5"));
  EXPECT_FALSE(SearchQueryTooShort(u"ab"));
}

}  // namespace
