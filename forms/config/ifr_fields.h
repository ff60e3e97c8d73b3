// The few fields of a question's IFR op that the callbacks and storage access read themselves, read within the op.
#pragma once

#include "forms/setup_data.h"
#include "hii/ifr.h"

namespace ifr_field {
inline constexpr size_t kPrompt = 2;           // u16 of every question
inline constexpr size_t kQuestionId = 6;       // u16 of every question
inline constexpr size_t kQuestionFlags = 12;   // byte of every question
inline constexpr size_t kOpFlags = 13;         // byte: ONE_OF, NUMERIC size code, DATE, TIME storage
inline constexpr size_t kQuestionConfig = 13;  // u16 string id of an ACTION
inline constexpr size_t kMaxContainers = 13;   // byte of an ORDERED_LIST
inline constexpr size_t kActionLength = 15;
}  // namespace ifr_field

inline hii::IfrOp OpOf(const Control& control) { return static_cast<hii::IfrOp>(control.op.opcode()); }

// The op's bytes as its length byte gives them, within its package.
inline Bytes OpBytes(const IfrPosition& op) {
  if (op.bytes.size() < hii::kIfrHeaderSize) return {};
  return op.bytes.first(std::min<size_t>(op.bytes[1] & hii::kIfrLengthMask, op.bytes.size()));
}

// A field of the op; zero when the op is too short to hold it.
template <PlainData T>
T OpField(const IfrPosition& op, size_t offset) {
  return ReadAt<T>(OpBytes(op), offset).ValueOr(T{});
}
