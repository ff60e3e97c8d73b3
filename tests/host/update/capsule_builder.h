// Firmware images for the capsule tests, put together from the volume packer's parts: volumes, a volume nested in a
// file, LZMA, CRC-32 and plain GUID-defined sections, compression sections and the platform capsule header.
#pragma once

#include <string>

#include "tools/capsule/capsule_pack.h"
#include "tools/fvpack/files.h"
#include "tools/fvpack/volume.h"
#include "uefi/bytes.h"
#include "update/capsule_image.h"
#include "update/capsule_lzma.h"

namespace capsule_test {

inline std::vector<uint8_t> ReadFixture(const std::string& path) {
  return fvpack::ReadWholeFile(path).value_or(std::vector<uint8_t>{});
}

inline constexpr size_t kLzmaSizeOffset = kLzmaAloneSizeOffset;

inline std::vector<uint8_t> Lzma(Bytes data) { return capsule_pack::LzmaAlone(data); }

inline fvpack::Section Pe32(std::vector<uint8_t> image) { return fvpack::Pe32Section(std::move(image)); }

inline std::vector<uint8_t> Packed(const fvpack::Section& section) { return *fvpack::PackSection(section); }

// A GUID-defined section around `data`, with its data right after the GUID-defined header (and `extra` bytes).
inline fvpack::Section GuidDefined(const Guid& guid, uint16_t attributes, Bytes data, Bytes extra = {}) {
  constexpr size_t kHeaderEnd = 4 + 20;
  ByteWriter out;
  out.Write(guid).U16(static_cast<uint16_t>(kHeaderEnd + extra.size())).U16(attributes).Bytes(extra).Bytes(data);
  return {SectionType::GuidDefined, {}, out.Take()};
}

inline fvpack::Section LzmaSection(Bytes sections) { return GuidDefined(kLzmaSectionGuid, 0x0001, Lzma(sections)); }

// A compression section whose type byte is `type` (0 none, 1 standard, anything else LZMA).
inline fvpack::Section Compressed(uint8_t type, Bytes sections, Bytes data) {
  ByteWriter out;
  out.U32(static_cast<uint32_t>(sections.size())).U8(type).Bytes(data);
  return {SectionType::Compression, {}, out.Take()};
}

inline fvpack::File DriverFile(std::vector<fvpack::Section> sections, const Guid& name = kUpdateDriverFileGuid) {
  return {name, FfsFileType::Driver, std::move(sections), {}};
}

inline std::vector<uint8_t> Volume(std::vector<fvpack::File> files) { return *fvpack::PackVolume(files); }

// A file that holds a whole volume, in a firmware-volume-image section, maybe inside a wrapping section.
inline fvpack::File VolumeFile(const Guid& name, Bytes volume, bool lzma) {
  fvpack::Section image{SectionType::FirmwareVolumeImage, {}, {volume.begin(), volume.end()}};
  if (lzma) image = LzmaSection(Packed(image));
  return {name, FfsFileType::FirmwareVolumeImage, {std::move(image)}, {}};
}

// The platform capsule: its header, the image offset, then the image.
inline std::vector<uint8_t> Capsule(Bytes image, uint32_t declaredSize = 0, uint16_t imageOffset = 32) {
  ByteWriter out;
  out.Write(kFirmwareCapsuleGuid).U32(imageOffset).U32(0);
  out.U32(declaredSize ? declaredSize : static_cast<uint32_t>(imageOffset + image.size()));
  out.U16(imageOffset).Fill(imageOffset - out.Position());
  out.Bytes(image);
  return out.Take();
}

}  // namespace capsule_test
