#include "forms/expressions/expression_evaluator.h"

#include <gtest/gtest.h>

#include "hii/form_set_builder.h"
#include "tests/host/forms/expressions/expression_rig.h"

namespace {

using namespace hii;
using ::IfrType;
using expression_rig::HandleNumber;
using expression_rig::Rig;

constexpr Guid kSetGuid = "1B2E8F40-7C31-4A55-9D0E-6C2B0A7E1001"_guid;
constexpr Guid kOtherSetGuid = "1B2E8F40-7C31-4A55-9D0E-6C2B0A7E1002"_guid;
constexpr Guid kStoreGuid = "1B2E8F40-7C31-4A55-9D0E-6C2B0A7E1003"_guid;
constexpr VarStoreId kStore = 1;
constexpr uint16_t kStoreSize = 64;
constexpr QuestionId kMode = 0x10;    // one byte at 0
constexpr QuestionId kDelay = 0x11;   // two bytes at 2
constexpr QuestionId kWide = 0x12;    // eight bytes at 8
constexpr QuestionId kName = 0x13;    // a string of 8 characters at 16
constexpr QuestionId kRemote = 0x20;  // in the other form set
constexpr uint8_t kRule = 7;
constexpr uint8_t kLoopingRule = 8;
constexpr uint8_t kNameMaxSize = 8;
constexpr size_t kNameOffset = 16;

const HiiHandle kHii = HandleNumber(0x1000);
const HiiHandle kOtherHii = HandleNumber(0x2000);

std::vector<uint8_t> MainFormSet() {
  FormSetBuilder set({.guid = kSetGuid, .title = 1});
  set.VarStore(VarStoreInfo{.id = kStore, .guid = kStoreGuid, .name = "Main", .size = kStoreSize});
  set.Form({.id = 1, .title = 2}, [&] {
    // A rule whose id is that of a question comes first: it must not stand in for the question.
    set.Rule(kMode, Expr::Uint8(99));
    set.Rule(kRule, Question(kMode) + 1);
    set.Rule(kLoopingRule, RuleRef(kLoopingRule));
    set.OneOf({.question = kMode, .prompt = 3, .varStore = kStore, .offset = 0, .options = {{.text = 4, .value = 0}}});
    set.Numeric({.question = kDelay, .prompt = 5, .varStore = kStore, .offset = 2, .size = 2, .maximum = 1000});
    set.Numeric({.question = kWide, .prompt = 6, .varStore = kStore, .offset = 8, .size = 8, .maximum = ~0ull});
    set.String({.question = kName, .prompt = 7, .varStore = kStore, .offset = kNameOffset, .maxSize = kNameMaxSize},
               [&] { set.InconsistentIf({.message = 8, .condition = Length(Expr::This()) < 2}); });
  });
  return *set.Finish();
}

std::vector<uint8_t> OtherFormSet() {
  FormSetBuilder set({.guid = kOtherSetGuid, .title = 1});
  set.VarStore(VarStoreInfo{.id = kStore, .guid = kStoreGuid, .name = "Other", .size = kStoreSize});
  set.Form({.id = 1, .title = 2}, [&] {
    set.Numeric({.question = kRemote, .prompt = 3, .varStore = kStore, .offset = 0, .size = 1, .maximum = 255});
  });
  return *set.Finish();
}

class ExpressionEvaluatorTest : public ::testing::Test {
 protected:
  ExpressionEvaluatorTest() {
    rig_.Add(kHii, main_);
    rig_.Add(kOtherHii, other_);
  }

  // A SUPPRESS_IF around the expression, evaluated on the main form's page.
  Result<ExprOutcome> Evaluate(const Expr& expression, IfrOp start = IfrOp::SuppressIf) {
    IfrWriter out;
    out.Simple(start, true);
    out.Append(expression.Code());
    out.Simple(IfrOp::End);
    code_ = out.Take();
    return rig_.expressions.ExprEvaluate({kHii, 0, kMainPage, code_});
  }
  ExprStackEntry ValueOf(const Expr& expression) {
    const Result<ExprOutcome> outcome = Evaluate(expression);
    EXPECT_TRUE(outcome) << StatusName(outcome.status());
    return outcome ? outcome->value : ExprStackEntry::Undefined();
  }

