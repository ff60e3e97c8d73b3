#include "forms/expressions/control_conditions.h"

#include <gtest/gtest.h>

#include "hii/form_set_builder.h"
#include "tests/host/forms/expressions/expression_rig.h"

namespace {

using namespace hii;
using ::IfrType;
using expression_rig::HandleNumber;
using expression_rig::Rig;

constexpr Guid kSetGuid = "5C0F6E21-3B7A-4D08-8E51-2F9A6B3C2001"_guid;
constexpr Guid kStoreGuid = "5C0F6E21-3B7A-4D08-8E51-2F9A6B3C2002"_guid;
constexpr VarStoreId kStore = 1;
constexpr QuestionId kMode = 0x10;
constexpr QuestionId kLevel = 0x11;
constexpr QuestionId kNested = 0x20;  // greyed by mode 1, hidden by level 1
constexpr QuestionId kAfterDropped = 0x21;
constexpr QuestionId kAfterEmpty = 0x22;
constexpr QuestionId kDisabled = 0x23;
constexpr QuestionId kFailing = 0x24;
constexpr QuestionId kChecked = 0x25;
constexpr QuestionId kListItem = 0x26;
constexpr QuestionId kNegatedItem = 0x27;
constexpr QuestionId kPlain = 0x28;
constexpr StringId kTooLarge = 0x50;
constexpr StringId kForbidden = 0x51;
constexpr uint8_t kForbiddenValue = 99;

const HiiHandle kHii = HandleNumber(0x3000);

std::vector<uint8_t> FormSet() {
  FormSetBuilder set({.guid = kSetGuid, .title = 1});
  set.VarStore(VarStoreInfo{.id = kStore, .guid = kStoreGuid, .name = "Conditions", .size = 16});
  const auto numeric = [&](QuestionId question, uint16_t offset, auto body) {
    set.Numeric({.question = question, .prompt = 2, .varStore = kStore, .offset = offset, .maximum = 255}, body);
  };
  const auto plain = [&](QuestionId question, uint16_t offset) { numeric(question, offset, [] {}); };
  set.Form({.id = 1, .title = 2}, [&] {
    plain(kMode, 0);
    plain(kLevel, 1);
    set.GrayOutIf(Question(kMode) == 1, [&] { set.SuppressIf(Question(kLevel) == 1, [&] { plain(kNested, 2); }); });
    set.GrayOutIf(Question(kMode) == 3, [&] {
      set.SuppressIf(Expr::True(), [&] { set.Text({.prompt = 3}); });
      plain(kAfterDropped, 3);
    });
    set.GrayOutIf(Expr::False(), [&] {
      set.SuppressIf(Expr::True(), [] {});
      plain(kAfterEmpty, 4);
    });
    set.DisableIf(Expr::True(), [&] { plain(kDisabled, 5); });
    set.SuppressIf(Expr::True() && Expr::One(), [&] { plain(kFailing, 6); });
    numeric(kChecked, 7, [&] {
      set.InconsistentIf({.message = kTooLarge, .condition = Question(kChecked) > 10});
      set.NoSubmitIf({.message = kForbidden, .condition = Question(kChecked) == kForbiddenValue});
    });
    set.SuppressIf(EqIdVal(kMode, 3), [&] { plain(kListItem, 8); });
    set.GrayOutIf(!EqIdValList(kLevel, {7, 8}), [&] { plain(kNegatedItem, 9); });
    plain(kPlain, 10);
  });
  return *set.Finish();
}

class ControlConditionsTest : public ::testing::Test {
 protected:
  ControlConditionsTest() { rig_.Add(kHii, package_); }

  Control& Question(QuestionId question) {
    for (Control& control : rig_.setup.controls) {
      if (control.op && control.question == question) return control;
    }
    Panic("no such question");
  }
  Control& Check(ControlType type) {
    for (Control& control : rig_.setup.controls) {
      if (control.type == type) return control;
    }
    Panic("no such check");
  }
  void Set(QuestionId question, uint8_t value) {
    const Control& control = Question(question);
    rig_.variables.values[control.variable][ReadAt<uint16_t>(control.op.bytes, ifr_field::kVarStoreInfoAt).ValueOr(0)] =
        value;
  }
  ControlState StateOf(QuestionId question) { return rig_.conditions.ControlEvalCondition(Question(question)); }

