// Packs an update capsule: the platform capsule header, then a firmware volume that holds the flash image as a raw
// file and, in a volume of its own compressed with LZMA, the update driver (signed beforehand) as a driver file.
#pragma once

#include <string_view>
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

// A firmware image of the board for its flash chip: the header with the version and date, the rest erased.
std::vector<uint8_t> FirmwareImage(std::string_view major, std::string_view minor, std::string_view date);

// LZMA-alone, with the expanded size in its header, as firmware volumes carry it.
std::vector<uint8_t> LzmaAlone(Bytes data);

}  // namespace capsule_pack
