// The addresses that the network client's packets carry, as the bytes that stand in them.
#pragma once

#include <array>
#include <cstdint>

// In network byte order, as it appears on the wire.
using Ipv4Address = std::array<uint8_t, 4>;
using MacAddress = std::array<uint8_t, 6>;

inline constexpr MacAddress kBroadcastMac = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
