/*
 * Runs hand-written expression ops through the form-map evaluator and compares the resulting stack
 * entry, or the bytes left in the store. The fixture scans a package with one 16-byte store and
 * one two-byte question into a Rig, and Code builds the ops as raw bytes. Evaluate joins the two
 * by evaluating those bytes for the mapped question. Tests set up the question's value by writing
 * straight into the fake store, so the write counter reflects only what the evaluator did. The
 * last test goes through the control conditions instead, to cover the pass that stores a READ
 * result in its question.
 */
#include "forms/expressions/form_map_evaluator.h"

#include <gtest/gtest.h>

#include "hii/form_set_builder.h"
#include "tests/host/forms/expressions/expression_rig.h"

namespace {

using namespace hii;
using ::IfrType;
using expression_rig::HandleNumber;
using expression_rig::Rig;

constexpr Guid kSetGuid = "7D4A1C02-9E6B-4F31-A2C7-0B8E5D1F3001"_guid;
constexpr Guid kStoreGuid = "7D4A1C02-9E6B-4F31-A2C7-0B8E5D1F3002"_guid;
constexpr VarStoreId kStore = 3;
constexpr QuestionId kMapped = 0x40;  // two bytes at 0
constexpr uint16_t kMappedOffset = 0;
// Clear of the question's two bytes, and with four bytes from here still inside the 16-byte store.
constexpr uint16_t kOtherOffset = 4;

// Not constexpr like its neighbours, because the handle comes from a reinterpret_cast, which a
// constant expression can't contain.
const HiiHandle kHii = HandleNumber(0x4000);

std::vector<uint8_t> FormSet() {
  FormSetBuilder set({.guid = kSetGuid, .title = 1});
  set.VarStore(VarStoreInfo{.id = kStore, .guid = kStoreGuid, .name = "Mapped", .size = 16});
  set.Form({.id = 1, .title = 2}, [&] {
    set.Numeric(
        {.question = kMapped, .prompt = 3, .varStore = kStore, .offset = kMappedOffset, .size = 2, .maximum = 0xFFFF});
  });
  return *set.Finish();
}

// The ops of an expression, written one by one.
class Code {
 public:
  // With scope set, the op takes everything up to its matching End, which the caller has to
  // append.
  Code& Op(IfrOp op, bool scope = false) {
    out_.Simple(op, scope);
    return *this;
  }
  Code& Constant(const Expr& constant) {
    out_.Append(constant.Code());
    return *this;
  }
  // GET and SET: the store, the place in it and the value's type.
  Code& Access(IfrOp op, VarStoreId store, uint16_t offset, IfrType type) {
    const size_t start = out_.BeginOp(op);
    // Five operand bytes in the order that the op lays them out. For a name/value store the middle
    // word is a string id and not an offset.
    out_.Operands().U16(store).U16(offset).U8(Raw(type));
    out_.EndOp(start);
    return *this;
  }
  // A view into the writer's bytes, valid while this object lives. A temporary passed to Evaluate
  // lasts until the call has returned, which is enough.
  Bytes View() const { return out_.View(); }

 private:
  IfrWriter out_;
};

class FormMapEvaluatorTest : public ::testing::Test {
 protected:
  // The body runs once all members are built, so package_ and rig_ are ready here although they
  // are declared further down.
  FormMapEvaluatorTest() { rig_.Add(kHii, package_); }

  Control& Mapped() {
    for (Control& control : rig_.setup.controls) {
      if (control.question == kMapped) return control;
    }
    // A missing question means that the set-up is broken, so it stops the test run instead of
    // returning something that each test would have to check.
    Panic("no mapped question");
  }
  // The whole store and not just the question's bytes, so tests take a subspan at the offset they
  // need.
  MutableBytes Store() { return rig_.variables.values[Mapped().variable]; }
  ExprStackEntry Evaluate(const Code& code) { return rig_.formMaps.FormMapExprEvaluate(code.View(), Mapped()); }