  std::vector<uint8_t> package_ = FormSet();
  Rig rig_;
};

TEST_F(ControlConditionsTest, NestedScopesCombineFromTheInside) {
  struct Case {
    uint8_t mode;
    uint8_t level;
    ControlState state;
  };
  for (const Case& test : {Case{0, 0, ControlState::Normal}, Case{1, 0, ControlState::Greyed},
                           Case{0, 1, ControlState::Hidden}, Case{1, 1, ControlState::Hidden}}) {
    Set(kMode, test.mode);
    Set(kLevel, test.level);
    EXPECT_EQ(StateOf(kNested), test.state) << int{test.mode} << " " << int{test.level};
  }
}

TEST_F(ControlConditionsTest, ClosedScopesStopCounting) {
  // A true SUPPRESS_IF around earlier statements, and one whose scope holds nothing.
  EXPECT_EQ(StateOf(kAfterDropped), ControlState::Normal);
  EXPECT_EQ(StateOf(kAfterEmpty), ControlState::Normal);
  Set(kMode, 3);
  EXPECT_EQ(StateOf(kAfterDropped), ControlState::Greyed);
}

TEST_F(ControlConditionsTest, FirstConditionsAndFailures) {
  EXPECT_EQ(StateOf(kDisabled), ControlState::Hidden);
  // A condition that cannot be evaluated counts as false.
  EXPECT_EQ(StateOf(kFailing), ControlState::Normal);
  EXPECT_EQ(StateOf(kPlain), ControlState::Normal);
}

TEST_F(ControlConditionsTest, ChecksFireOnTheirOwnRecords) {
  const Control& inconsistent = Check(ControlType::InconsistentIf);
  const Control& noSubmit = Check(ControlType::NoSubmitIf);
  Set(kChecked, 5);
  EXPECT_EQ(rig_.conditions.ControlEvalCondition(inconsistent), ControlState::Normal);
  EXPECT_EQ(rig_.conditions.ControlEvalCondition(noSubmit), ControlState::Normal);
  EXPECT_FALSE(rig_.conditions.FormCheckNoSubmit());
  EXPECT_EQ(StateOf(kChecked), ControlState::Normal);

  Set(kChecked, 11);
  EXPECT_EQ(rig_.conditions.ControlEvalCondition(inconsistent), ControlState::Inconsistent);
  Set(kChecked, kForbiddenValue);
  EXPECT_EQ(rig_.conditions.ControlEvalCondition(noSubmit), ControlState::NoSubmit);
  ASSERT_TRUE(rig_.conditions.FormCheckNoSubmit());
  ASSERT_EQ(rig_.messages.shown.size(), 1u);
  EXPECT_EQ(rig_.messages.shown[0].title, ControlConditions::kSubmitErrorTitle);
  EXPECT_EQ(rig_.messages.shown[0].hii, kHii);
  EXPECT_EQ(rig_.messages.shown[0].text, kForbidden);

  // Without a message box the check still holds, so that nothing is saved.
  rig_.messages.available = false;
  EXPECT_TRUE(rig_.conditions.FormCheckNoSubmit());
}

TEST_F(ControlConditionsTest, AccessBitsDecideAtTheUserLevel) {
  Control& control = Question(kDisabled);
  control.flags.access = ControlAccess::GreyedForUser;
  rig_.access.level = AccessLevel::User;
  EXPECT_EQ(rig_.conditions.ControlEvalCondition(control), ControlState::Greyed);
  control.flags.access = ControlAccess::HiddenForUser;
  EXPECT_EQ(StateOf(kPlain), ControlState::Normal);
  EXPECT_EQ(rig_.conditions.ControlEvalCondition(control), ControlState::Hidden);
  rig_.access.level = AccessLevel::Administrator;
  EXPECT_EQ(rig_.conditions.ControlEvalCondition(control), ControlState::Normal);
  control.flags.access = ControlAccess::Shown;
  rig_.access.level = AccessLevel::User;
  EXPECT_EQ(rig_.conditions.ControlEvalCondition(control), ControlState::Normal);
}

TEST_F(ControlConditionsTest, ListPagesFindTheValueTheirConditionTests) {
  EXPECT_EQ(rig_.conditions.CondFindControlIndex(Question(kListItem)), Question(kMode).variable);
  EXPECT_EQ(rig_.conditions.CondFindControlIndex(Question(kNegatedItem)), Question(kLevel).variable);
  EXPECT_EQ(rig_.conditions.CondFindControlIndex(Question(kPlain)), 0u);

  // Only variables that the setup data lists count.
  EXPECT_EQ(rig_.conditions.CondGetCompareValue(Question(kListItem)), ControlConditions::kNoCompareValue);
  rig_.setup.variableGuids = {"5C0F6E21-3B7A-4D08-8E51-2F9A6B3C2FFF"_guid, kStoreGuid};
  size_t record = 0;
  EXPECT_EQ(rig_.conditions.CondGetCompareValue(Question(kListItem), &record), 3);
  EXPECT_EQ(record, 1u);
  EXPECT_EQ(rig_.conditions.CondGetCompareValue(Question(kNegatedItem)), 7);
  EXPECT_EQ(rig_.conditions.CondGetCompareValue(Question(kPlain)), ControlConditions::kNoCompareValue);
  // The first compare op of the nested conditions is that of the outer GRAY_OUT_IF.
  EXPECT_EQ(rig_.conditions.CondGetCompareValue(Question(kNested)), ControlConditions::kNoCompareValue);
}

TEST_F(ControlConditionsTest, GrownOpsKeepTheirConditions) {
  Control& control = Question(kNested);
  Set(kMode, 1);
  const Bytes original = control.op.bytes.first(control.op.bytes[1] & kIfrLengthMask);
  const Result<MutableBytes> grown = rig_.conditions.ControlOpsGrow(2, control);
  ASSERT_TRUE(grown);
  EXPECT_TRUE(BytesEqual(grown->first(original.size()), original));
  EXPECT_GE(grown->size(), original.size() + 2 * ControlConditions::kGrownOpSize);
  EXPECT_EQ(control.op.bytes.data(), grown->data());
  EXPECT_NE(control.condition.bytes.data(), package_.data() + control.condition.packageOffset);
  EXPECT_EQ(rig_.conditions.ControlEvalCondition(control), ControlState::Greyed);
}

TEST_F(ControlConditionsTest, ConditionsOfAnyOp) {
  const Control& nested = Question(kNested);
  Set(kLevel, 1);
  Control stranger;
  stranger.hii = kHii;
  stranger.page = nested.page;
  EXPECT_EQ(rig_.conditions.ControlEvalConditionAt(stranger, nested.condition, nested.op), ControlState::Hidden);

  // The SUPPRESS_IF before an option, as the option list asks about it.
  const Control& item = Question(kListItem);
  EXPECT_FALSE(rig_.conditions.Holds(item, item.condition));
  Set(kMode, 3);
  EXPECT_TRUE(rig_.conditions.Holds(item, item.condition));
}

}  // namespace
