// A read-only view of an NVRAM variable store image, the form in which the platform hands over its default values
// ("StdDefaults" and "MfgDefaults"). The image is outside bytes: every record is checked against the image before
// any of its fields is believed, and a walk always moves forward, so that no image can make a lookup read outside it
// or run without end.
#pragma once

#include <optional>

#include "uefi/bytes.h"
#include "uefi/guid.h"

// The fixed layout of a record, and of the table of GUIDs that grows down from the image's end.
namespace nvar {
inline constexpr uint32_t kSignature = 0x5241564E;  // "NVAR"
inline constexpr size_t kSizeOffset = 4;
inline constexpr size_t kNextOffset = 6;
inline constexpr size_t kAttributesOffset = 9;
inline constexpr size_t kHeaderSize = 10;  // signature, size, next and attributes
// A size of the header alone or less, or all ones, marks free space.
inline constexpr uint16_t kFreeSize = 0xFFFF;
inline constexpr uint32_t kNoNext = 0xFFFFFF;

inline constexpr uint8_t kValid = 0x80;
inline constexpr uint8_t kExtension = 0x10;
inline constexpr uint8_t kDataOnly = 0x08;  // a later value of an earlier record, with no GUID and no name
inline constexpr uint8_t kGuidInRecord = 0x04;
inline constexpr uint8_t kAsciiName = 0x02;
inline constexpr uint8_t kErased = 0xFF;

// The extension ends in its own u16 length; its first byte holds its flags.
inline constexpr uint8_t kExtensionChecksum = 0x01;
inline constexpr size_t kMinExtensionSize = 3;

inline constexpr size_t kGuidSize = sizeof(Guid);
inline constexpr size_t kMaxGuidIndex = 0xFF;
}  // namespace nvar

// One record as the image holds it, with its parts already located inside the image.
struct NvarRecord {
  size_t offset = 0;  // from the image's start
  uint16_t size = 0;
  uint32_t next = nvar::kNoNext;
  uint8_t attributes = 0;
  std::optional<Guid> vendor;  // none in a data-only record
  Bytes name;                  // without its terminator; ASCII or UTF-16 by `attributes`
  Bytes value;

  bool HasAttribute(uint8_t attribute) const { return (attributes & attribute) != 0; }
  // A record that starts a variable: valid, and more than a later value of another one.
  bool StartsVariable() const { return HasAttribute(nvar::kValid) && !HasAttribute(nvar::kDataOnly); }
  bool NameEquals(StringView wanted) const;
};

class NvarStore {
 public:
  // Prepares the view; the image must outlive it. A store with no usable record is empty.
  static NvarStore NvarStoreInit(Bytes image);

  bool empty() const { return !start_; }

  // The record at `offset` when it passes every check of the format, else nothing.
  std::optional<NvarRecord> NvarRecordValid(size_t offset) const;

  // The variables' first records, in image order.
  std::optional<NvarRecord> NvarFirst() const;
  std::optional<NvarRecord> NvarNext(const NvarRecord& record) const { return NextStartFrom(record.offset); }

  // The first record that starts the variable of this name and vendor.
  std::optional<NvarRecord> NvarFind(StringView name, const Guid& vendor) const;

  // The variable's current value: that of the last valid record of its chain of updates. A view into the image;
  // EFI_NOT_FOUND when the store has no such variable.
  Result<Bytes> NvarGetVariable(StringView name, const Guid& vendor) const;

 private:
  explicit NvarStore(Bytes image) : image_(image) {}

  std::optional<NvarRecord> NextStartFrom(size_t offset) const;
  std::optional<Guid> GuidAt(size_t index) const;

  Bytes image_;
  std::optional<size_t> start_;
};
