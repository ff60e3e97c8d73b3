#include "update/net/cable_protocol.h"

#include <algorithm>

#include "uefi/debug.h"
#include "uefi/dhcp4.h"
#include "uefi/pool.h"
#include "uefi/system_table.h"
#include "update/net/cable.h"

namespace {

Status EFIAPI CableDeviceHandle(NetCableProtocol*, size_t* handleCount, Handle** handles) {
  const Status status = gBoot->LocateHandleBuffer(LocateSearchType::ByProtocol, &Dhcp4Protocol::kServiceBindingGuid,
                                                  nullptr, handleCount, handles);
  if (Failed(status)) DebugPrint("Locate Handle Buffer support Ip4 Config2 = %r", status);
  return status;
}

Status EFIAPI CableStartMember(NetCableProtocol* self, Handle nic, NetIpConfig* config) {
  if (self == nullptr || config == nullptr) {
    DebugWrite("Cable_Init invalid parameters!\n");
    return EFI_INVALID_PARAMETER;
  }
  const IpConfiguration lease = TRY(CableStart(nic, self->imageHandle));
  // The route table is the caller's from here on, like the rest of its configuration.
  auto table = TRY(PoolBuffer::Allocate(lease.routes.size() * sizeof(NetRoute)));
  auto* routes = reinterpret_cast<NetRoute*>(table.data());
  for (size_t index = 0; index < lease.routes.size(); ++index) {
    std::copy_n(lease.routes[index].subnet.begin(), sizeof(NetIpv4), routes[index].subnetAddress);
    std::copy_n(lease.routes[index].mask.begin(), sizeof(NetIpv4), routes[index].subnetMask);
    std::copy_n(lease.routes[index].gateway.begin(), sizeof(NetIpv4), routes[index].gatewayAddress);
  }
  std::copy_n(lease.station.begin(), sizeof(NetIpv4), config->stationAddress);
  std::copy_n(lease.subnetMask.begin(), sizeof(NetIpv4), config->subnetMask);
  config->routeTableSize = static_cast<uint32_t>(lease.routes.size());
  config->routeTable = reinterpret_cast<NetRoute*>(table.Release());
  return EFI_SUCCESS;
}

// Nothing of a lease is kept that would need undoing.
Status EFIAPI CableStop(NetCableProtocol*) { return EFI_SUCCESS; }

}  // namespace

NetCableProtocol& NetCableRecord() {
  static NetCableProtocol record = {
      .imageHandle = nullptr, .DeviceHandle = CableDeviceHandle, .Start = CableStartMember, .Stop = CableStop};
  return record;
}
