#include "uefi/bytes.h"

size_t BytesCopy(MutableBytes destination, Bytes source) {
  const size_t count = std::min(destination.size(), source.size());
  if (count > 0) std::memmove(destination.data(), source.data(), count);
  return count;
}

void BytesWipe(MutableBytes secret) {
  for (volatile uint8_t& byte : secret) byte = 0;
}

Result<Bytes> Slice(Bytes bytes, size_t offset, size_t size) {
  if (offset > bytes.size() || size > bytes.size() - offset) return EFI_BAD_BUFFER_SIZE;
  return bytes.subspan(offset, size);
}

uint64_t LoadLittleEndian(Bytes bytes) {
  uint64_t value = 0;
  BytesCopy(MutableBytesOf(value), bytes);
  return value;
}

void StoreLittleEndian(MutableBytes bytes, uint64_t value) {
  const MutableBytes rest = bytes.subspan(BytesCopy(bytes, BytesOf(value)));
  std::fill(rest.begin(), rest.end(), uint8_t{0});
}

Status ByteReader::Seek(size_t position) {
  if (position > bytes_.size()) return EFI_BAD_BUFFER_SIZE;
  position_ = position;
  return EFI_SUCCESS;
}

Result<Bytes> ByteReader::Bytes(size_t count) {
  const ::Bytes taken = TRY(Slice(bytes_, position_, count));
  position_ += count;
  return taken;
}

Result<std::string_view> ByteReader::AsciiString() {
  const std::string_view rest(reinterpret_cast<const char*>(Rest().data()), Remaining());
  const size_t length = rest.find('\0');
  if (length == std::string_view::npos) return EFI_BAD_BUFFER_SIZE;
  position_ += length + 1;
  return rest.substr(0, length);
}

Result<String> ByteReader::Utf16String() {
  ByteReader ahead = *this;
  String text;
  while (const char16_t unit = TRY(ahead.U16())) text += unit;
  *this = ahead;
  return text;
}

ByteWriter& ByteWriter::Bytes(::Bytes bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

ByteWriter& ByteWriter::Fill(size_t count, uint8_t value) {
  bytes_.insert(bytes_.end(), count, value);
  return *this;
}
