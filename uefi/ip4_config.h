// The older IPv4 configuration protocol of a NIC: started once, it signals its done event when the interface has an
// address, and then reports the address, the mask and the routes.
#pragma once

#include <cstddef>

#include "uefi/guid.h"
#include "uefi/ip4_config2.h"

struct Ip4IpConfigData {
  Ipv4Bytes stationAddress;
  Ipv4Bytes subnetMask;
  uint32_t routeTableSize;
  Ip4RouteEntry* routeTable;
};
static_assert(offsetof(Ip4IpConfigData, routeTableSize) == 8 && offsetof(Ip4IpConfigData, routeTable) == 16 &&
              sizeof(Ip4IpConfigData) == 24);

struct Ip4ConfigProtocol {
  static constexpr Guid kGuid = "3B95AA31-3793-434B-8667-C8070892E05E"_guid;

  Status(EFIAPI* Start)(Ip4ConfigProtocol* self, EventHandle done, EventHandle reconfigured);
  Status(EFIAPI* Stop)(Ip4ConfigProtocol* self);
  Status(EFIAPI* GetData)(Ip4ConfigProtocol* self, size_t* size, Ip4IpConfigData* data);
};
