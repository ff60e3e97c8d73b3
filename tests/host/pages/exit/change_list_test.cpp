#include "pages/exit/change_list.h"

#include <gtest/gtest.h>

#include "engine/hii_services.h"
#include "tests/host/engine/platform/bare_engine.h"
#include "tests/host/gui/nodes/nodes_fixture.h"
#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/support/hii/host_hii.h"

namespace {

using nodes_test::Concat;
using nodes_test::QuestionOp;

constexpr Guid kOtherFormSet = "0D6F3C1B-55A2-4E7D-9B10-3C4A2E8F6D71"_guid;
constexpr FormId kAdvancedForm = 10010;
constexpr FormId kSkippedForm = 10005;

// The strings of the test's package list, by id: the prompt that every control shares, its help, and option texts.
constexpr StringId kEnabled = 3;
constexpr StringId kDisabledInColour = 4;
constexpr StringId kEnabledAgain = 5;

constexpr uint8_t kHexDisplay = 0x20;
constexpr uint8_t kUnsignedDisplay = 0x10;

std::vector<uint8_t> Option(StringId text, uint8_t value) {
  return {Raw(hii::IfrOp::OneOfOption), 7, static_cast<uint8_t>(text), 0, 0, 0, value};
}
std::vector<uint8_t> End() { return {Raw(hii::IfrOp::End), 2}; }

// A one-byte one-of whose values 0, 1 and 2 read "Enabled", "Disabled" and "Enabled" again.
std::vector<uint8_t> OneOf(uint16_t offset) {
  std::vector<uint8_t> op = QuestionOp(hii::IfrOp::OneOf, offset, 0, {0, 2, 1});
  op[1] |= hii::kIfrScopeBit;
  return Concat({op, Option(kEnabled, 0), Option(kDisabledInColour, 1), Option(kEnabledAgain, 2), End()});
}
std::vector<uint8_t> Numeric(uint16_t offset, uint8_t display) {
  return QuestionOp(hii::IfrOp::Numeric, offset, display, {0, 0xFF, 1});
}
// A string of four characters at most.
std::vector<uint8_t> StringOp(uint16_t offset) { return QuestionOp(hii::IfrOp::String, offset, 0, {4, 0}); }

class ChangeListTest : public testing::Test {
 protected:
  ChangeListTest() {
    EXPECT_EQ(HiiProtocolsLocate(bare_.engine.hii()), EFI_SUCCESS);
    HiiServices services;
    HiiServicesFind(services);
    const std::vector<uint8_t> list = hii_fixture::PackageList(
        hii_fixture::kListGuid,
        {hii_fixture::StringsPackage("en-US", hii_fixture::StringBlocks({u"  Boot Logo  ", u"Help", u"Enabled",
                                                                         u"\x1b[;45;mDisabled", u"Enabled"}))});
    EXPECT_EQ(services.database->NewPackageList(services.database, hii_fixture::AsList(list), nullptr, &list_),
              EFI_SUCCESS);
    SetupData& data = bare_.engine.setupData();
    data.formSets = {{.guid = kChangeLogFormSets[0]}, {.guid = kOtherFormSet}};
    data.variables = {{.name = u"Setup", .size = kSetupSize}};
  }

  void Add(FormId form, FormSetIndex formSet, ControlType type, std::vector<uint8_t> op) {
    SetupData& data = bare_.engine.setupData();
    Control control = nodes_test::MakeControl(type, std::move(op), 0);
    control.hii = list_;
    data.controls.push_back(std::move(control));
    auto page = std::ranges::find_if(data.pages, [&](const Page& p) { return p.form == form; });
    if (page == data.pages.end()) {
      data.pages.push_back({.hii = list_, .formSet = formSet, .form = form});
      page = data.pages.end() - 1;
    }
    page->controls.push_back(static_cast<ControlIndex>(data.controls.size() - 1));
  }

  // Loads the cache with `now` and keeps `before` as the values of the first entry.
  std::vector<String> Changes(const std::vector<uint8_t>& before, const std::vector<uint8_t>& now) {
    VariableCache& cache = bare_.engine.variableCache();
    EXPECT_EQ(cache.VarCacheBuild(nullptr), EFI_SUCCESS);
    EXPECT_EQ(cache.VarCacheAccess(kCacheWrite, *cache.VarCache(), 0, 0, now), EFI_SUCCESS);
    previous_ = {before};
    return ChangeListBuild(bare_.engine, previous_);
  }

