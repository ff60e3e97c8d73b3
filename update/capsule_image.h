// Finding the update driver inside a firmware image: the capsule header, the firmware volumes of a raw image, their
// files and the sections inside them, through compression and GUID-defined sections. Every size and offset comes
// from the image and is checked against the bytes that are there; nesting and expansion are bounded, so that no
// image can make the search loop, run past its buffer or take more memory than `kCapsuleExpansionLimit`.
#pragma once

#include <vector>

#include "protocols/flash_update.h"
#include "uefi/firmware_volume.h"
#include "uefi/guid.h"
#include "uefi/pool.h"

// The platform's firmware capsule (kFirmwareCapsuleGuid): the u16 at `kCapsuleImageOffsetField` is where the
// firmware image starts.
inline constexpr size_t kCapsuleHeaderSize = 28;
inline constexpr size_t kCapsuleImageOffsetField = 28;

// The FFS file that holds the update driver as its PE32 section.
inline constexpr Guid kUpdateDriverFileGuid = "97AF1D95-203C-42DE-8D6B-D13EB7E5A55A"_guid;

// GUID-defined sections that the search opens itself; a section of any other GUID is opened only when it needs
// no processing.
inline constexpr Guid kLzmaSectionGuid = "EE4E5898-3914-4259-9D6E-DC7BD79403CF"_guid;
inline constexpr Guid kCrc32SectionGuid = "FC1BCDB0-7D31-49AA-936A-A4600D9DD083"_guid;

// The bytes that all expanded sections of one search may take together, and how deep volumes, files and sections
// may nest.
inline constexpr size_t kCapsuleExpansionLimit = 64 * kMiB;
inline constexpr int kCapsuleNestingLimit = 8;

struct CapsuleHeader {
  Guid capsuleGuid;
  uint32_t headerSize;
  uint32_t flags;
  uint32_t capsuleImageSize;
};
static_assert(sizeof(CapsuleHeader) == kCapsuleHeaderSize);

// The firmware image that the update driver is searched in: behind the header of a whole platform capsule, else
// the whole buffer as a raw image (a padded or cut capsule included).
Bytes CapsuleFirmwareImage(Bytes capsule);

// Expands the standard (EFI) compression, which the firmware's Decompress protocol knows.
class StandardDecompressor {
 public:
  virtual Result<PoolBuffer> Decompress(Bytes compressed, size_t limit) = 0;

 protected:
  ~StandardDecompressor() = default;
};

// The firmware's Decompress protocol, located when first needed.
StandardDecompressor& FirmwareDecompressor();

// One search through an image. What it finds points into the image or into sections that it expanded, which it
// keeps for as long as it lives.
class CapsuleSearch {
 public:
  // Without a decompressor, standard-compressed sections are not opened.
  explicit CapsuleSearch(StandardDecompressor* standard) : standard_(standard) {}

  // The FFS file of that name (header and data) in the volumes of the buffer, which are looked for at every 4 KiB.
  Result<Bytes> CapsuleFindFvFile(Bytes buffer, const Guid& name);
  // The first section of that type (header and body) in the file of that name, or, with no name, among the
  // sections that start at the buffer.
  Result<Bytes> CapsuleFindSection(Bytes buffer, const Guid* fileName, SectionType type);

  // A section's body: what follows its header of 4 bytes, or 8 with an extended size.
  static Result<Bytes> SectionBody(Bytes section);

 private:
  Result<Bytes> FindFileInVolume(Bytes volume, const Guid& name);
  Result<Bytes> FindSectionIn(Bytes area, SectionType type);
  Result<Bytes> CapsuleDecompressSection(Bytes body);
  Result<Bytes> OpenGuidDefined(Bytes section, Bytes body);
  Result<Bytes> Keep(PoolBuffer expanded);
  Status Expect(size_t bytes);

  StandardDecompressor* standard_;
  std::vector<PoolBuffer> expanded_;
  size_t expandedTotal_ = 0;
  int depth_ = 0;
};

// The update driver's PE32 image: the body of the driver file's PE32 section.
Result<Bytes> CapsuleFindUpdateDriver(CapsuleSearch& search, Bytes capsule);