  MutableBytes Store(HiiHandle hii) {
    for (VariableIndex index = 0; index < rig_.setup.variables.size(); ++index) {
      if (rig_.setup.variables[index].owner == hii) return rig_.variables.values[index];
    }
    return {};
  }
  void SetName(StringView text) {
    const MutableBytes field = Store(kHii).subspan(kNameOffset, kNameMaxSize * sizeof(char16_t));
    std::fill(field.begin(), field.end(), 0);
    BytesCopy(field, BytesOfElements(text));
  }
  StringId Text(StringView text) { return rig_.strings.Put(kHii, text); }
  String TextOf(const ExprStackEntry& value) {
    EXPECT_EQ(value.type, IfrType::String);
    return rig_.strings.Get(kHii, value.String()).ValueOr(u"<none>");
  }
  const Control& CheckControl() {
    for (const Control& control : rig_.setup.controls) {
      if (control.type == ControlType::InconsistentIf) return control;
    }
    Panic("the form has no check");
  }

  static constexpr PageIndex kMainPage = 1;
  std::vector<uint8_t> main_ = MainFormSet();
  std::vector<uint8_t> other_ = OtherFormSet();
  Rig rig_;
  std::vector<uint8_t> code_;
};

TEST_F(ExpressionEvaluatorTest, NumbersFollowTheirOps) {
  Store(kHii)[0] = 2;
  StoreLittleEndian(Store(kHii).subspan(2, 2), 300);
  StoreLittleEndian(Store(kHii).subspan(8, 8), 0x10005);
  const uint64_t kOnes = ~uint64_t{0};
  const Expr twice = Dup(Expr::Uint8(4));
  struct Case {
    const char* name;
    Expr expression;
    ExprStackEntry expected;
  };
  const Case cases[] = {
      {"ones below one: the wrapped difference is negative", Expr::Ones() < Expr::One(), ExprStackEntry::Bool(true)},
      {"a shift counts modulo 64", Expr::Uint8(1) << Expr::Uint8(65), ExprStackEntry::Uint64(2)},
      {"right shifts are logical", Expr::Ones() >> Expr::Uint8(60), ExprStackEntry::Uint64(0xF)},
      {"subtraction wraps", Expr::Uint8(1) - Expr::Uint8(2), ExprStackEntry::Uint64(kOnes)},
      {"bitwise not inverts all 64 bits", ~Expr::Zero(), ExprStackEntry::Uint64(kOnes)},
      {"a product takes all of the right operand", Expr::Uint8(3) * Expr::Uint64(0x100000001),
       ExprStackEntry::Uint64(0x300000003)},
      {"a quotient takes all of the divisor", Expr::Uint64(0x200000000) / Expr::Uint64(0x100000000),
       ExprStackEntry::Uint64(2)},
      {"a remainder takes all of the divisor", Expr::Uint64(0x100000005) % Expr::Uint64(0x100000000),
       ExprStackEntry::Uint64(5)},
      {"a quotient by 0 has no value", Expr::Uint8(10) / Expr::Zero(), ExprStackEntry::Other()},
      {"a remainder by 0 has no value", Expr::Uint8(10) % Expr::Zero(), ExprStackEntry::Other()},
      {"the version", Expr::Version(), ExprStackEntry::Uint16(ExpressionEvaluator::kIfrVersion)},
      {"a question reads as UINT64", Question(kDelay), ExprStackEntry::Uint64(300)},
      {"a question by a computed id", QuestionOf(Expr::Uint16(kDelay)), ExprStackEntry::Uint64(300)},
      {"an unknown question reads as 0", Question(0x99), ExprStackEntry::Uint64(0)},
      {"a rule's id is no question id", Question(kMode), ExprStackEntry::Uint64(2)},
      {"EQ_ID_VAL", EqIdVal(kDelay, 300), ExprStackEntry::Bool(true)},
      {"EQ_ID_ID", EqIdId(kMode, kDelay), ExprStackEntry::Bool(false)},
      {"EQ_ID_VAL_LIST takes the low 16 bits", EqIdValList(kWide, {4, 5}), ExprStackEntry::Bool(true)},
      {"EQ_ID_VAL_LIST without values", EqIdValList(kMode, {}), ExprStackEntry::Bool(false)},
      {"the true arm", Conditional(Expr::True(), Expr::Uint8(1), Expr::Uint8(2)), ExprStackEntry::Uint8(1)},
      {"the false arm", Conditional(Expr::False(), Expr::Uint8(1), Expr::Uint8(2)), ExprStackEntry::Uint8(2)},
      {"a rule's value joins the expression", RuleRef(kRule) * Expr::Uint8(2), ExprStackEntry::Uint64(6)},
      {"an unknown rule has no value", RuleRef(0x55), ExprStackEntry::Other()},
      {"DUP", Expr::Op(IfrOp::Add, {&twice}), ExprStackEntry::Uint64(8)},
      {"TO_BOOLEAN of a number", ToBoolean(Expr::Uint16(0x100)), ExprStackEntry::Bool(true)},
      {"TO_UINT of a BOOLEAN", ToUint(Expr::True()), ExprStackEntry::Uint64(1)},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ValueOf(test.expression), test.expected) << test.name;
  }
}

