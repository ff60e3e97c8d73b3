// The arithmetic and comparisons that both expression evaluators carry out alike, on values already checked.
#pragma once

#include "forms/expressions/expr_stack_entry.h"
#include "forms/expressions/ifr_ops.h"

constexpr bool IsComparisonOp(IfrOp op) { return op >= IfrOp::Equal && op <= IfrOp::LessEqual; }
constexpr bool IsBinaryArithmeticOp(IfrOp op) {
  return op == IfrOp::BitwiseAnd || op == IfrOp::BitwiseOr || (op >= IfrOp::ShiftLeft && op <= IfrOp::Modulo);
}

// The right operand of a comparison: a number, a BOOLEAN or a STRING.
constexpr bool IsComparable(const ExprStackEntry& entry) {
  return Raw(entry.type) <= Raw(IfrType::Boolean) || entry.Is(IfrType::String);
}

// What a comparison op says of `ExprCompare`'s result.
bool ComparisonHolds(IfrOp op, int64_t comparison);

// The UINT64 result of a binary arithmetic or bit op; `noValue` for a quotient or remainder by 0.
ExprStackEntry Arithmetic(IfrOp op, uint64_t left, uint64_t right, const ExprStackEntry& noValue);
