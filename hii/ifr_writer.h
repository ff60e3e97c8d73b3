// Writes IFR ops: the opcode, the length byte with its scope bit, and the operands that a caller adds.
#pragma once

#include "hii/ifr.h"
#include "uefi/bytes.h"

namespace hii {

class IfrWriter {
 public:
  size_t Position() const { return out_.Position(); }
  Bytes View() const { return out_.View(); }
  std::vector<uint8_t> Take() { return out_.Take(); }
  ByteWriter& Operands() { return out_; }

  // Starts an op; its operands follow through `Operands()` until `EndOp`.
  size_t BeginOp(IfrOp op, bool scope = false) {
    const size_t start = Position();
    out_.U8(Raw(op)).U8(scope ? kIfrScopeBit : 0);
    return start;
  }

  // Fills in the length. False when the op is too long for its length byte.
  bool EndOp(size_t start) {
    const size_t length = Position() - start;
    if (length > kIfrMaxOpSize) return false;
    const uint8_t scope = View()[start + 1] & kIfrScopeBit;
    out_.Patch(start + 1, static_cast<uint8_t>(length | scope));
    return true;
  }

  // An op without operands.
  void Simple(IfrOp op, bool scope = false) { EndOp(BeginOp(op, scope)); }

  void SetScope(size_t start, bool scope) {
    const uint8_t length = View()[start + 1] & kIfrLengthMask;
    out_.Patch(start + 1, static_cast<uint8_t>(length | (scope ? kIfrScopeBit : 0)));
  }

  void Append(Bytes code) { out_.Bytes(code); }

 private:
  ByteWriter out_;
};

}  // namespace hii