TEST_F(ExpressionEvaluatorTest, TextsAreComputedIntoStrings) {
  const Expr ab = StringRef(Text(u"ab"));
  const Expr cd = StringRef(Text(u"cd"));
  const Expr sentence = StringRef(Text(u"one, two, three"));
  const Expr comma = StringRef(Text(u", "));
  struct Case {
    Expr expression;
    StringView text;
  };
  const Case cases[] = {
      {Catenate(ab, cd), u"abcd"},
      {ToString(Expr::True()), u"True"},
      {ToString(Expr::Ones()), u"-1"},
      {ToString(Expr::Uint16(0xBEEF), StringFormat::LowerHex), u"beef"},
      {ToString(Expr::Uint16(0xBEEF), StringFormat::UpperHex), u"BEEF"},
      {ToUpper(ab), u"AB"},
      {ToLower(StringRef(Text(u"MiXeD"))), u"mixed"},
      {Mid(sentence, Expr::Uint8(5), Expr::Uint8(3)), u"two"},
      {Mid(sentence, Expr::Uint8(10), Expr::Uint8(200)), u"three"},
      {Mid(sentence, Expr::Uint8(40), Expr::Uint8(1)), u""},
      {Token(sentence, comma, Expr::Uint8(1)), u"two"},
      {Token(sentence, comma, Expr::Uint8(2)), u"three"},
      {Token(sentence, comma, Expr::Uint8(3)), u""},
      {StringRefOf(Expr::Uint16(0x7777)), u""},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(TextOf(ValueOf(test.expression)), test.text);
  }
}

