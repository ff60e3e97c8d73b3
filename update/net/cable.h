// The cabled network's address configuration: a DHCP4 lease on one NIC, or an address that the user set, as the
// address, mask and routes that the DNS and HTTP links are configured with.
#pragma once

#include <vector>

#include "uefi/status.h"
#include "update/net/links.h"

struct IpConfiguration {
  Ipv4Address station;
  Ipv4Address subnetMask;
  // One default route through the router, when there is one.
  std::vector<Ipv4Route> routes;
};

// How long `CableStart` waits for a lease: this many changes of the real-time clock's seconds.
inline constexpr unsigned kDhcpLeaseSeconds = 10;

// Leases an address on `nic` with a DHCP4 child opened by `agent`, or takes the lease that the NIC already holds.
// EFI_INVALID_PARAMETER for a null handle, EFI_TIMEOUT when no lease came in time, EFI_NO_MAPPING when the exchange
// ended without one, else the first failing step's status. The child goes again in every case; the lease stays
// in the result for the links' static configuration.
Result<IpConfiguration> CableStart(Handle nic, Handle agent);

// A fixed address: the station, its mask and, unless it is 0.0.0.0, the default gateway.
IpConfiguration FixedIpConfiguration(Ipv4Address station, Ipv4Address subnetMask, Ipv4Address gateway);
