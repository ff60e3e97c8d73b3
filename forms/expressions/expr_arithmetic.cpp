#include "forms/expressions/expr_arithmetic.h"

namespace {

// A shift counts modulo the width of the value.
constexpr uint64_t kShiftMask = 63;

}  // namespace

bool ComparisonHolds(IfrOp op, int64_t comparison) {
  switch (op) {
    case IfrOp::Equal: return comparison == 0;
    case IfrOp::NotEqual: return comparison != 0;
    case IfrOp::GreaterThan: return comparison > 0;
    case IfrOp::GreaterEqual: return comparison >= 0;
    case IfrOp::LessThan: return comparison < 0;
    default: return comparison <= 0;
  }
}

ExprStackEntry Arithmetic(IfrOp op, uint64_t left, uint64_t right, const ExprStackEntry& noValue) {
  switch (op) {
    case IfrOp::BitwiseAnd: return ExprStackEntry::Uint64(left & right);
    case IfrOp::BitwiseOr: return ExprStackEntry::Uint64(left | right);
    case IfrOp::ShiftLeft: return ExprStackEntry::Uint64(left << (right & kShiftMask));
    case IfrOp::ShiftRight: return ExprStackEntry::Uint64(left >> (right & kShiftMask));
    case IfrOp::Add: return ExprStackEntry::Uint64(left + right);
    case IfrOp::Subtract: return ExprStackEntry::Uint64(left - right);
    case IfrOp::Multiply: return ExprStackEntry::Uint64(left * right);
    case IfrOp::Divide: return right == 0 ? noValue : ExprStackEntry::Uint64(left / right);
    default: return right == 0 ? noValue : ExprStackEntry::Uint64(left % right);
  }
}