TEST_F(ExpressionEvaluatorTest, TextsAreSearchedAndConverted) {
  const Expr sentence = StringRef(Text(u"one, two, three"));
  struct Case {
    const char* name;
    Expr expression;
    ExprStackEntry expected;
  };
  const Case cases[] = {
      {"hex after 0x", ToUint(StringRef(Text(u"0x1f"))), ExprStackEntry::Uint64(31)},
      {"a decimal text is 0", ToUint(StringRef(Text(u"31"))), ExprStackEntry::Uint64(0)},
      {"exactly true", ToBoolean(StringRef(Text(u"true"))), ExprStackEntry::Bool(true)},
      {"a capital is no boolean", ToBoolean(StringRef(Text(u"True"))), ExprStackEntry::Other()},
      {"length in units", Length(sentence), ExprStackEntry::Uint64(15)},
      {"find from a start", Find(sentence, StringRef(Text(u"t")), Expr::Uint8(6)), ExprStackEntry::Uint64(10)},
      {"find ignoring case", Find(sentence, StringRef(Text(u"TWO")), Expr::Zero(), true), ExprStackEntry::Uint64(5)},
      {"find that fails", Find(sentence, StringRef(Text(u"four")), Expr::Zero()), ExprStackEntry::Uint64(~0ull)},
      {"span stops inside a range", Span(sentence, StringRef(Text(u"tt")), Expr::Zero()), ExprStackEntry::Uint64(5)},
      {"span stops outside a range", Span(sentence, StringRef(Text(u"az")), Expr::Zero(), true),
       ExprStackEntry::Uint64(3)},
      {"match a pattern", Match(sentence, StringRef(Text(u"ONE*three"))), ExprStackEntry::Bool(true)},
      {"texts compare by their units", StringRef(Text(u"abc")) < StringRef(Text(u"abd")), ExprStackEntry::Bool(true)},
      {"a prefix is smaller", StringRef(Text(u"ab")) < StringRef(Text(u"abc")), ExprStackEntry::Bool(true)},
      {"equal texts", StringRef(Text(u"x")) == StringRef(Text(u"x")), ExprStackEntry::Bool(true)},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ValueOf(test.expression), test.expected) << test.name;
  }
}

TEST_F(ExpressionEvaluatorTest, EvaluatingAgainAddsNoStrings) {
  ASSERT_EQ(TextOf(ValueOf(ToString(Expr::Uint8(5)))), u"5");
  const uint32_t added = rig_.strings.added;
  ASSERT_EQ(TextOf(ValueOf(ToString(Expr::Uint8(6)))), u"6");
  ASSERT_EQ(TextOf(ValueOf(Catenate(ToString(Expr::Uint8(1)), ToString(Expr::Uint8(2))))), u"12");
  EXPECT_EQ(TextOf(ValueOf(ToString(Expr::Uint8(7)))), u"7");
  // Three strings at most were ever alive in one evaluation.
  EXPECT_EQ(rig_.strings.added, added + 2);
}

TEST_F(ExpressionEvaluatorTest, FailuresEndTheEvaluation) {
  const Expr text = StringRef(Text(u"text"));
  const Expr one = Expr::One();
  struct Case {
    const char* name;
    Expr expression;
    Status status;
  };
  const Case cases[] = {
      {"AND takes booleans", Expr::True() && Expr::One(), EFI_INVALID_PARAMETER},
      {"NOT takes a boolean", !Expr::One(), EFI_INVALID_PARAMETER},
      {"CONDITIONAL takes a boolean", Conditional(Expr::One(), Expr::One(), Expr::One()), EFI_INVALID_PARAMETER},
      {"arithmetic takes numbers", text + Expr::One(), EFI_INVALID_PARAMETER},
      {"a text and a number do not compare", text == Expr::One(), EFI_INVALID_PARAMETER},
      {"no value has no comparison", Expr::Undefined() == Expr::One(), EFI_INVALID_PARAMETER},
      {"TO_LOWER takes a text", ToLower(Expr::One()), EFI_UNSUPPORTED},
      {"MID takes a text", Mid(Expr::One(), Expr::One(), Expr::One()), EFI_UNSUPPORTED},
      {"a text that is not there", ToUpper(StringRef(0x6666)), EFI_NOT_FOUND},
      {"a question id above 0xFFFF", QuestionOf(Expr::Uint32(0x10000)), EFI_NOT_FOUND},
      {"a question id that is no number", QuestionOf(Expr::True()), EFI_NOT_FOUND},
      {"more than 16 hex digits", ToUint(StringRef(Text(u"0x11112222333344445"))), EFI_BUFFER_TOO_SMALL},
      {"FIND has two formats", Expr::Op(IfrOp::Find, {&text, &text, &one}, BytesOf(uint8_t{2})), EFI_UNSUPPORTED},
      {"SPAN past the end", Span(text, text, Expr::Uint8(4)), EFI_UNSUPPORTED},
      {"a rule that refers to itself", RuleRef(kLoopingRule), EFI_INVALID_PARAMETER},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Evaluate(test.expression).status(), test.status) << test.name;
  }

  IfrWriter twoValues;
  twoValues.Simple(IfrOp::SuppressIf, true);
  twoValues.Simple(IfrOp::One);
  twoValues.Simple(IfrOp::One);
  twoValues.Simple(IfrOp::End);
  code_ = twoValues.Take();
  EXPECT_EQ(rig_.expressions.ExprEvaluate({kHii, 0, kMainPage, code_}).status(), EFI_INVALID_PARAMETER);

  IfrWriter missing;
  missing.Simple(IfrOp::SuppressIf, true);
  missing.Simple(IfrOp::Not);
  missing.Simple(IfrOp::End);
  code_ = missing.Take();
  EXPECT_EQ(rig_.expressions.ExprEvaluate({kHii, 0, kMainPage, code_}).status(), EFI_ACCESS_DENIED);
}

