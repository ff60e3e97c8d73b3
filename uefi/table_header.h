// The header that the system table and both service tables begin with.
#pragma once

#include "uefi/base.h"

struct TableHeader {
  uint64_t signature;
  uint32_t revision;
  uint32_t headerSize;
  uint32_t crc32;
  uint32_t reserved;
};
