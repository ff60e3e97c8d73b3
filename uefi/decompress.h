// The Decompress protocol: the firmware's decoder for the standard (EFI) compression of firmware-volume sections.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct DecompressProtocol {
  static constexpr Guid kGuid = "D8117CFE-94A6-11D4-9A3A-0090273FC14D"_guid;

  Status(EFIAPI* GetInfo)(DecompressProtocol* self, const void* source, uint32_t sourceSize, uint32_t* destinationSize,
                          uint32_t* scratchSize);
  Status(EFIAPI* Decompress)(DecompressProtocol* self, const void* source, uint32_t sourceSize, void* destination,
                             uint32_t destinationSize, void* scratch, uint32_t scratchSize);
};
static_assert(offsetof(DecompressProtocol, Decompress) == 8);