TEST_F(ExpressionEvaluatorTest, LengthCoversTheExpression) {
  const Result<ExprOutcome> closed = Evaluate(EqIdVal(kMode, 1));
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->length, code_.size());
  EXPECT_TRUE(closed->closedScope);

  // An expression that a statement ends: the statement is not part of it.
  IfrWriter out;
  out.Simple(IfrOp::GrayOutIf, true);
  out.Simple(IfrOp::True);
  const size_t statement = out.Position();
  out.Simple(IfrOp::Subtitle);
  out.Simple(IfrOp::End);
  code_ = out.Take();
  const Result<ExprOutcome> open = rig_.expressions.ExprEvaluate({kHii, 0, kMainPage, code_});
  ASSERT_TRUE(open);
  EXPECT_EQ(open->length, statement);
  EXPECT_FALSE(open->closedScope);

  const Result<ExprOutcome> notACondition = Evaluate(Expr::True(), IfrOp::Text);
  ASSERT_TRUE(notACondition);
  EXPECT_EQ(notACondition->length, 0u);
  EXPECT_EQ(notACondition->value, ExprStackEntry::Other());
}

TEST_F(ExpressionEvaluatorTest, MalformedOpsFailWithoutReadingPastThem) {
  // An op whose length is 0, one that claims more bytes than there are, and a truncated operand.
  for (const std::vector<uint8_t>& code : std::vector<std::vector<uint8_t>>{
           {0x0A, 0x82, 0x46, 0x00},
           {0x0A, 0x82, 0x46, 0x40},
           {0x0A, 0x82, 0x12, 0x04, 0x10, 0x00},
           {0x0A, 0x82, 0x14, 0x08, 0x10, 0x00, 0xFF, 0x7F},
       }) {
    code_ = code;
    EXPECT_EQ(rig_.expressions.ExprEvaluate({kHii, 0, kMainPage, code_}).status(), EFI_VOLUME_CORRUPTED);
  }
}

TEST_F(ExpressionEvaluatorTest, ThisInACheckIsTheTypedText) {
  const Control& check = CheckControl();
  SetName(u"a");
  Result<ExprOutcome> outcome = rig_.expressions.ExprEvaluate(check);
  ASSERT_TRUE(outcome) << StatusName(outcome.status());
  EXPECT_EQ(outcome->value, ExprStackEntry::Bool(true));

  SetName(u"abc");
  outcome = rig_.expressions.ExprEvaluate(check);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->value, ExprStackEntry::Bool(false));

  SetName(u"");
  EXPECT_EQ(rig_.expressions.ExprEvaluate(check).status(), EFI_NOT_STARTED);
}

