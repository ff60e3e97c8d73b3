#include "update/capsule_image.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/scope.h"
#include "uefi/system_table.h"
#include "update/capsule_lzma.h"

namespace {

// Firmware volume header.
constexpr size_t kVolumeStep = 4 * kKiB;
constexpr size_t kVolumeLengthOffset = 32;
constexpr size_t kVolumeSignatureOffset = 40;
constexpr size_t kVolumeHeaderLengthOffset = 48;
constexpr size_t kVolumeExtHeaderOffsetOffset = 52;
constexpr size_t kVolumeFixedHeaderSize = 56;
constexpr uint32_t kVolumeSignature = 0x4856'465F;  // "_FVH"
// The extended header: the volume's name, then its own size.
constexpr size_t kExtHeaderSizeOffset = 16;
constexpr size_t kExtHeaderMinimumSize = 20;

// FFS file header.
constexpr size_t kFileNameOffset = 0;
constexpr size_t kFileTypeOffset = 18;
constexpr size_t kFileAttributesOffset = 19;
constexpr size_t kFileSizeOffset = 20;
constexpr size_t kFileStateOffset = 23;
constexpr size_t kFileExtendedSizeOffset = 24;
constexpr size_t kFileHeaderSize = 24;
constexpr size_t kLargeFileHeaderSize = 32;
constexpr uint8_t kFileAttributeLarge = 0x01;
constexpr uint8_t kFileStateErased = 0xFF;
constexpr size_t kFileAlignment = 8;

// Section headers.
constexpr size_t kSectionHeaderSize = 4;
constexpr size_t kExtendedSectionHeaderSize = 8;
constexpr uint32_t kSectionSizeExtended = 0xFF'FFFF;
constexpr uint32_t kSectionFreeSpace = 0xFFFF'FFFF;
constexpr size_t kSectionAlignment = 4;
constexpr size_t kSectionTypeOffset = 3;

// A compression section's body: the expanded size, the compression type, the data.
constexpr size_t kCompressionTypeOffset = 4;
constexpr size_t kCompressionDataOffset = 5;
enum class CompressionType : uint8_t { None = 0, Standard = 1 };

// A GUID-defined section's body: the GUID, where the data starts (from the section's first byte), its attributes,
// then what the GUID defines (a CRC-32 for the CRC section).
constexpr size_t kGuidDefinedDataOffsetOffset = 16;
constexpr size_t kGuidDefinedAttributesOffset = 18;
constexpr size_t kGuidDefinedHeaderSize = 20;
constexpr uint16_t kGuidDefinedProcessingRequired = 0x0001;
constexpr uint16_t kGuidDefinedAuthStatusValid = 0x0002;

// One level deeper for as long as it lives; refuses what would go past the limit.
class Nesting {
 public:
  explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
  ~Nesting() { --depth_; }
  Nesting(const Nesting&) = delete;
  bool TooDeep() const { return depth_ > kCapsuleNestingLimit; }

 private:
  int& depth_;
};

bool Missing(Status status) { return status == EFI_NOT_FOUND; }

}  // namespace

Bytes CapsuleFirmwareImage(Bytes capsule) {
  const auto header = ReadAt<CapsuleHeader>(capsule, 0);
  if (capsule.size() <= kCapsuleHeaderSize || !header || header->capsuleGuid != kFirmwareCapsuleGuid ||
      header->capsuleImageSize != capsule.size()) {
    return capsule;
  }
  const auto offset = ReadAt<uint16_t>(capsule, kCapsuleImageOffsetField);
  if (!offset || *offset >= capsule.size()) return capsule;
  return capsule.subspan(*offset);
}

Result<Bytes> CapsuleSearch::SectionBody(Bytes section) {
  const uint32_t size = static_cast<uint32_t>(LoadLittleEndian(TRY(Slice(section, 0, 3))));
  const size_t header = size == kSectionSizeExtended ? kExtendedSectionHeaderSize : kSectionHeaderSize;
  if (section.size() < header) return EFI_VOLUME_CORRUPTED;
  return section.subspan(header);
}