  static constexpr uint16_t kSetupSize = 16;
  HostFirmware firmware_;
  BareEngine bare_{firmware_};
  HiiHandle list_ = nullptr;
  std::vector<std::vector<uint8_t>> previous_;
};

TEST_F(ChangeListTest, EachChangedSettingIsOneLineOfItsShownTexts) {
  Add(kAdvancedForm, 0, ControlType::PopupSel, OneOf(0));
  Add(kAdvancedForm, 0, ControlType::PopupSel, OneOf(1));  // to another value of the same text
  Add(kAdvancedForm, 0, ControlType::Numeric, Numeric(2, kHexDisplay));
  Add(kAdvancedForm, 0, ControlType::Numeric, Numeric(3, kUnsignedDisplay));
  Add(kAdvancedForm, 0, ControlType::Numeric, Numeric(4, kUnsignedDisplay));  // changed back
  Add(kAdvancedForm, 0, ControlType::String, StringOp(8));
  Add(kAdvancedForm + 1, 0, ControlType::PopupSel, OneOf(0));  // the same question on a second page
  Add(kSkippedForm, 0, ControlType::Numeric, Numeric(5, kUnsignedDisplay));
  Add(kAdvancedForm + 2, 1, ControlType::Numeric, Numeric(6, kUnsignedDisplay));

  //                                one-of  hex   dec  back skip other      string
  const std::vector<uint8_t> before{0, 0, 0x1F, 5, 7, 1, 1, 0, 'a', 0, 'b', 0, 0, 0, 0, 0};
  const std::vector<uint8_t> now{1, 2, 0x20, 10, 7, 2, 2, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0};
  EXPECT_EQ(Changes(before, now), (std::vector<String>{u"Boot Logo [Enabled]->[Disabled]", u"Boot Logo [1f]->[20]",
                                                       u"Boot Logo [5]->[10]", u"Boot Logo [ab]->[abc]"}));
}

TEST_F(ChangeListTest, NothingChangedGivesNoLinesAndTheNoChangesText) {
  Add(kAdvancedForm, 0, ControlType::PopupSel, OneOf(0));
  const std::vector<uint8_t> values(kSetupSize, 0);
  EXPECT_TRUE(Changes(values, values).empty());
  ChangeLogText log;
  EXPECT_TRUE(ChangeLogBuild(log, bare_.engine, previous_).empty());
  EXPECT_FALSE(log.pending());
}

TEST_F(ChangeListTest, AReadingThatMovedIsNoChange) {
  Add(kAdvancedForm, 0, ControlType::Numeric, Numeric(2, kUnsignedDisplay));
  bare_.engine.setupData().controls.back().flags.readOnly = true;
  Add(kAdvancedForm, 0, ControlType::Numeric, Numeric(3, kUnsignedDisplay));
  std::vector<uint8_t> before(kSetupSize, 0), now(kSetupSize, 0);
  before[2] = 32;
  now[2] = 33;
  now[3] = 4;
  EXPECT_EQ(Changes(before, now), (std::vector<String>{u"Boot Logo [0]->[4]"}));
}

TEST_F(ChangeListTest, APreviousCopyShorterThanTheQuestionReadsAsZero) {
  Add(kAdvancedForm, 0, ControlType::Numeric, Numeric(12, kUnsignedDisplay));
  std::vector<uint8_t> now(kSetupSize, 0);
  now[12] = 9;
  EXPECT_EQ(Changes({1, 2}, now), (std::vector<String>{u"Boot Logo [0]->[9]"}));
}

TEST(ChangeListText, LeadingBlanksGoAndTheLengthGivenComesBack) {
  String text = u"   Boot";
  EXPECT_EQ(StrTrimLeadingBlanks(text, 7), 7u);
  EXPECT_EQ(text, u"Boot");
  String blanks = u"  ";
  StrTrimLeadingBlanks(blanks, 2);
  EXPECT_EQ(blanks, u"");
}

}  // namespace
