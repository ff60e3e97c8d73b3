// Packs an update capsule: the platform capsule header, then a firmware volume that holds the flash image as a raw
// file and, in a volume of its own compressed with LZMA, the update driver (signed beforehand) as a driver file.
#pragma once

#include <vector>

#include "uefi/status.h"

namespace capsule_pack {

struct Contents {
  std::vector<uint8_t> driver;      // the signed PE image of the update driver
  std::vector<uint8_t> flashImage;  // what the driver writes into the flash part; may be empty
  bool compressDriver = true;       // the driver's volume in an LZMA section, else stored as it stands
};

// EFI_BAD_BUFFER_SIZE when the whole does not fit the capsule's 32-bit size or a file its 24-bit one.
Result<std::vector<uint8_t>> Pack(const Contents& contents);

// LZMA-alone, with the expanded size in its header, as firmware volumes carry it.
std::vector<uint8_t> LzmaAlone(Bytes data);

}  // namespace capsule_pack
