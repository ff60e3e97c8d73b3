// Conditions over what the form-set parser makes of a form package.
#include <gtest/gtest.h>

#include "tests/host/forms/expressions/expression_rig.h"
#include "tests/host/forms/parser/parser_fixture.h"

namespace {

using namespace hii;
using ::IfrType;

constexpr Guid kSetGuid = "2F6D3A90-5E1B-4C77-B3A8-9D0C4E6F4001"_guid;
constexpr VarStoreId kStore = 1;
constexpr QuestionId kSwitch = 0x100;
constexpr QuestionId kGuarded = 0x101;
constexpr QuestionId kName = 0x102;
// In characters, so the field takes 12 bytes and ends at 20, within the 32-byte store.
constexpr uint8_t kNameMaxSize = 6;
constexpr uint16_t kNameOffset = 8;

std::vector<uint8_t> FormSet() {
  FormSetBuilder set({.guid = kSetGuid, .title = 1});
  set.VarStore(VarStoreInfo{.id = kStore, .guid = parser_fixture::kStoreGuid, .name = "Parsed", .size = 32});
  set.Form({.id = 1, .title = 2}, [&] {
    set.CheckBox({.question = kSwitch, .prompt = 3, .varStore = kStore, .offset = 0});
    set.GrayOutIf(Question(kSwitch) == 1, [&] {
      // An always-true suppress that closes before the numeric begins. The walk must step over it:
      // taking it as still open would hide the numeric instead of greying it.
      set.SuppressIf(Expr::True(), [] {});
      set.Numeric({.question = kGuarded, .prompt = 4, .varStore = kStore, .offset = 1, .maximum = 9});
    });
    set.String({.question = kName, .prompt = 5, .varStore = kStore, .offset = kNameOffset, .maxSize = kNameMaxSize},
               [&] { set.InconsistentIf({.message = 6, .condition = Length(Expr::This()) < 3}); });
  });
  return *set.Finish();
}

class ParsedConditionsTest : public parser_fixture::ParserTest {
 protected:
  ParsedConditionsTest() {
    Publish(package_);
    EXPECT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
    // The rig can only be built after parsing, because its constructor makes one zeroed value for
    // each record found. That is why rig_ is optional.
    rig_.emplace(data);
  }

  // Question 0 stands for any question, so a check or the only checkbox can be found by type
  // alone. The first match wins.
  const Control& Find(ControlType type, QuestionId question = 0) {
    for (const Control& control : data.controls) {
      if (control.type == type && (question == 0 || control.question == question)) return control;
    }
    Panic("the parser made no such control");
  }
  // All questions of the form share one store, so the checkbox's variable leads to the bytes of
  // the others too.
  MutableBytes Store() { return rig_->variables.values[Find(ControlType::Checkbox).variable]; }
  ControlState StateOf(const Control& control) { return rig_->conditions.ControlEvalCondition(control); }

  std::vector<uint8_t> package_ = FormSet();
  std::optional<expression_rig::Rig> rig_;
};

TEST_F(ParsedConditionsTest, ParsedConditionsAreWalked) {
  const Control& guarded = Find(ControlType::Numeric, kGuarded);
  ASSERT_TRUE(guarded.condition);
  EXPECT_EQ(StateOf(guarded), ControlState::Normal);
  // Byte 0 is the switch, and 1 is the value that the gray-out compares with.
  Store()[0] = 1;
  EXPECT_EQ(StateOf(guarded), ControlState::Greyed);
  EXPECT_EQ(StateOf(Find(ControlType::Checkbox)), ControlState::Normal);
}

TEST_F(ParsedConditionsTest, ParsedChecksSeeTheirQuestion) {
  const Control& check = Find(ControlType::InconsistentIf);
  const auto setName = [&](StringView text) {
    const MutableBytes field = Store().subspan(kNameOffset, kNameMaxSize * sizeof(char16_t));
    // Clearing the whole field first ends the new text with a zero and leaves nothing of a longer
    // earlier one.
    std::fill(field.begin(), field.end(), 0);
    BytesCopy(field, BytesOfElements(text));
  };
  // Two characters are fewer than the required three, so the check fires; four pass.
  setName(u"ab");
  EXPECT_EQ(StateOf(check), ControlState::Inconsistent);
  setName(u"abcd");
  EXPECT_EQ(StateOf(check), ControlState::Normal);
}

}  // namespace
