// What the expression units read of IFR beyond the parser's walker: which ops are conditions and questions, operands
// that must be there, and scopes measured as far as the bytes go.
#pragma once

#include "forms/parser/ifr_walk.h"

using hii::IfrOp;

constexpr bool IsConditionOp(IfrOp op) {
  switch (op) {
    case IfrOp::SuppressIf:
    case IfrOp::NoSubmitIf:
    case IfrOp::InconsistentIf:
    case IfrOp::GrayOutIf:
    case IfrOp::DisableIf: return true;
    default: return false;
  }
}

// The ops that carry a question header with a question id, a store and an offset. A RESET_BUTTON is none: where a
// question keeps its id, it keeps its default store.
constexpr bool IsQuestionOp(IfrOp op) {
  switch (op) {
    case IfrOp::OneOf:
    case IfrOp::CheckBox:
    case IfrOp::Numeric:
    case IfrOp::Password:
    case IfrOp::Action:
    case IfrOp::Ref:
    case IfrOp::Date:
    case IfrOp::Time:
    case IfrOp::String:
    case IfrOp::OrderedList: return true;
    default: return false;
  }
}

// An operand that an op must hold; EFI_VOLUME_CORRUPTED when it is too short for it.
template <PlainData T>
Result<T> OperandOf(const IfrOpView& op, size_t at) {
  const Result<T> value = ReadAt<T>(op.bytes, at);
  if (!value) return EFI_VOLUME_CORRUPTED;
  return value;
}

// The bytes from the op at `offset` to its scope's closing END, that END excluded; the op alone when it opens no
// scope. Nested scopes are counted; a scope that the bytes leave open runs to their end.
size_t IfrScopeContentsLength(Bytes ifr, size_t offset);
// The same with the closing END.
size_t IfrScopeLength(Bytes ifr, size_t offset);

// For a condition op: the op, the op that follows it and, when that one opens a scope, everything to its END.
// 0 for any other op. It steps over a condition whose expression could not be evaluated.
size_t CondScopeLength(Bytes ifr);
