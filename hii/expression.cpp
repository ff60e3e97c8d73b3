#include "hii/expression.h"

#include "hii/ifr_writer.h"

namespace hii {

namespace {

template <PlainData T>
Expr Immediate(IfrOp op, const T& value) {
  return Expr::Op(op, {}, BytesOf(value));
}

constexpr uint8_t kSpanStopOutside = 0x01;
constexpr uint8_t kFindIgnoreCase = 0x01;

}  // namespace

Expr Expr::Op(IfrOp op, std::initializer_list<const Expr*> operands, Bytes immediate) {
  IfrWriter out;
  for (const Expr* operand : operands) out.Append(operand->Code());
  const size_t start = out.BeginOp(op);
  out.Operands().Bytes(immediate);
  // Every expression op is a handful of bytes; only EQ_ID_VAL_LIST grows with its input.
  if (!out.EndOp(start)) Panic("an expression op is longer than its length byte allows");
  return Expr(out.Take());
}

Expr Expr::Literal(uint64_t value) {
  if (value <= UINT8_MAX) return Uint8(static_cast<uint8_t>(value));
  if (value <= UINT16_MAX) return Uint16(static_cast<uint16_t>(value));
  if (value <= UINT32_MAX) return Uint32(static_cast<uint32_t>(value));
  return Uint64(value);
}

Expr Expr::Uint8(uint8_t value) { return Immediate(IfrOp::Uint8, value); }
Expr Expr::Uint16(uint16_t value) { return Immediate(IfrOp::Uint16, value); }
Expr Expr::Uint32(uint32_t value) { return Immediate(IfrOp::Uint32, value); }
Expr Expr::Uint64(uint64_t value) { return Immediate(IfrOp::Uint64, value); }
Expr Expr::True() { return Op(IfrOp::True); }
Expr Expr::False() { return Op(IfrOp::False); }
Expr Expr::Zero() { return Op(IfrOp::Zero); }
Expr Expr::One() { return Op(IfrOp::One); }
Expr Expr::Ones() { return Op(IfrOp::Ones); }
Expr Expr::Undefined() { return Op(IfrOp::Undefined); }
Expr Expr::Version() { return Op(IfrOp::Version); }
Expr Expr::This() { return Op(IfrOp::This); }

Expr Question(QuestionId question) { return Immediate(IfrOp::QuestionRef1, question); }
Expr QuestionOf(const Expr& questionId) { return Expr::Op(IfrOp::QuestionRef2, {&questionId}); }

Expr QuestionIn(const Expr& questionId, StringId devicePath, const Guid& formSet) {
  ByteWriter immediate;
  if (devicePath != 0 || formSet != Guid{}) immediate.U16(devicePath);
  if (formSet != Guid{}) immediate.Write(formSet);
  return Expr::Op(IfrOp::QuestionRef3, {&questionId}, immediate.View());
}

Expr EqIdVal(QuestionId question, uint16_t value) {
  return Expr::Op(IfrOp::EqIdVal, {}, ByteWriter().U16(question).U16(value).View());
}

Expr EqIdId(QuestionId first, QuestionId second) {
  return Expr::Op(IfrOp::EqIdId, {}, ByteWriter().U16(first).U16(second).View());
}

Expr EqIdValList(QuestionId question, std::initializer_list<uint16_t> values) {
  ByteWriter immediate;
  immediate.U16(question).U16(static_cast<uint16_t>(values.size()));
  for (const uint16_t value : values) immediate.U16(value);
  return Expr::Op(IfrOp::EqIdValList, {}, immediate.View());
}

Expr RuleRef(uint8_t rule) { return Immediate(IfrOp::RuleRef, rule); }

Expr StringRef(StringId string) { return Immediate(IfrOp::StringRef1, string); }
Expr StringRefOf(const Expr& stringId) { return Expr::Op(IfrOp::StringRef2, {&stringId}); }
Expr ToLower(const Expr& text) { return Expr::Op(IfrOp::ToLower, {&text}); }
Expr ToUpper(const Expr& text) { return Expr::Op(IfrOp::ToUpper, {&text}); }
Expr Length(const Expr& text) { return Expr::Op(IfrOp::Length, {&text}); }
Expr Catenate(const Expr& left, const Expr& right) { return Expr::Op(IfrOp::Catenate, {&left, &right}); }
// The pattern lies below the text on the stack.
Expr Match(const Expr& text, const Expr& pattern) { return Expr::Op(IfrOp::Match, {&pattern, &text}); }

Expr Mid(const Expr& text, const Expr& position, const Expr& length) {
  return Expr::Op(IfrOp::Mid, {&text, &position, &length});
}

Expr Find(const Expr& searched, const Expr& wanted, const Expr& start, bool ignoreCase) {
  const uint8_t format = ignoreCase ? kFindIgnoreCase : 0;
  return Expr::Op(IfrOp::Find, {&searched, &wanted, &start}, BytesOf(format));
}

Expr Token(const Expr& text, const Expr& delimiter, const Expr& index) {
  return Expr::Op(IfrOp::Token, {&text, &delimiter, &index});
}

Expr Span(const Expr& text, const Expr& ranges, const Expr& start, bool stopOutside) {
  const uint8_t flags = stopOutside ? kSpanStopOutside : 0;
  return Expr::Op(IfrOp::Span, {&text, &ranges, &start}, BytesOf(flags));
}

Expr ToUint(const Expr& value) { return Expr::Op(IfrOp::ToUint, {&value}); }
Expr ToString(const Expr& value, StringFormat format) { return Expr::Op(IfrOp::ToString, {&value}, BytesOf(format)); }
Expr ToBoolean(const Expr& value) { return Expr::Op(IfrOp::ToBoolean, {&value}); }

// The condition lies at the bottom; the value taken when it holds is on top.
Expr Conditional(const Expr& condition, const Expr& whenTrue, const Expr& whenFalse) {
  return Expr::Op(IfrOp::Conditional, {&condition, &whenFalse, &whenTrue});
}

Expr Dup(const Expr& value) { return Expr::Op(IfrOp::Dup, {&value}); }

}  // namespace hii
