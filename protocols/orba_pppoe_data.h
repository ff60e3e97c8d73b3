// The PPPoE session record that the network client publishes for the board's PPPoE shim, which wraps the IP stack's
// frames in session frames and unwraps the concentrator's: who the two ends are and what each frame's header holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "uefi/guid.h"

struct OrbaPppoeData {
  static constexpr Guid kGuid = "A9ED37BF-4A20-469B-86C2-B90FB6F3F7F4"_guid;
  static constexpr uint16_t kSessionEthertype = 0x8864;
  static constexpr uint8_t kVersionType = 0x11;
  static constexpr uint8_t kSessionCode = 0x00;
  static constexpr uint16_t kPppIp = 0x0021;

  uint8_t valid;  // 1 while the session is up
  uint8_t clientAddress[6];
  uint8_t serverAddress[6];
  uint8_t unused;
  uint8_t ethertype[2];  // little-endian
  uint8_t versionType;
  uint8_t code;
  uint8_t sessionId[2];    // as the frames carry it: big-endian
  uint8_t pppProtocol[2];  // little-endian
};
static_assert(sizeof(OrbaPppoeData) == 22);
static_assert(offsetof(OrbaPppoeData, clientAddress) == 1 && offsetof(OrbaPppoeData, serverAddress) == 7);
static_assert(offsetof(OrbaPppoeData, ethertype) == 14 && offsetof(OrbaPppoeData, versionType) == 16);
static_assert(offsetof(OrbaPppoeData, code) == 17 && offsetof(OrbaPppoeData, sessionId) == 18);
static_assert(offsetof(OrbaPppoeData, pppProtocol) == 20);
