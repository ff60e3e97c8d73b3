// The board's firmware image as it lies in the flash chip and in a capsule's flash-image file: a header that names
// the board model, the version and the build date, then the firmware. The update driver reads the running
// firmware's record from the chip and the new one from the capsule, and writes only an image made for this board.
#pragma once

#include "uefi/status.h"

namespace board::flash {

inline constexpr char kImageSignature[8] = {'K', 'S', 'T', 'R', 'F', 'L', 'S', 'H'};
inline constexpr char kBoardModel[] = "Kestrelon";
// The chip: its size is the size of every image written into it.
inline constexpr size_t kChipSize = 1 * kMiB;

struct ImageHeader {
  char signature[8];
  char model[16];        // ASCII, zero-padded
  char versionMajor[4];  // ASCII, zero-padded
  char versionMinor[4];
  char date[12];       // "MM/DD/YYYY", zero-padded
  uint32_t imageSize;  // the whole image, header included
};
static_assert(sizeof(ImageHeader) == 48);

// The header when it begins one of this board's images of `size` bytes; EFI_INCOMPATIBLE_VERSION for another
// board's, EFI_VOLUME_CORRUPTED for anything else.
Result<ImageHeader> CheckImageHeader(const ImageHeader& header, size_t size);
Result<ImageHeader> ReadImageHeader(Bytes image);

// Where a capsule of this board keeps its flash image: the raw file right after its volume's header. The capsule
// is bounded by its own declared size, the file by the capsule.
Result<Bytes> FlashImageInCapsule(const void* capsule);

}  // namespace board::flash
