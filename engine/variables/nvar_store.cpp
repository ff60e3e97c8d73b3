#include "engine/variables/nvar_store.h"

namespace {

// The text up to a terminator of `unit` zero bytes, which must lie inside `in`; consumes both.
std::optional<Bytes> TakeTerminated(ByteReader& in, size_t unit) {
  const Bytes rest = in.Rest();
  for (size_t at = 0; at + unit <= rest.size(); at += unit) {
    if (LoadLittleEndian(rest.subspan(at, unit)) != 0) continue;
    if (Failed(in.Skip(at + unit))) return std::nullopt;
    return rest.first(at);
  }
  return std::nullopt;
}

// The sum that a checksummed record makes 0: its attributes, its size and everything from the GUID on.
uint8_t RecordSum(Bytes record) {
  uint8_t sum = record[nvar::kAttributesOffset] + record[nvar::kSizeOffset] + record[nvar::kSizeOffset + 1];
  for (const uint8_t byte : record.subspan(nvar::kHeaderSize)) sum = static_cast<uint8_t>(sum + byte);
  return sum;
}

bool IsFreeSpaceSize(uint16_t size) { return size == nvar::kFreeSize || size <= nvar::kHeaderSize; }

}  // namespace

bool NvarRecord::NameEquals(StringView wanted) const {
  const size_t unit = HasAttribute(nvar::kAsciiName) ? 1 : sizeof(char16_t);
  if (name.size() != wanted.size() * unit) return false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (LoadLittleEndian(name.subspan(i * unit, unit)) != wanted[i]) return false;
  }
  return true;
}

NvarStore NvarStore::NvarStoreInit(Bytes image) {
  NvarStore store(image);
  const auto first = store.NvarRecordValid(0);
  if (first && first->StartsVariable()) {
    store.start_ = 0;
  } else if (const auto next = store.NextStartFrom(0)) {
    store.start_ = next->offset;
  }
  return store;
}

std::optional<Guid> NvarStore::GuidAt(size_t index) const {
  const size_t fromEnd = nvar::kGuidSize * (index + 1);
  if (fromEnd > image_.size()) return std::nullopt;
  return ReadAt<Guid>(image_, image_.size() - fromEnd).ValueOr(Guid{});
}

std::optional<NvarRecord> NvarStore::NvarRecordValid(size_t offset) const {
  if (offset >= image_.size()) return std::nullopt;
  ByteReader header(image_.subspan(offset));
  NvarRecord record{.offset = offset};
  const auto signature = header.U32();
  const auto size = header.U16();
  const auto next = header.U24();
  const auto attributes = header.U8();
  if (!signature || !size || !next || !attributes) return std::nullopt;
  if (*signature != nvar::kSignature || *attributes == nvar::kErased) return std::nullopt;
  if (IsFreeSpaceSize(*size) || *size > image_.size() - offset) return std::nullopt;
  if (*next != nvar::kNoNext && (*next < *size || *next >= image_.size() - offset)) return std::nullopt;
  record.size = *size;
  record.next = *next;
  record.attributes = *attributes;

  const Bytes bytes = image_.subspan(offset, record.size);
  size_t valueEnd = bytes.size();
  if (record.HasAttribute(nvar::kExtension)) {
    const size_t extensionSize = LoadLittleEndian(bytes.last(sizeof(uint16_t)));
    if (extensionSize < nvar::kMinExtensionSize || extensionSize > bytes.size() - nvar::kHeaderSize) {
      return std::nullopt;
    }
    valueEnd -= extensionSize;
    const bool checksummed = (bytes[valueEnd] & nvar::kExtensionChecksum) != 0;
    if (checksummed && record.HasAttribute(nvar::kValid) && RecordSum(bytes) != 0) return std::nullopt;
  }

  ByteReader fields(bytes.first(valueEnd));
  if (Failed(fields.Seek(nvar::kHeaderSize))) return std::nullopt;
  if (!record.HasAttribute(nvar::kDataOnly)) {
    if (record.HasAttribute(nvar::kGuidInRecord)) {
      const auto vendor = fields.Read<Guid>();
      if (!vendor) return std::nullopt;
      record.vendor = *vendor;
    } else {
      const auto index = fields.U8();
      if (!index || !(record.vendor = GuidAt(*index))) return std::nullopt;
    }
    const auto name = TakeTerminated(fields, record.HasAttribute(nvar::kAsciiName) ? 1 : sizeof(char16_t));
    if (!name) return std::nullopt;
    record.name = *name;
  }
  record.value = fields.Rest();
  return record;
}

std::optional<NvarRecord> NvarStore::NextStartFrom(size_t offset) const {
  // Free space and damaged records are stepped over by their size field while it is believable; every step is
  // longer than a header, so the walk ends.
  while (true) {
    const auto size = ReadAt<uint16_t>(image_, offset + nvar::kSizeOffset);
    if (!size || IsFreeSpaceSize(*size) || *size > image_.size() - offset) return std::nullopt;
    offset += *size;
    const auto record = NvarRecordValid(offset);
    if (record && record->StartsVariable()) return record;
  }
}

std::optional<NvarRecord> NvarStore::NvarFirst() const {
  if (!start_) return std::nullopt;
  const auto record = NvarRecordValid(*start_);
  if (record && record->StartsVariable()) return record;
  return NextStartFrom(*start_);
}

std::optional<NvarRecord> NvarStore::NvarFind(StringView name, const Guid& vendor) const {
  for (auto record = NvarFirst(); record; record = NvarNext(*record)) {
    if (record->vendor == vendor && record->NameEquals(name)) return record;
  }
  return std::nullopt;
}

Result<Bytes> NvarStore::NvarGetVariable(StringView name, const Guid& vendor) const {
  auto current = NvarFind(name, vendor);
  if (!current) return EFI_NOT_FOUND;
  // Each link points at least one record further on, so the chain ends inside the image.
  while (current->next != nvar::kNoNext) {
    const auto later = NvarRecordValid(current->offset + current->next);
    if (!later) break;
    current = later;
  }
  return current->value;
}
