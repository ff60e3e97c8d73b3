// Bounded reading of IFR: one op at a time, the end of an op's scope, and fields that read as 0 past an op's end, so
// that a short or damaged op never reads beyond its own bytes or its package.
#pragma once

#include "hii/ifr.h"
#include "uefi/bytes.h"

// Where the fields of the common ops lie: every question op begins with prompt, help, question id, store id,
// store offset (or value name) and flags; its own fields follow.
namespace ifr_field {
inline constexpr size_t kPromptAt = 2;
inline constexpr size_t kHelpAt = 4;
inline constexpr size_t kQuestionIdAt = 6;
inline constexpr size_t kVarStoreIdAt = 8;
inline constexpr size_t kVarStoreInfoAt = 10;
inline constexpr size_t kQuestionFlagsAt = 12;
inline constexpr size_t kQuestionOperandsAt = 13;
inline constexpr size_t kRefFormIdAt = 13;
inline constexpr size_t kRefQuestionIdAt = 15;
inline constexpr size_t kOptionTypeAt = 5;
inline constexpr size_t kOptionValueAt = 6;
inline constexpr size_t kFormIdAt = 2;
inline constexpr size_t kFormTitleAt = 4;
}  // namespace ifr_field

// One op: its own bytes (header included) and where it lies in the IFR that was walked.
struct IfrOpView {
  Bytes bytes;
  size_t offset = 0;

  hii::IfrOp code() const { return hii::IfrOp(bytes[0]); }
  bool opensScope() const { return (bytes[1] & hii::kIfrScopeBit) != 0; }
  size_t size() const { return bytes.size(); }
  size_t end() const { return offset + bytes.size(); }

  // A little-endian field of `width` bytes at `at`; 0 when the op is too short to hold it.
  uint64_t Field(size_t at, size_t width) const;
  uint8_t U8(size_t at) const { return static_cast<uint8_t>(Field(at, 1)); }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(Field(at, 2)); }
  uint32_t U32(size_t at) const { return static_cast<uint32_t>(Field(at, 4)); }
  Guid GuidAt(size_t at) const;
};

// The op at `offset`; EFI_VOLUME_CORRUPTED when its header or body runs past the IFR or its length is below a
// header's.
Result<IfrOpView> IfrOpAt(Bytes ifr, size_t offset);

// The op at the start of `bytes`, which run from an op to the end of its package; none for no op or a bad one.
std::optional<IfrOpView> IfrOpOf(Bytes bytes);

// The offset just past the END that closes the scope of the op at `offset` (just past the op when it opens none).
// EFI_VOLUME_CORRUPTED when the scope is not closed within the IFR.
Result<size_t> IfrScopeEnd(Bytes ifr, size_t offset);

// Checks that the ops from `offset` tile the IFR and that every scope opened is closed. A form package that fails
// this is not parsed at all.
Status IfrValidate(Bytes ifr, size_t offset);
