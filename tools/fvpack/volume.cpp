#include "tools/fvpack/volume.h"

#include <set>

#include "uefi/bytes.h"

namespace fvpack {

namespace {

inline constexpr uint8_t kErasedByte = 0xFF;
inline constexpr size_t kFileChecksumHeaderOffset = 16;
inline constexpr size_t kFileChecksumDataOffset = 17;
inline constexpr size_t kFileStateOffset = 23;
inline constexpr size_t kVolumeChecksumOffset = 50;

ByteWriter& SizeField(ByteWriter& out, size_t size) { return out.U24(static_cast<uint32_t>(size)); }

Result<std::vector<uint8_t>> FileWithContent(const Guid& name, FfsFileType type, Bytes content) {
  const size_t size = kFileHeaderSize + content.size();
  if (size > kMaxFileSize) return EFI_BAD_BUFFER_SIZE;

  ByteWriter out;
  out.Write(name).U8(0).U8(0).U8(Raw(type)).U8(kFileAttributeChecksum);
  SizeField(out, size).U8(0);
  out.Bytes(content);
  std::vector<uint8_t> bytes = out.Take();
  // The header's checksum leaves out the data checksum and the state, which change after the header is written.
  bytes[kFileChecksumHeaderOffset] = static_cast<uint8_t>(-Sum8(Bytes(bytes).first(kFileHeaderSize)));
  bytes[kFileChecksumDataOffset] = static_cast<uint8_t>(-Sum8(content));
  bytes[kFileStateOffset] = static_cast<uint8_t>(~kFileStateValid);
  return bytes;
}

}  // namespace

Section Pe32Section(std::vector<uint8_t> image) { return {SectionType::Pe32, {}, std::move(image)}; }

Section DependencyTrueSection() { return {SectionType::DxeDepex, {}, {kDependencyTrue, kDependencyEnd}}; }

Section UserInterfaceSection(std::string_view name) {
  ByteWriter out;
  for (const char c : name) out.U16(static_cast<uint8_t>(c));
  out.U16(0);
  return {SectionType::UserInterface, {}, out.Take()};
}

Section FreeformSection(const Guid& subtype, std::vector<uint8_t> data) {
  return {SectionType::FreeformSubtypeGuid, subtype, std::move(data)};
}

Section RawSection(std::vector<uint8_t> data) { return {SectionType::Raw, {}, std::move(data)}; }

uint8_t Sum8(Bytes bytes) {
  uint8_t sum = 0;
  for (const uint8_t byte : bytes) sum = static_cast<uint8_t>(sum + byte);
  return sum;
}

uint16_t Sum16(Bytes bytes) {
  uint16_t sum = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) sum = static_cast<uint16_t>(sum + (bytes[i] | bytes[i + 1] << 8));
  return sum;
}

Result<std::vector<uint8_t>> PackSection(const Section& section) {
  const bool hasSubtype = section.type == SectionType::FreeformSubtypeGuid;
  const size_t size = kSectionHeaderSize + (hasSubtype ? sizeof(Guid) : 0) + section.data.size();
  if (size > kMaxFileSize) return EFI_BAD_BUFFER_SIZE;
  ByteWriter out;
  SizeField(out, size).U8(Raw(section.type));
  if (hasSubtype) out.Write(section.subtype);
  out.Bytes(section.data);
  return out.Take();
}

Result<std::vector<uint8_t>> PackFile(const File& file) {
  ByteWriter content;
  if (file.type == FfsFileType::Raw) {
    if (!file.sections.empty()) return EFI_INVALID_PARAMETER;
    content.Bytes(file.data);
  } else {
    if (!file.data.empty()) return EFI_INVALID_PARAMETER;
    for (const Section& section : file.sections) {
      content.Align(kSectionAlignment);
      content.Bytes(TRY(PackSection(section)));
    }
  }
  return FileWithContent(file.name, file.type, content.View());
}

Result<std::vector<uint8_t>> PackVolume(std::span<const File> files) {
  std::set<Guid> names{kVolumeTopFileGuid, kPadFileName};
  for (const File& file : files) {
    if (!names.insert(file.name).second) return EFI_INVALID_PARAMETER;
  }

  ByteWriter body;
  for (const File& file : files) {
    body.Align(kFileAlignment, kErasedByte);
    body.Bytes(TRY(PackFile(file)));
  }
  body.Align(kFileAlignment, kErasedByte);

  // The top file ends the volume; the pad before it needs room for at least its header.
  const size_t used = kVolumeHeaderSize + body.Position() + kFileHeaderSize;
  size_t length = AlignUp(used, kBlockSize);
  if (length != used && length - used < kFileHeaderSize) length += kBlockSize;
  if (length != used) {
    const std::vector<uint8_t> erased(length - used - kFileHeaderSize, kErasedByte);
    body.Bytes(TRY(FileWithContent(kPadFileName, FfsFileType::FfsPad, erased)));
  }
  body.Bytes(TRY(FileWithContent(kVolumeTopFileGuid, FfsFileType::Raw, {})));

  ByteWriter out;
  out.Fill(sizeof(Guid)).Write(kFfs2FileSystemGuid).U64(length).U32(kVolumeSignature).U32(kVolumeAttributes);
  out.U16(kVolumeHeaderSize).U16(0).U16(0).U8(0).U8(kVolumeRevision);
  out.U32(static_cast<uint32_t>(length / kBlockSize)).U32(kBlockSize).U32(0).U32(0);
  out.Patch(kVolumeChecksumOffset, static_cast<uint16_t>(-Sum16(out.View())));
  out.Bytes(body.View());
  if (out.Position() != length) Panic("the volume's files do not fill it");
  return out.Take();
}

}  // namespace fvpack
