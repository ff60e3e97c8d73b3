// Packs firmware files into an FFS2 firmware volume: the volume header with its block map, each file with its header
// and data checksums and 8-byte alignment, and the sections inside the files. The erase polarity is 1, so gaps and
// free space hold 0xFF and a file's state bits are stored inverted. Every volume ends with an empty volume top file,
// after a pad file that fills the space up to it, as the checkers of firmware images expect of a volume.
#pragma once

#include <vector>

#include "uefi/firmware_volume.h"

namespace fvpack {

inline constexpr Guid kFfs2FileSystemGuid = "8C8CE578-8A3D-4F1C-9935-896185C32DD3"_guid;
inline constexpr uint32_t kVolumeSignature = 0x4856'465F;  // "_FVH"
inline constexpr uint8_t kVolumeRevision = 2;

// Readable, memory-mapped, erased bits read as 1, and the volume asks for 8-byte alignment in memory.
inline constexpr uint32_t kVolumeReadEnabledCapability = 0x0000'0002;
inline constexpr uint32_t kVolumeReadStatus = 0x0000'0004;
inline constexpr uint32_t kVolumeMemoryMapped = 0x0000'0400;
inline constexpr uint32_t kVolumeErasePolarity = 0x0000'0800;
inline constexpr uint32_t kVolumeAlignmentShift = 16;
inline constexpr uint32_t kVolumeAlignmentLog2 = 3;
inline constexpr uint32_t kVolumeAttributes = kVolumeReadEnabledCapability | kVolumeReadStatus | kVolumeMemoryMapped |
                                              kVolumeErasePolarity | kVolumeAlignmentLog2 << kVolumeAlignmentShift;

// The fixed part of the volume header, then one block-map entry and the entry of zeros that ends the map.
inline constexpr size_t kVolumeFixedHeaderSize = 56;
inline constexpr size_t kBlockMapEntrySize = 8;
inline constexpr size_t kVolumeHeaderSize = kVolumeFixedHeaderSize + 2 * kBlockMapEntrySize;
inline constexpr size_t kBlockSize = 4 * kKiB;

inline constexpr size_t kFileHeaderSize = 24;
inline constexpr size_t kFileAlignment = 8;
// The largest file that the 24-bit size field holds; larger ones need the extended header, which is not written.
inline constexpr size_t kMaxFileSize = 0xFF'FFFF;
inline constexpr uint8_t kFileAttributeChecksum = 0x40;
// Header under construction, header valid and data valid: the state of a finished file, before the inversion.
inline constexpr uint8_t kFileStateValid = 0x07;

inline constexpr Guid kVolumeTopFileGuid = "1BA0062E-C779-4582-8566-336AE8F78F09"_guid;
inline constexpr Guid kPadFileName = "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"_guid;

inline constexpr size_t kSectionHeaderSize = 4;
inline constexpr size_t kSectionAlignment = 4;
inline constexpr uint8_t kDependencyTrue = 0x06;
inline constexpr uint8_t kDependencyEnd = 0x08;

struct Section {
  SectionType type;
  // Of a freeform-subtype-GUID section only; it is written in front of the data.
  Guid subtype{};
  std::vector<uint8_t> data;
};

Section Pe32Section(std::vector<uint8_t> image);
// A dependency expression that is always met.
Section DependencyTrueSection();
// The name as UTF-16 with its terminator.
Section UserInterfaceSection(std::string_view name);
Section FreeformSection(const Guid& subtype, std::vector<uint8_t> data);
Section RawSection(std::vector<uint8_t> data);

struct File {
  Guid name;
  FfsFileType type;
  // The content of every type of file but a raw one.
  std::vector<Section> sections;
  // The whole content of a raw file.
  std::vector<uint8_t> data;
};

// A section with its header, unpadded.
Result<std::vector<uint8_t>> PackSection(const Section& section);
// A file with its header, unpadded. EFI_BAD_BUFFER_SIZE when it is too large for its size field.
Result<std::vector<uint8_t>> PackFile(const File& file);
// The volume, a whole number of blocks. EFI_INVALID_PARAMETER when two files share a name or a file takes a name
// that the volume's own files use.
Result<std::vector<uint8_t>> PackVolume(std::span<const File> files);

// The sums that the checksums make zero.
uint8_t Sum8(Bytes bytes);
uint16_t Sum16(Bytes bytes);

}  // namespace fvpack
