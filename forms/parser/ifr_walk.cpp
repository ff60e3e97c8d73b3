#include "forms/parser/ifr_walk.h"

uint64_t IfrOpView::Field(size_t at, size_t width) const {
  if (at + width > bytes.size()) return 0;
  return LoadLittleEndian(bytes.subspan(at, width));
}

Guid IfrOpView::GuidAt(size_t at) const { return ReadAt<Guid>(bytes, at).ValueOr(Guid{}); }

Result<IfrOpView> IfrOpAt(Bytes ifr, size_t offset) {
  if (offset + hii::kIfrHeaderSize > ifr.size()) return EFI_VOLUME_CORRUPTED;
  const size_t length = ifr[offset + 1] & hii::kIfrLengthMask;
  if (length < hii::kIfrHeaderSize || offset + length > ifr.size()) return EFI_VOLUME_CORRUPTED;
  return IfrOpView{ifr.subspan(offset, length), offset};
}

std::optional<IfrOpView> IfrOpOf(Bytes bytes) {
  Result<IfrOpView> op = IfrOpAt(bytes, 0);
  if (!op) return std::nullopt;
  return *op;
}

Result<size_t> IfrScopeEnd(Bytes ifr, size_t offset) {
  const IfrOpView first = TRY(IfrOpAt(ifr, offset));
  if (!first.opensScope()) return first.end();
  size_t depth = 1;
  size_t at = first.end();
  while (depth > 0) {
    const IfrOpView op = TRY(IfrOpAt(ifr, at));
    if (op.code() == hii::IfrOp::End) --depth;
    if (op.opensScope()) ++depth;
    at = op.end();
  }
  return at;
}

Status IfrValidate(Bytes ifr, size_t offset) {
  size_t depth = 0;
  while (offset < ifr.size()) {
    const IfrOpView op = TRY(IfrOpAt(ifr, offset));
    if (op.code() == hii::IfrOp::End) {
      if (depth == 0) return EFI_VOLUME_CORRUPTED;
      --depth;
    }
    if (op.opensScope()) ++depth;
    offset = op.end();
  }
  return depth == 0 ? EFI_SUCCESS : EFI_VOLUME_CORRUPTED;
}