Result<Bytes> CapsuleSearch::CapsuleFindFvFile(Bytes buffer, const Guid& name) {
  Nesting nesting(depth_);
  if (nesting.TooDeep()) return EFI_VOLUME_CORRUPTED;
  size_t at = 0;
  while (at < buffer.size() && buffer.size() - at >= kVolumeFixedHeaderSize) {
    const Bytes rest = buffer.subspan(at);
    if (*ReadAt<uint32_t>(rest, kVolumeSignatureOffset) != kVolumeSignature) {
      at += kVolumeStep;
      continue;
    }
    const uint64_t length = *ReadAt<uint64_t>(rest, kVolumeLengthOffset);
    if (length < kVolumeFixedHeaderSize || length > rest.size()) {
      // A signature in a volume that does not fit is not a volume: a truncated image ends here, a stray match in
      // data is passed over.
      DebugPrint("Capsule: volume at %x claims %lx bytes, %lx there", at, length, rest.size());
      at += kVolumeStep;
      continue;
    }
    auto file = FindFileInVolume(rest.first(static_cast<size_t>(length)), name);
    if (file || !Missing(file.status())) return file;
    at += static_cast<size_t>(length);
  }
  return EFI_NOT_FOUND;
}

Result<Bytes> CapsuleSearch::FindFileInVolume(Bytes volume, const Guid& name) {
  const uint16_t headerLength = *ReadAt<uint16_t>(volume, kVolumeHeaderLengthOffset);
  const uint16_t extHeader = *ReadAt<uint16_t>(volume, kVolumeExtHeaderOffsetOffset);
  if (headerLength < kVolumeFixedHeaderSize || headerLength > volume.size()) return EFI_NOT_FOUND;
  size_t offset = headerLength;
  if (extHeader != 0) {
    const auto extSize = ReadAt<uint32_t>(volume, size_t{extHeader} + kExtHeaderSizeOffset);
    if (!extSize || *extSize < kExtHeaderMinimumSize || *extSize > volume.size() - extHeader) return EFI_NOT_FOUND;
    offset = extHeader + size_t{*extSize};
  }
  offset = AlignUp(offset, kFileAlignment);

  while (offset < volume.size() && volume.size() - offset >= kFileHeaderSize) {
    const Bytes header = volume.subspan(offset);
    if (header[kFileStateOffset] == kFileStateErased) break;
    const bool large = (header[kFileAttributesOffset] & kFileAttributeLarge) != 0;
    const size_t headerSize = large ? kLargeFileHeaderSize : kFileHeaderSize;
    const auto size =
        large ? ReadAt<uint32_t>(header, kFileExtendedSizeOffset)
              : Result<uint32_t>(static_cast<uint32_t>(LoadLittleEndian(header.subspan(kFileSizeOffset, 3))));
    if (!size || *size < headerSize || *size > header.size()) {
      DebugPrint("Capsule: file at %x of a volume is cut or has a broken size", offset);
      break;
    }
    const Bytes file = header.first(*size);
    if (*ReadAt<Guid>(file, kFileNameOffset) == name) return file;
    if (FfsFileType{file[kFileTypeOffset]} == FfsFileType::FirmwareVolumeImage) {
      Nesting nesting(depth_);
      if (nesting.TooDeep()) return EFI_VOLUME_CORRUPTED;
      auto section = FindSectionIn(file.subspan(headerSize), SectionType::FirmwareVolumeImage);
      if (!section && !Missing(section.status())) return section.status();
      if (section) {
        auto inner = CapsuleFindFvFile(TRY(SectionBody(*section)), name);
        if (inner || !Missing(inner.status())) return inner;
      }
    }
    offset = AlignUp(offset + *size, kFileAlignment);
  }
  return EFI_NOT_FOUND;
}

Result<Bytes> CapsuleSearch::CapsuleFindSection(Bytes buffer, const Guid* fileName, SectionType type) {
  if (!fileName) return FindSectionIn(buffer, type);
  const Bytes file = TRY(CapsuleFindFvFile(buffer, *fileName));
  const auto fileType = FfsFileType{file[kFileTypeOffset]};
  if (fileType == FfsFileType::Raw || fileType == FfsFileType::FfsPad) return EFI_NOT_FOUND;
  const bool large = (file[kFileAttributesOffset] & kFileAttributeLarge) != 0;
  return FindSectionIn(file.subspan(large ? kLargeFileHeaderSize : kFileHeaderSize), type);
}