  // Must stay above rig_: the rig's controls hold views into these bytes, and members are
  // destroyed in reverse order.
  std::vector<uint8_t> package_ = FormSet();
  Rig rig_;
};

TEST_F(FormMapEvaluatorTest, AnExpressionIsOneOpWithItsScope) {
  EXPECT_EQ(Evaluate(Code().Constant(Expr::Uint16(0x1234))), ExprStackEntry::Uint16(0x1234));
  // Nothing opens a scope, so the first constant is the expression.
  EXPECT_EQ(Evaluate(Code().Constant(Expr::Uint8(5)).Constant(Expr::Uint8(3)).Op(IfrOp::Add)),
            ExprStackEntry::Uint8(5));
  // Inside a READ's scope the same constants and operator are one expression. The sum comes back
  // as a 64-bit number although both operands are bytes.
  EXPECT_EQ(
      Evaluate(
          Code().Op(IfrOp::Read, true).Constant(Expr::Uint8(5)).Constant(Expr::Uint8(3)).Op(IfrOp::Add).Op(IfrOp::End)),
      ExprStackEntry::Uint64(8));
  EXPECT_EQ(Evaluate(Code().Op(IfrOp::Undefined)), ExprStackEntry::Undefined());
  EXPECT_EQ(Evaluate(Code().Op(IfrOp::Version)), ExprStackEntry::Undefined());
}

TEST_F(FormMapEvaluatorTest, ArithmeticInAScope) {
  // The left operand is pushed first, so 7 and 3 with Modulo is 7 % 3, which is 1.
  const auto arithmetic = [&](const Expr& left, const Expr& right, IfrOp op) {
    return Evaluate(Code().Op(IfrOp::Read, true).Constant(left).Constant(right).Op(op).Op(IfrOp::End));
  };
  EXPECT_EQ(arithmetic(Expr::Uint8(7), Expr::Uint8(3), IfrOp::Modulo), ExprStackEntry::Uint64(1));
  // The product needs more than 32 bits, so a narrower calculation would lose the upper 3.
  EXPECT_EQ(arithmetic(Expr::Uint8(3), Expr::Uint64(0x100000001), IfrOp::Multiply),
            ExprStackEntry::Uint64(0x300000003));
  // A zero divisor gives Undefined and no fault, while a comparison gives a byte of 1 or 0 and not
  // a 64-bit number.
  EXPECT_EQ(arithmetic(Expr::Uint8(7), Expr::Uint8(0), IfrOp::Divide), ExprStackEntry::Undefined());
  EXPECT_EQ(arithmetic(Expr::Uint8(1), Expr::Uint8(2), IfrOp::LessThan), ExprStackEntry::Uint8(1));
  // A missing operand gives 0.
  EXPECT_EQ(Evaluate(Code().Op(IfrOp::Read, true).Constant(Expr::Uint8(7)).Op(IfrOp::Subtract).Op(IfrOp::End)),
            ExprStackEntry::Uint8(0));
}

TEST_F(FormMapEvaluatorTest, ConditionalTakesTheTrueValueFromTheTop) {
  // Pushes the condition, then the value for false (20), then the value for true (10), which
  // therefore lies on top.
  const auto conditional = [&](uint8_t condition) {
    return Evaluate(Code()
                        .Op(IfrOp::Read, true)
                        .Constant(Expr::Uint8(condition))
                        .Constant(Expr::Uint8(20))
                        .Constant(Expr::Uint8(10))
                        .Op(IfrOp::Conditional)
                        .Op(IfrOp::End));
  };
  EXPECT_EQ(conditional(1), ExprStackEntry::Uint8(10));
  EXPECT_EQ(conditional(0), ExprStackEntry::Uint8(20));
}

TEST_F(FormMapEvaluatorTest, MapTranslatesTheQuestionsValue) {
  // Two pairs, each a value to match followed by its result: 1 becomes 10 and 2 becomes 20.
  const Code map = Code()
                       .Op(IfrOp::Map, true)
                       .Constant(Expr::Uint8(1))
                       .Constant(Expr::Uint8(10))
                       .Constant(Expr::Uint8(2))
                       .Constant(Expr::Uint8(20))
                       .Op(IfrOp::End);
  // The map has no operand of its own here. It compares against what the mapped question holds in
  // the store, so the test puts 2 there first.
  StoreLittleEndian(Store().subspan(kMappedOffset, 2), 2);
  EXPECT_EQ(Evaluate(map), ExprStackEntry::Uint8(20));
  // No pair matches: the last pair's first value stays.
  StoreLittleEndian(Store().subspan(kMappedOffset, 2), 3);
  EXPECT_EQ(Evaluate(map), ExprStackEntry::Uint8(2));
  // A pair of something else than constants and operators.
  EXPECT_EQ(Evaluate(Code().Op(IfrOp::Map, true).Op(IfrOp::True).Op(IfrOp::False).Op(IfrOp::End)),
            ExprStackEntry::Undefined());
  // A map without pairs gives false, unlike the unsuitable pair above, which gives Undefined.
  EXPECT_EQ(Evaluate(Code().Op(IfrOp::Map, true).Op(IfrOp::End)), ExprStackEntry::Bool(false));
}

TEST_F(FormMapEvaluatorTest, GetAndSetReachTheStore) {
  StoreLittleEndian(Store().subspan(kOtherOffset, 4), 0xA1B2C3D4);
  EXPECT_EQ(Evaluate(Code().Access(IfrOp::Get, kStore, kOtherOffset, IfrType::Num32)),
            ExprStackEntry::Number(IfrType::Num32, 0xA1B2C3D4));
  // A store that the package list lacks gives nothing.
  EXPECT_EQ(Evaluate(Code().Access(IfrOp::Get, kStore + 1, kOtherOffset, IfrType::Num32)), ExprStackEntry::Undefined());

  // Taken before the SET so that the checks below count only the evaluator's writes.
  const uint32_t writes = rig_.variables.writes;
  const ExprStackEntry written = Evaluate(Code()
                                              .Op(IfrOp::Read, true)
                                              .Constant(Expr::Uint16(0x5566))
                                              .Access(IfrOp::Set, kStore, kOtherOffset, IfrType::Num16)
                                              .Op(IfrOp::End));
  // SET hands on the value it stored, so the enclosing READ still has a result.
  EXPECT_EQ(written, ExprStackEntry::Uint16(0x5566));
  // A 16-bit SET replaces just the two low bytes: D4 C3 B2 A1 in memory becomes 66 55 B2 A1, which
  // reads as 0xA1B25566.
  EXPECT_EQ(LoadLittleEndian(Store().subspan(kOtherOffset, 4)), 0xA1B25566u);
  EXPECT_EQ(rig_.variables.writes, writes + 1);

  // An UNDEFINED value (here a quotient by 0) is passed on and written nowhere.
  const ExprStackEntry undefined = Evaluate(Code()
                                                .Op(IfrOp::Read, true)
                                                .Constant(Expr::Uint8(1))
                                                .Constant(Expr::Uint8(0))
                                                .Op(IfrOp::Divide)
                                                .Access(IfrOp::Set, kStore, kOtherOffset, IfrType::Num16)
                                                .Op(IfrOp::End));
  EXPECT_EQ(undefined, ExprStackEntry::Undefined());
  EXPECT_EQ(rig_.variables.writes, writes + 1);
}

TEST_F(FormMapEvaluatorTest, GetAndSetOfANameValueStoreReachTheNamedValue) {
  // A name/value store of two values, each in a record of its own; its VarStoreInfo is the value's name string.
  constexpr VarStoreId kNames = 5;
  constexpr StringId kFirstName = 0x10;
  constexpr StringId kSecondName = 0x20;
  // Both records share the store id and the vendor, so only nameValueName can tell them apart.
  for (const auto& [name, value] : {std::pair{kFirstName, uint8_t{0x11}}, std::pair{kSecondName, uint8_t{0x22}}}) {
    VariableRecord record{.vendor = kStoreGuid, .storeId = kNames, .owner = kHii, .size = 1};
    record.flags.nameValue = true;
    record.nameValueName = name;
    rig_.setup.variables.push_back(record);
    // The list of values has to grow with the records, because a variable's index addresses both.
    rig_.variables.values.resize(rig_.setup.variables.size());
    rig_.variables.values.back() = {value};
  }
  EXPECT_EQ(Evaluate(Code().Access(IfrOp::Get, kNames, kSecondName, IfrType::Num8)), ExprStackEntry::Uint8(0x22));
  EXPECT_EQ(Evaluate(Code()
                         .Op(IfrOp::Read, true)
                         .Constant(Expr::Uint8(0x33))
                         .Access(IfrOp::Set, kNames, kFirstName, IfrType::Num8)
                         .Op(IfrOp::End)),
            ExprStackEntry::Uint8(0x33));
  // The record before the last is the first name's. The second must keep 0x22, which shows that
  // the SET didn't stop at the store id.
  EXPECT_EQ(rig_.variables.values[rig_.setup.variables.size() - 2], std::vector<uint8_t>{0x33});
  EXPECT_EQ(rig_.variables.values.back(), std::vector<uint8_t>{0x22});
}

TEST_F(FormMapEvaluatorTest, TheReadPassWritesTheQuestion) {
  // The question's op with a READ in its scope, as a form map would hold it.
  Control& control = Mapped();
  // The second byte of an op holds its length in the low seven bits and the scope flag in the top
  // bit, so the mask leaves the length of the numeric alone.
  const Bytes numeric = control.op.bytes.first(control.op.bytes[1] & kIfrLengthMask);
  std::vector<uint8_t> ops(numeric.begin(), numeric.end());
  // Without this bit the READ would follow the question instead of lying within it.
  ops[1] |= kIfrScopeBit;
  // The first End closes the READ, the second the question's own scope opened above.
  const Code read = Code().Op(IfrOp::Read, true).Constant(Expr::Uint16(0x1234)).Op(IfrOp::End).Op(IfrOp::End);
  ops.insert(ops.end(), read.View().begin(), read.View().end());
  // The control now views the local vector, which therefore has to last until the evaluation below
  // is done. The package offset stays that of the original op.
  control.op = {ops, control.op.packageOffset};
  control.flags.formMapAccess = true;

  // Evaluating the condition is what triggers the write. The state stays Normal because no
  // condition surrounds the question.
  EXPECT_EQ(rig_.conditions.ControlEvalCondition(control), ControlState::Normal);
  EXPECT_EQ(LoadLittleEndian(Store().subspan(kMappedOffset, 2)), 0x1234u);
}

}  // namespace
