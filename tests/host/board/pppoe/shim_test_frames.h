// The frames that the shim's tests build: the two ends of the session and IPv4 datagrams of a given size.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "uefi/bytes.h"

namespace shim_test {

using Data = std::vector<uint8_t>;

inline constexpr uint8_t kClient[] = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
inline constexpr uint8_t kServer[] = {0x52, 0x54, 0x00, 0xAC, 0x00, 0x01};
inline constexpr uint8_t kGatewayMac[] = {0x02, 0, 0, 0, 0, 0x99};

inline Data Join(std::initializer_list<Bytes> parts) {
  Data joined;
  for (const Bytes part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A 20-byte IPv4 header and `body` bytes, with its total length filled in.
inline Data Datagram(size_t body) {
  Data datagram(20 + body, 0xD0);
  datagram[0] = 0x45;
  datagram[2] = static_cast<uint8_t>(datagram.size() >> 8);
  datagram[3] = static_cast<uint8_t>(datagram.size());
  return datagram;
}

}  // namespace shim_test
