// The IPv4 stack's own configuration protocol on each NIC: the policy and the addresses of the interface, and an event
// for each kind of data that is signalled when that data changes.
#pragma once

#include <cstddef>

#include "uefi/guid.h"
#include "uefi/status.h"
#include "uefi/udp4.h"

enum class Ip4Config2DataType : uint32_t {
  InterfaceInfo = 0,
};

struct Ip4RouteEntry {
  Ipv4Bytes subnetAddress;
  Ipv4Bytes subnetMask;
  Ipv4Bytes gatewayAddress;
};
static_assert(sizeof(Ip4RouteEntry) == 12);

// The interface's record; the stack places the route table after it in the caller's buffer.
struct Ip4Config2InterfaceInfo {
  static constexpr size_t kNameLength = 32;
  static constexpr size_t kHardwareAddressSize = 32;
  char16_t name[kNameLength];
  uint8_t interfaceType;
  uint32_t hardwareAddressSize;
  uint8_t hardwareAddress[kHardwareAddressSize];
  Ipv4Bytes stationAddress;
  Ipv4Bytes subnetMask;
  uint32_t routeTableSize;
  Ip4RouteEntry* routeTable;
};
static_assert(offsetof(Ip4Config2InterfaceInfo, interfaceType) == 64 &&
              offsetof(Ip4Config2InterfaceInfo, hardwareAddress) == 72 &&
              offsetof(Ip4Config2InterfaceInfo, stationAddress) == 104 &&
              offsetof(Ip4Config2InterfaceInfo, routeTableSize) == 112 &&
              offsetof(Ip4Config2InterfaceInfo, routeTable) == 120 && sizeof(Ip4Config2InterfaceInfo) == 128);

struct Ip4Config2Protocol {
  static constexpr Guid kGuid = "5B446ED1-E30B-4FAA-871A-3654ECA36080"_guid;

  Status(EFIAPI* SetData)(Ip4Config2Protocol* self, Ip4Config2DataType type, size_t size, void* data);
  Status(EFIAPI* GetData)(Ip4Config2Protocol* self, Ip4Config2DataType type, size_t* size, void* data);
  Status(EFIAPI* RegisterDataNotify)(Ip4Config2Protocol* self, Ip4Config2DataType type, EventHandle event);
  Status(EFIAPI* UnregisterDataNotify)(Ip4Config2Protocol* self, Ip4Config2DataType type, EventHandle event);
};
