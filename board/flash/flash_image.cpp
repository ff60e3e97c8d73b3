#include "board/flash/flash_image.h"

#include <cstring>
#include <string_view>

#include "protocols/flash_update.h"
#include "uefi/bytes.h"

namespace board::flash {
namespace {

// The capsule header: its GUID, header size, flags, the capsule's whole size, then the offset of its volume.
constexpr size_t kCapsuleSizeOffset = 24;
constexpr size_t kCapsuleVolumeOffsetField = 28;
constexpr size_t kCapsuleFixedSize = 32;
constexpr size_t kCapsuleSizeLimit = 64 * kMiB;
// The volume header: its length, signature and header length.
constexpr size_t kVolumeLengthOffset = 32;
constexpr size_t kVolumeSignatureOffset = 40;
constexpr size_t kVolumeHeaderLengthOffset = 48;
constexpr uint32_t kVolumeSignature = 0x4856'465F;  // "_FVH"
// The file header: name, type, size.
constexpr size_t kFileTypeOffset = 18;
constexpr size_t kFileSizeOffset = 20;
constexpr size_t kFileHeaderSize = 24;
constexpr uint8_t kFileTypeRaw = 0x01;

bool FieldIs(const char (&field)[16], std::string_view text) {
  const std::string_view stored(field, sizeof field);
  return stored.substr(0, stored.find('\0')) == text;
}

}  // namespace

Result<ImageHeader> CheckImageHeader(const ImageHeader& header, size_t size) {
  if (memcmp(header.signature, kImageSignature, sizeof kImageSignature) != 0 || header.imageSize != size)
    return EFI_VOLUME_CORRUPTED;
  if (!FieldIs(header.model, kBoardModel)) return EFI_INCOMPATIBLE_VERSION;
  return header;
}

Result<ImageHeader> ReadImageHeader(Bytes image) {
  return CheckImageHeader(TRY(ReadAt<ImageHeader>(image, 0)), image.size());
}

Result<Bytes> FlashImageInCapsule(const void* capsule) {
  if (!capsule) return EFI_INVALID_PARAMETER;
  // The capsule's size is in its header; nothing past the fixed part is read before it is known.
  const Bytes fixed(static_cast<const uint8_t*>(capsule), kCapsuleFixedSize);
  if (TRY(ReadAt<Guid>(fixed, 0)) != kFirmwareCapsuleGuid) return EFI_VOLUME_CORRUPTED;
  const uint32_t size = TRY(ReadAt<uint32_t>(fixed, kCapsuleSizeOffset));
  if (size < kCapsuleFixedSize || size > kCapsuleSizeLimit) return EFI_VOLUME_CORRUPTED;
  const Bytes whole(static_cast<const uint8_t*>(capsule), size);
  const Bytes volume = whole.subspan(std::min<size_t>(TRY(ReadAt<uint16_t>(whole, kCapsuleVolumeOffsetField)), size));

  if (TRY(ReadAt<uint32_t>(volume, kVolumeSignatureOffset)) != kVolumeSignature) return EFI_VOLUME_CORRUPTED;
  const uint64_t length = TRY(ReadAt<uint64_t>(volume, kVolumeLengthOffset));
  const uint16_t headerLength = TRY(ReadAt<uint16_t>(volume, kVolumeHeaderLengthOffset));
  if (length > volume.size() || headerLength > length) return EFI_VOLUME_CORRUPTED;
  // The packer puts the driver's volume first and the flash image after it; walk the few files to the raw one.
  size_t offset = AlignUp(size_t{headerLength}, 8);
  while (offset + kFileHeaderSize <= length) {
    const Bytes file = volume.subspan(offset);
    const Guid name = *ReadAt<Guid>(file, 0);
    const size_t fileSize = LoadLittleEndian(file.subspan(kFileSizeOffset, 3));
    if (fileSize < kFileHeaderSize || fileSize > length - offset) return EFI_VOLUME_CORRUPTED;
    if (name == kFlashImageFileGuid && file[kFileTypeOffset] == kFileTypeRaw)
      return file.subspan(kFileHeaderSize, fileSize - kFileHeaderSize);
    offset = AlignUp(offset + fileSize, 8);
  }
  return EFI_NOT_FOUND;
}

}  // namespace board::flash
