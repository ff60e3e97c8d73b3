// What the network checks on the machine share: the NIC they drive, the checksum of our own (apart from the archive's
// CRC-32) that shows that the content arrived byte for byte, addresses in dotted form, and the end of a run.
#pragma once

#include <string>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/runtime_services.h"
#include "uefi/system_table.h"

// The first NIC with the service `binding`, once every controller is connected; null when there is none.
inline Handle FirstNicWith(const Guid& binding) {
  for (const Handle handle : AllHandles()) (void)gBoot->ConnectController(handle, nullptr, nullptr, true);
  const std::vector<Handle> nics = HandlesWith(binding);
  return nics.empty() ? nullptr : nics.front();
}

// Logs `done` and powers the machine off, so that a run ends by itself.
inline Status PowerOffAfter(std::string_view done) {
  DebugPrint("%a", done);
  gRuntime->ResetSystem(ResetType::Shutdown, EFI_SUCCESS, 0, nullptr);
  return EFI_SUCCESS;
}

inline uint64_t Fnv1a(const void* data, uint64_t size) {
  constexpr uint64_t kFnvOffset = 0xCBF29CE484222325, kFnvPrime = 0x100000001B3;
  uint64_t hash = kFnvOffset;
  for (const uint8_t byte : Bytes(static_cast<const uint8_t*>(data), size)) hash = (hash ^ byte) * kFnvPrime;
  return hash;
}

inline std::string Dotted(const uint8_t* address) {
  return StrFormat("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
}
