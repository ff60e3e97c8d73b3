#include "forms/parser/ifr_accessors.h"

#include "forms/parser/ifr_walk.h"
#include "tests/host/forms/parser/parser_fixture.h"

namespace {

using namespace parser_fixture;
using namespace hii;

constexpr Guid kSetGuid = "B6C0FFEE-0000-4000-8000-000000000001"_guid;

class IfrAccessorsTest : public ParserTest {
 protected:
  // Parses a form set with one form and returns its page.
  template <typename Body>
  const Page& Parse(Body body) {
    FormSetBuilder set({.guid = kSetGuid, .title = 2});
    set.VarStore(VarStoreInfo{.id = 1, .guid = kStoreGuid, .name = "Cfg", .size = 64});
    set.Form({.id = 1, .title = 3}, [&] { body(set); });
    list = Publish(Built(set));
    EXPECT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
    return *LivePagesOf(list).at(0);
  }
  HiiHandle list = nullptr;
};

TEST_F(IfrAccessorsTest, ReadStringsAndLimitsByOpcode) {
  const Page& page = Parse([](FormSetBuilder& set) {
    set.Text({.prompt = 10, .help = 11, .text = 12});
    set.Numeric({.question = 1,
                 .prompt = 13,
                 .help = 14,
                 .varStore = 1,
                 .offset = 8,
                 .size = 8,
                 .minimum = 0x1'0000'0001,
                 .maximum = 0x2'0000'0002,
                 .step = 0x3'0000'0003});
    set.Numeric(
        {.question = 2, .prompt = 15, .varStore = 1, .offset = 4, .size = 2, .minimum = 3, .maximum = 300, .step = 7});
    set.Password({.question = 3, .prompt = 16, .varStore = 1, .offset = 20, .minSize = 2, .maxSize = 6});
    set.String({.question = 4, .prompt = 17, .varStore = 1, .offset = 40, .minSize = 1, .maxSize = 10});
    set.Subtitle({.prompt = 18});
  });
  const Bytes text = ControlOf(page, 0).op.bytes;
  EXPECT_EQ(IfrGetHelp(text), 11);
  EXPECT_EQ(IfrGetPrompt(text), 0) << "a TEXT has no question prompt";

  const Bytes wide = ControlOf(page, 1).op.bytes;
  EXPECT_EQ(IfrGetPrompt(wide), 13);
  EXPECT_EQ(IfrGetMinimum(wide), 0x1'0000'0001u);
  EXPECT_EQ(IfrGetMaximum(wide), 0x2'0000'0002u);
  EXPECT_EQ(IfrGetStep(wide), 0x3'0000'0003u);
  EXPECT_EQ(IfrGetValueWidth(wide), 8);
  EXPECT_EQ(IfrGetVarOffset(wide, data, list), 8);

  const Bytes narrow = ControlOf(page, 2).op.bytes;
  EXPECT_EQ(IfrGetMinimum(narrow), 3u);
  EXPECT_EQ(IfrGetMaximum(narrow), 300u);
  EXPECT_EQ(IfrGetStep(narrow), 7u);

  const Bytes password = ControlOf(page, 3).op.bytes;
  EXPECT_EQ(IfrGetMinimum(password), 2u);
  EXPECT_EQ(IfrGetMaximum(password), 6u);
  EXPECT_EQ(IfrGetValueWidth(password), 12);
  const Bytes string = ControlOf(page, 4).op.bytes;
  EXPECT_EQ(IfrGetMinimum(string), 1u);
  EXPECT_EQ(IfrGetMaximum(string), 10u);
  EXPECT_EQ(IfrGetTitle(ControlOf(page, 5).op.bytes), 18);

  // Short or missing ops read as nothing.
  EXPECT_EQ(IfrGetPrompt({}), 0);
  EXPECT_EQ(IfrGetMaximum(narrow.first(15)), 0u);
}

TEST_F(IfrAccessorsTest, OptionListLeavesOutSuppressedOptionsAndCheckboxesOfferTwo) {
  const Page& page = Parse([](FormSetBuilder& set) {
    std::vector<Option> options;
    for (uint16_t i = 0; i < 25; ++i) {
      options.push_back(
          {.text = StringId(100 + i), .value = i, .suppressIf = i >= 5 && i < 8 ? EqIdVal(1, 1) : Expr{}});
    }
    set.OneOf({.question = 1,
               .prompt = 4,
               .flags = QuestionFlag::Callback,
               .varStore = 1,
               .offset = 0,
               .size = 2,
               .options = options});
    set.CheckBox({.question = 2, .prompt = 5, .varStore = 1, .offset = 2}, [&] { set.GuidOp(kMarkedCheckboxGuid); });
    set.OrderedList({.question = 3,
                     .prompt = 6,
                     .varStore = 1,
                     .offset = 10,
                     .maxContainers = 2,
                     .elementSize = 4,
                     .options = {{.text = 7, .value = 1}, {.text = 8, .value = 2}}});
  });
  const HiiHandle engine = reinterpret_cast<HiiHandle>(0xE);
  conditions.holds = true;
  Result<OptionList> oneOf = IfrGetOptionList(ControlOf(page, 0), engine, conditions);
  ASSERT_TRUE(oneOf);
  EXPECT_EQ(oneOf->values.size(), 22u);
  EXPECT_EQ(oneOf->tokens[5], 108);
  EXPECT_TRUE(oneOf->callback);
  EXPECT_EQ(oneOf->question, 1);
  EXPECT_EQ(oneOf->strings, list);
  conditions.holds = false;
  EXPECT_EQ(IfrGetOptionList(ControlOf(page, 0), engine, conditions)->values.size(), 25u);

  const Control& checkbox = ControlOf(page, 1);
  EXPECT_EQ(checkbox.type, ControlType::MarkedCheckbox);
  Result<OptionList> two = IfrGetOptionList(checkbox, engine, conditions);
  EXPECT_EQ(two->tokens, (std::vector<StringId>{kStrDisabled, kStrEnabled}));
  EXPECT_EQ(two->values, (std::vector<uint64_t>{0, 1}));
  EXPECT_EQ(two->strings, engine);

  const std::optional<OrderedListType> entries = IfrOrderedListType(ControlOf(page, 2), conditions);
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->type, hii::IfrType::Uint32);
  EXPECT_EQ(entries->size, 4);
}

TEST_F(IfrAccessorsTest, SuppressIfValueIsTheComparedValueOrMinusOne) {
  const Page& page = Parse([](FormSetBuilder& set) {
    set.SuppressIf(EqIdVal(7, 11), [&] { set.Action({.question = 1, .prompt = 4}); });
    set.GrayOutIf(EqIdVal(7, 11), [&] { set.Action({.question = 2, .prompt = 5}); });
  });
  const Control& refreshed = ControlOf(page, 0);
  EXPECT_EQ(IfrSuppressIfValue(refreshed.condition, refreshed.op), 11);
  EXPECT_EQ(refreshed.flags.refreshInterval, 1) << "an action suppressed on 11 is refreshed";
  const Control& grey = ControlOf(page, 1);
  EXPECT_EQ(IfrSuppressIfValue(grey.condition, grey.op), -1);
  EXPECT_EQ(IfrSuppressIfValue(refreshed.condition, grey.op), -1) << "its scope closed before the statement";
}

}  // namespace
