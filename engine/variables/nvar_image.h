// Writes NVRAM store images in the form that `NvarStore` reads: the default stores "StdDefaults" and "MfgDefaults"
// that a board or a build hands to the setup program. Each variable becomes one valid record; names that are plain
// ASCII are stored as ASCII, and vendors go into the image's GUID table while it has room.
#pragma once

#include <vector>

#include "uefi/bytes.h"
#include "uefi/guid.h"

struct NvarImageVariable {
  StringView name;
  Guid vendor;
  Bytes value;
};

// EFI_INVALID_PARAMETER for an empty name, a name holding a terminator, or a name and vendor given twice;
// EFI_BAD_BUFFER_SIZE for a variable too large for one record.
Result<std::vector<uint8_t>> NvarImageWrite(std::span<const NvarImageVariable> variables);
