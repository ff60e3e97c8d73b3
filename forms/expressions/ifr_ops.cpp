#include "forms/expressions/ifr_ops.h"

namespace {

struct ScopeExtent {
  size_t contents;  // up to the closing END
  size_t end;       // the closing END's length, 0 when the bytes leave the scope open
};

ScopeExtent MeasureScope(Bytes ifr, size_t offset) {
  const Result<IfrOpView> first = IfrOpAt(ifr, offset);
  if (!first) return {0, 0};
  if (!first->opensScope()) return {first->size(), 0};
  size_t position = first->end();
  size_t depth = 1;
  while (const Result<IfrOpView> op = IfrOpAt(ifr, position)) {
    if (op->code() == IfrOp::End && --depth == 0) return {position - offset, op->size()};
    if (op->code() != IfrOp::End && op->opensScope()) ++depth;
    position = op->end();
  }
  return {position - offset, 0};
}

}  // namespace

size_t IfrScopeContentsLength(Bytes ifr, size_t offset) { return MeasureScope(ifr, offset).contents; }

size_t IfrScopeLength(Bytes ifr, size_t offset) {
  const ScopeExtent extent = MeasureScope(ifr, offset);
  return extent.contents + extent.end;
}

size_t CondScopeLength(Bytes ifr) {
  const Result<IfrOpView> condition = IfrOpAt(ifr, 0);
  if (!condition || !IsConditionOp(condition->code())) return 0;
  return condition->size() + IfrScopeLength(ifr, condition->size());
}
