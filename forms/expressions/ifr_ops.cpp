#include "forms/expressions/ifr_ops.h"

Result<IfrOpView> IfrOpAt(Bytes ifr, size_t offset) {
  if (offset >= ifr.size()) return EFI_END_OF_FILE;
  if (ifr.size() - offset < hii::kIfrHeaderSize) return EFI_PROTOCOL_ERROR;
  const uint8_t lengthByte = ifr[offset + 1];
  const size_t length = lengthByte & hii::kIfrLengthMask;
  if (length < hii::kIfrHeaderSize || length > ifr.size() - offset) return EFI_PROTOCOL_ERROR;
  return IfrOpView{ifr.subspan(offset, length), static_cast<IfrOp>(ifr[offset]), (lengthByte & hii::kIfrScopeBit) != 0};
}

namespace {

struct ScopeExtent {
  size_t contents;  // up to the closing END
  size_t end;       // the closing END's length, 0 when the bytes leave the scope open
};

ScopeExtent MeasureScope(Bytes ifr, size_t offset) {
  const Result<IfrOpView> first = IfrOpAt(ifr, offset);
  if (!first) return {0, 0};
  size_t position = offset + first->size();
  if (!first->opensScope) return {first->size(), 0};
  size_t depth = 1;
  while (true) {
    const Result<IfrOpView> op = IfrOpAt(ifr, position);
    if (!op) return {position - offset, 0};
    if (op->op == IfrOp::End && --depth == 0) return {position - offset, op->size()};
    if (op->op != IfrOp::End && op->opensScope) ++depth;
    position += op->size();
  }
}

}  // namespace

size_t IfrScopeContentsLength(Bytes ifr, size_t offset) { return MeasureScope(ifr, offset).contents; }

size_t IfrScopeLength(Bytes ifr, size_t offset) {
  const ScopeExtent extent = MeasureScope(ifr, offset);
  return extent.contents + extent.end;
}

size_t CondScopeLength(Bytes ifr) {
  const Result<IfrOpView> condition = IfrOpAt(ifr, 0);
  if (!condition || !IsConditionOp(condition->opcode())) return 0;
  return condition->size() + IfrScopeLength(ifr, condition->size());
}
