// IFR expressions as small values that compose like the arithmetic they stand for:
//
//   Question(Q::Mode) == 2 && !Question(Q::Locked)
//
// An expression is its postfix run of IFR ops. Operands are emitted in the order the evaluator pops them back:
// the left operand first, so that `a - b` computes a minus b.
#pragma once

#include <concepts>
#include <vector>

#include "hii/ifr.h"
#include "uefi/bytes.h"

namespace hii {

using QuestionId = uint16_t;

class Expr {
 public:
  // No expression at all: a condition or option field left unset.
  Expr() = default;
  // A number in the narrowest unsigned type that holds it.
  template <std::integral Number>
    requires(!std::same_as<Number, bool>)
  Expr(Number value) : Expr(Literal(static_cast<uint64_t>(value))) {}

  bool empty() const { return code_.empty(); }
  Bytes Code() const { return code_; }

  static Expr Literal(uint64_t value);
  static Expr Uint8(uint8_t value);
  static Expr Uint16(uint16_t value);
  static Expr Uint32(uint32_t value);
  static Expr Uint64(uint64_t value);
  static Expr True();
  static Expr False();
  static Expr Zero();
  static Expr One();
  static Expr Ones();
  static Expr Undefined();
  static Expr Version();
  // The value of the question that owns the check being evaluated.
  static Expr This();

  // Emits one op: the operands' code, in order, then the op with its own operand bytes.
  static Expr Op(IfrOp op, std::initializer_list<const Expr*> operands = {}, Bytes immediate = {});

  friend Expr operator&&(const Expr& left, const Expr& right) { return Op(IfrOp::And, {&left, &right}); }
  friend Expr operator||(const Expr& left, const Expr& right) { return Op(IfrOp::Or, {&left, &right}); }
  friend Expr operator!(const Expr& operand) { return Op(IfrOp::Not, {&operand}); }
  friend Expr operator==(const Expr& left, const Expr& right) { return Op(IfrOp::Equal, {&left, &right}); }
  friend Expr operator!=(const Expr& left, const Expr& right) { return Op(IfrOp::NotEqual, {&left, &right}); }
  friend Expr operator>(const Expr& left, const Expr& right) { return Op(IfrOp::GreaterThan, {&left, &right}); }
  friend Expr operator>=(const Expr& left, const Expr& right) { return Op(IfrOp::GreaterEqual, {&left, &right}); }
  friend Expr operator<(const Expr& left, const Expr& right) { return Op(IfrOp::LessThan, {&left, &right}); }
  friend Expr operator<=(const Expr& left, const Expr& right) { return Op(IfrOp::LessEqual, {&left, &right}); }
  friend Expr operator&(const Expr& left, const Expr& right) { return Op(IfrOp::BitwiseAnd, {&left, &right}); }
  friend Expr operator|(const Expr& left, const Expr& right) { return Op(IfrOp::BitwiseOr, {&left, &right}); }
  friend Expr operator~(const Expr& operand) { return Op(IfrOp::BitwiseNot, {&operand}); }
  friend Expr operator<<(const Expr& left, const Expr& right) { return Op(IfrOp::ShiftLeft, {&left, &right}); }
  friend Expr operator>>(const Expr& left, const Expr& right) { return Op(IfrOp::ShiftRight, {&left, &right}); }
  friend Expr operator+(const Expr& left, const Expr& right) { return Op(IfrOp::Add, {&left, &right}); }
  friend Expr operator-(const Expr& left, const Expr& right) { return Op(IfrOp::Subtract, {&left, &right}); }
  friend Expr operator*(const Expr& left, const Expr& right) { return Op(IfrOp::Multiply, {&left, &right}); }
  friend Expr operator/(const Expr& left, const Expr& right) { return Op(IfrOp::Divide, {&left, &right}); }
  friend Expr operator%(const Expr& left, const Expr& right) { return Op(IfrOp::Modulo, {&left, &right}); }

 private:
  explicit Expr(std::vector<uint8_t> code) : code_(std::move(code)) {}

  std::vector<uint8_t> code_;
};

// Question values.
Expr Question(QuestionId question);                                                          // QUESTION_REF1
Expr QuestionOf(const Expr& questionId);                                                     // QUESTION_REF2
Expr QuestionIn(const Expr& questionId, StringId devicePath = 0, const Guid& formSet = {});  // QUESTION_REF3
// The compact tests that older forms use.
Expr EqIdVal(QuestionId question, uint16_t value);
Expr EqIdId(QuestionId first, QuestionId second);
Expr EqIdValList(QuestionId question, std::initializer_list<uint16_t> values);
Expr RuleRef(uint8_t rule);

// Strings.
Expr StringRef(StringId string);         // STRING_REF1
Expr StringRefOf(const Expr& stringId);  // STRING_REF2
Expr ToLower(const Expr& text);
Expr ToUpper(const Expr& text);
Expr Length(const Expr& text);
Expr Catenate(const Expr& left, const Expr& right);
Expr Match(const Expr& text, const Expr& pattern);
Expr Mid(const Expr& text, const Expr& position, const Expr& length);
Expr Find(const Expr& searched, const Expr& wanted, const Expr& start, bool ignoreCase = false);
Expr Token(const Expr& text, const Expr& delimiter, const Expr& index);
// Where a run of characters inside (`stopOutside` false: outside) the ranges of `ranges` begins.
Expr Span(const Expr& text, const Expr& ranges, const Expr& start, bool stopOutside = false);

// Conversions.
enum class StringFormat : uint8_t { Decimal = 0, Decimal2 = 1, LowerHex = 2, UpperHex = 3 };
Expr ToUint(const Expr& value);
Expr ToString(const Expr& value, StringFormat format = StringFormat::Decimal);
Expr ToBoolean(const Expr& value);

// Control.
Expr Conditional(const Expr& condition, const Expr& whenTrue, const Expr& whenFalse);
Expr Dup(const Expr& value);

}  // namespace hii
