// What the network checks on the machine log about what arrived: a checksum of our own, apart from the archive's
// CRC-32, to show that the content arrived byte for byte, and addresses in dotted form.
#pragma once

#include <string>

#include "uefi/bytes.h"
#include "uefi/format.h"

inline uint64_t Fnv1a(const void* data, uint64_t size) {
  constexpr uint64_t kFnvOffset = 0xCBF29CE484222325, kFnvPrime = 0x100000001B3;
  uint64_t hash = kFnvOffset;
  for (const uint8_t byte : Bytes(static_cast<const uint8_t*>(data), size)) hash = (hash ^ byte) * kFnvPrime;
  return hash;
}

inline std::string Dotted(const uint8_t* address) {
  return StrFormat("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
}