Result<Bytes> CapsuleSearch::FindSectionIn(Bytes area, SectionType type) {
  Nesting nesting(depth_);
  if (nesting.TooDeep()) return EFI_VOLUME_CORRUPTED;
  size_t offset = 0;
  while (area.size() - offset >= kSectionHeaderSize) {
    const Bytes rest = area.subspan(offset);
    if (*ReadAt<uint32_t>(rest, 0) == kSectionFreeSpace) break;
    uint32_t size = static_cast<uint32_t>(LoadLittleEndian(rest.first(3)));
    size_t headerSize = kSectionHeaderSize;
    if (size == kSectionSizeExtended) {
      const auto extended = ReadAt<uint32_t>(rest, kSectionHeaderSize);
      if (!extended) break;
      size = *extended;
      headerSize = kExtendedSectionHeaderSize;
    }
    if (size < headerSize || size > rest.size()) {
      DebugPrint("Capsule: section at %x is cut or has a broken size", offset);
      break;
    }
    const Bytes section = rest.first(size);
    const Bytes body = section.subspan(headerSize);
    const auto sectionType = SectionType{section[kSectionTypeOffset]};
    if (sectionType == type) return section;

    Result<Bytes> opened = EFI_NOT_FOUND;
    if (sectionType == SectionType::GuidDefined) opened = OpenGuidDefined(section, body);
    if (sectionType == SectionType::Compression) opened = CapsuleDecompressSection(body);
    if (!opened && !Missing(opened.status())) return opened.status();
    if (opened) {
      auto found = FindSectionIn(*opened, type);
      if (found || !Missing(found.status())) return found;
    }
    offset = AlignUp(offset + size, kSectionAlignment);
    if (offset >= area.size()) break;
  }
  return EFI_NOT_FOUND;
}

Status CapsuleSearch::Expect(size_t bytes) {
  if (bytes > kCapsuleExpansionLimit - expandedTotal_) {
    DebugPrint("Capsule: expanding %lx more bytes would pass the limit", bytes);
    return EFI_BAD_BUFFER_SIZE;
  }
  return EFI_SUCCESS;
}

Result<Bytes> CapsuleSearch::Keep(PoolBuffer expanded) {
  TRY(Expect(expanded.size()));
  expandedTotal_ += expanded.size();
  expanded_.push_back(std::move(expanded));
  return Bytes(expanded_.back());
}

Result<Bytes> CapsuleSearch::CapsuleDecompressSection(Bytes body) {
  const uint32_t expandedSize = TRY(ReadAt<uint32_t>(body, 0));
  const auto compression = CompressionType{TRY(ReadAt<uint8_t>(body, kCompressionTypeOffset))};
  const Bytes data = body.subspan(kCompressionDataOffset);
  switch (compression) {
    case CompressionType::None: return data;
    case CompressionType::Standard:
      if (!standard_) return EFI_NOT_FOUND;
      TRY(Expect(expandedSize));
      return Keep(TRY(standard_->Decompress(data, kCapsuleExpansionLimit - expandedTotal_)));
    default:
      // Every other type is taken for LZMA, as the firmware builds of this platform write it.
      return Keep(TRY(LzmaAloneDecode(data, kCapsuleExpansionLimit - expandedTotal_)));
  }
}

Result<Bytes> CapsuleSearch::OpenGuidDefined(Bytes section, Bytes body) {
  const Guid guid = TRY(ReadAt<Guid>(body, 0));
  const uint16_t dataOffset = TRY(ReadAt<uint16_t>(body, kGuidDefinedDataOffsetOffset));
  const uint16_t attributes = TRY(ReadAt<uint16_t>(body, kGuidDefinedAttributesOffset));
  const size_t headerEnd = static_cast<size_t>(body.data() - section.data()) + kGuidDefinedHeaderSize;
  if (dataOffset < headerEnd || dataOffset > section.size()) return EFI_VOLUME_CORRUPTED;
  const Bytes data = section.subspan(dataOffset);

  if (guid == kLzmaSectionGuid) return Keep(TRY(LzmaAloneDecode(data, kCapsuleExpansionLimit - expandedTotal_)));
  if (guid == kCrc32SectionGuid) {
    const uint32_t expected = TRY(ReadAt<uint32_t>(body, kGuidDefinedHeaderSize));
    uint32_t crc = 0;
    TRY(gBoot->CalculateCrc32(data.data(), data.size(), &crc));
    if (crc != expected && (attributes & kGuidDefinedAuthStatusValid) != 0) {
      DebugPrint("Capsule: CRC-32 section fails its check (%x, not %x)", crc, expected);
      return EFI_SECURITY_VIOLATION;
    }
    if (crc != expected) return EFI_VOLUME_CORRUPTED;
    return data;
  }
  // Data that a GUID of its own must process first is not ours to open; data that needs no processing is plain.
  if ((attributes & kGuidDefinedProcessingRequired) != 0) {
    DebugPrint("Capsule: section of unknown GUID %g is passed over", guid);
    return EFI_NOT_FOUND;
  }
  return data;
}

Result<Bytes> CapsuleFindUpdateDriver(CapsuleSearch& search, Bytes capsule) {
  const Bytes section =
      TRY(search.CapsuleFindSection(CapsuleFirmwareImage(capsule), &kUpdateDriverFileGuid, SectionType::Pe32));
  return CapsuleSearch::SectionBody(section);
}