TEST_F(ExpressionEvaluatorTest, QuestionsOfOtherFormSets) {
  Store(kOtherHii)[0] = 42;
  EXPECT_EQ(ValueOf(QuestionIn(Expr::Uint16(kRemote), 0, kOtherSetGuid)), ExprStackEntry::Uint64(42));
  // By the device path of the driver behind the other package list.
  rig_.paths.paths[kOtherHii] = u"PciRoot(0x0)/Pci(0x1,0x0)";
  rig_.paths.paths[kHii] = u"PciRoot(0x0)/Pci(0x2,0x0)";
  const StringId path = Text(u"PciRoot(0x0)/Pci(0x1,0x0)");
  EXPECT_EQ(ValueOf(QuestionIn(Expr::Uint16(kRemote), path)), ExprStackEntry::Uint64(42));
  // A driver that is not there has no questions; one that two package lists share is no answer.
  EXPECT_EQ(ValueOf(QuestionIn(Expr::Uint16(kRemote), Text(u"Elsewhere"))), ExprStackEntry::Uint64(0));
  rig_.paths.paths[kHii] = u"PciRoot(0x0)/Pci(0x1,0x0)";
  EXPECT_FALSE(Evaluate(QuestionIn(Expr::Uint16(kRemote), path)));
  // Without either, the question is one of the form's own.
  EXPECT_EQ(ValueOf(QuestionIn(Expr::Uint16(kRemote))), ExprStackEntry::Uint64(0));

  // The questions of a package list that left are no one's.
  rig_.setup.pages[2].life = PageLife::Dead;
  rig_.questions.Invalidate();
  EXPECT_EQ(ValueOf(QuestionIn(Expr::Uint16(kRemote), 0, kOtherSetGuid)), ExprStackEntry::Uint64(0));
  ExprStackEntry untouched = ExprStackEntry::Uint64(7);
  EXPECT_EQ(rig_.expressions.ExprReadQuestion(kRemote, 2, untouched), EFI_SUCCESS);
  EXPECT_EQ(untouched, ExprStackEntry::Uint64(7));
}

TEST_F(ExpressionEvaluatorTest, QuestionsAreWrittenThroughTheirStorage) {
  ASSERT_EQ(rig_.expressions.ExprWriteQuestion(kDelay, kMainPage, ExprStackEntry::Uint64(0x123456)), EFI_SUCCESS);
  EXPECT_EQ(LoadLittleEndian(Store(kHii).subspan(2, 2)), 0x3456u);
  EXPECT_EQ(Store(kHii)[4], 0);
  EXPECT_EQ(rig_.expressions.ExprWriteQuestion(kDelay, 0, ExprStackEntry::Uint64(1)), EFI_NOT_FOUND);
  EXPECT_EQ(rig_.expressions.ExprWriteQuestion(0x99, kMainPage, ExprStackEntry::Uint64(1)), EFI_SUCCESS);
}

TEST_F(ExpressionEvaluatorTest, NameValueQuestionsHoldTheirRecordAlone) {
  Store(kHii)[0] = 9;
  StoreLittleEndian(Store(kHii).subspan(2, 2), 300);
  for (VariableRecord& variable : rig_.setup.variables) variable.flags.nameValue = variable.owner == kHii;
  // VarStoreInfo names the value; it is no offset.
  EXPECT_EQ(ValueOf(Question(kDelay)), ExprStackEntry::Uint64(9));
}

TEST_F(ExpressionEvaluatorTest, AQuestionChangedInPlaceIsFoundAgain) {
  StoreLittleEndian(Store(kHii).subspan(2, 2), 300);
  ASSERT_EQ(ValueOf(Question(kDelay)), ExprStackEntry::Uint64(300));
  // The parser reuses a slot for another question.
  for (Control& control : rig_.setup.controls) {
    if (control.question == kDelay && control.type == ControlType::Numeric) control.question = 0x77;
  }
  EXPECT_EQ(ValueOf(Question(kDelay)), ExprStackEntry::Uint64(0));
  EXPECT_EQ(ValueOf(Question(0x77)), ExprStackEntry::Uint64(300));
}

TEST_F(ExpressionEvaluatorTest, FormSetPagesAreFoundByGuid) {
  EXPECT_EQ(rig_.expressions.ExprFindFormSetPage(kOtherSetGuid).ValueOr(0), 2);
  EXPECT_EQ(rig_.expressions.ExprFindFormSetPage(kStoreGuid).status(), EFI_INVALID_PARAMETER);
}

}  // namespace
