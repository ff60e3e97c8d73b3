// Reading IFR ops out of the bytes of a form package, bounded by what is there: every op has its opcode, a length
// byte whose top bit opens a scope, and operands from its third byte on.
#pragma once

#include "hii/ifr.h"
#include "uefi/bytes.h"

using hii::IfrOp;

struct IfrOpView {
  Bytes bytes;  // the whole op
  IfrOp op;
  bool opensScope;

  uint8_t opcode() const { return bytes[0]; }
  size_t size() const { return bytes.size(); }
  // An operand at an offset from the start of the op; fails when the op is too short for it.
  template <PlainData T>
  Result<T> Operand(size_t offset) const {
    const Result<T> value = ReadAt<T>(bytes, offset);
    if (!value) return EFI_PROTOCOL_ERROR;
    return value;
  }
};

// The op at `offset`. EFI_PROTOCOL_ERROR when it is shorter than its header or runs past the bytes, EFI_END_OF_FILE at
// the end.
Result<IfrOpView> IfrOpAt(Bytes ifr, size_t offset);

// The bytes from the op at `offset` to its scope's closing END, that END excluded; the op alone when it opens no
// scope. Nested scopes are counted. A scope that the bytes leave open runs to their end.
size_t IfrScopeContentsLength(Bytes ifr, size_t offset);

// The same with the closing END.
size_t IfrScopeLength(Bytes ifr, size_t offset);

constexpr bool IsConditionOp(uint8_t opcode) {
  switch (static_cast<IfrOp>(opcode)) {
    case IfrOp::SuppressIf:
    case IfrOp::NoSubmitIf:
    case IfrOp::InconsistentIf:
    case IfrOp::GrayOutIf:
    case IfrOp::DisableIf: return true;
    default: return false;
  }
}

// The ops that carry a question header with a question id, a store and an offset.
constexpr bool IsQuestionOp(uint8_t opcode) {
  switch (static_cast<IfrOp>(opcode)) {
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

// Offsets in a question op's header.
inline constexpr size_t kQuestionIdOffset = 6;
inline constexpr size_t kQuestionVarStoreInfoOffset = 10;

// For a condition op: the op, the op that follows it and, when that one opens a scope, everything to its END.
// 0 for any other op. It steps over a condition whose expression could not be evaluated.
size_t CondScopeLength(Bytes ifr);
