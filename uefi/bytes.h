// Reading and writing bytes that come from or go to the outside. Every access is bounded and may be unaligned.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "uefi/status.h"

// A type whose bytes are all there is to it.
template <typename T>
concept PlainData = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> &&
                    !requires { typename T::element_type; } && !requires { typename T::traits_type; };

template <PlainData T>
Bytes BytesOf(const T& object) {
  return {reinterpret_cast<const uint8_t*>(&object), sizeof(T)};
}

template <PlainData T>
MutableBytes MutableBytesOf(T& object) {
  return {reinterpret_cast<uint8_t*>(&object), sizeof(T)};
}

// The bytes of the elements of a vector, span or string.
template <typename Range>
Bytes BytesOfElements(const Range& elements) {
  return {reinterpret_cast<const uint8_t*>(std::data(elements)), std::size(elements) * sizeof(*std::data(elements))};
}

inline bool BytesEqual(Bytes a, Bytes b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// Copies as much as fits and returns how much that was. The ranges may overlap.
size_t BytesCopy(MutableBytes destination, Bytes source);

// Clears a secret in a way that the optimiser cannot drop.
void BytesWipe(MutableBytes secret);

// `size` bytes from `offset` on; EFI_BAD_BUFFER_SIZE when they are not all there.
Result<Bytes> Slice(Bytes bytes, size_t offset, size_t size);

template <PlainData T>
Result<T> ReadAt(Bytes bytes, size_t offset) {
  T value;
  BytesCopy(MutableBytesOf(value), TRY(Slice(bytes, offset, sizeof(T))));
  return value;
}

template <PlainData T>
Status WriteAt(MutableBytes bytes, size_t offset, const T& value) {
  TRY(Slice(bytes, offset, sizeof(T)));
  BytesCopy(bytes.subspan(offset), BytesOf(value));
  return EFI_SUCCESS;
}

// The whole elements that the bytes hold; a partial last one is dropped.
template <PlainData T>
std::vector<T> ElementsOf(Bytes bytes) {
  std::vector<T> elements(bytes.size() / sizeof(T));
  BytesCopy({reinterpret_cast<uint8_t*>(elements.data()), elements.size() * sizeof(T)}, bytes);
  return elements;
}

// A little-endian number of any width. Only the low eight bytes count; a wider destination is zero-filled.
uint64_t LoadLittleEndian(Bytes bytes);
void StoreLittleEndian(MutableBytes bytes, uint64_t value);

// Consumes bytes from the front. A read past the end fails with EFI_BAD_BUFFER_SIZE and consumes nothing.
class ByteReader {
 public:
  explicit ByteReader(::Bytes bytes) : bytes_(bytes) {}

  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }
  bool AtEnd() const { return Remaining() == 0; }
  ::Bytes Rest() const { return bytes_.subspan(position_); }

  Status Seek(size_t position);
  Status Skip(size_t count) { return Bytes(count).status(); }
  Result<::Bytes> Bytes(size_t count);

  template <PlainData T>
  Result<T> Read() {
    return ReadAt<T>(TRY(Bytes(sizeof(T))), 0);
  }

  Result<uint8_t> U8() { return Read<uint8_t>(); }
  Result<uint16_t> U16() { return Read<uint16_t>(); }
  Result<uint32_t> U24() { return static_cast<uint32_t>(LoadLittleEndian(TRY(Bytes(3)))); }
  Result<uint32_t> U32() { return Read<uint32_t>(); }
  Result<uint64_t> U64() { return Read<uint64_t>(); }
  Result<uint16_t> U16Be() { return __builtin_bswap16(TRY(U16())); }
  Result<uint32_t> U32Be() { return __builtin_bswap32(TRY(U32())); }

  // Text up to its terminator, which must be there and is consumed.
  Result<std::string_view> AsciiString();
  Result<String> Utf16String();

 private:
  ::Bytes bytes_;
  size_t position_ = 0;
};

// Builds a byte string front to back. Numbers are little-endian unless the name says otherwise.
class ByteWriter {
 public:
  size_t Position() const { return bytes_.size(); }
  ::Bytes View() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

  ByteWriter& Bytes(::Bytes bytes);
  ByteWriter& Fill(size_t count, uint8_t value = 0);
  ByteWriter& Align(size_t alignment, uint8_t value = 0) {
    return Fill(AlignUp(Position(), alignment) - Position(), value);
  }

  template <PlainData T>
  ByteWriter& Write(const T& value) {
    return Bytes(BytesOf(value));
  }

  ByteWriter& U8(uint8_t value) { return Write(value); }
  ByteWriter& U16(uint16_t value) { return Write(value); }
  ByteWriter& U24(uint32_t value) { return Bytes(BytesOf(value).first(3)); }
  ByteWriter& U32(uint32_t value) { return Write(value); }
  ByteWriter& U64(uint64_t value) { return Write(value); }
  ByteWriter& U16Be(uint16_t value) { return U16(__builtin_bswap16(value)); }
  ByteWriter& U32Be(uint32_t value) { return U32(__builtin_bswap32(value)); }

  // Text and its terminator.
  ByteWriter& AsciiString(std::string_view text) { return Bytes(BytesOfElements(text)).U8(0); }
  ByteWriter& Utf16String(StringView text) { return Bytes(BytesOfElements(text)).U16(0); }

  // Overwrites what was written at `position`: for a length that is known only afterwards.
  template <PlainData T>
  void Patch(size_t position, const T& value) {
    if (Failed(WriteAt(bytes_, position, value))) Panic("patch outside the written bytes");
  }

 private:
  std::vector<uint8_t> bytes_;
};
