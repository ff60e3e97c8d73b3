#include "update/net/links.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"

void LogRouteTable(std::string_view title, size_t size) {
  DebugPrint("%a", title);
  DebugPrint("RouteTableSize=%x", size);
}

void LogRoute(size_t index, const Ipv4Route& route) {
  DebugPrint("SubnetAddress[%x]=%x", index, LoadLittleEndian(route.subnet));
  DebugPrint("SubnetMask[%x]=%x", index, LoadLittleEndian(route.mask));
  DebugPrint("GatewayAddress[%x]=%x", index, LoadLittleEndian(route.gateway));
}
