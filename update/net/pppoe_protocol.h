// The PPPoE dial-up's interface record: the NICs it can dial on, and the client's init, discovery, session and stop
// behind the members that the update flow calls; and the account record that the flow fills for it.
#pragma once

#include "protocols/net_client.h"

// Room for the account's name or password: 40 characters and the terminator.
inline constexpr size_t kPppoeLoginFieldSize = 41;

// The account record of one connection attempt, allocated zeroed by the update flow, which writes the login name
// and password; a session that comes up writes the addresses that IPCP settled. The discovery's own fields are the
// client's and are not kept here.
struct NetPppoeConfigData {
  uint8_t loginNameLength;
  uint8_t loginPasswordLength;
  char loginName[kPppoeLoginFieldSize];
  char loginPassword[kPppoeLoginFieldSize];
  NetIpv4 peerAddress;
  NetIpv4 primaryDns;
  NetIpv4 secondaryDns;
};

// The one record in the driver's data; the update flow writes its image handle and handle when it installs it.
NetPppoeProtocol& NetPppoeRecord();

// Ends the client behind a service that `PPPOEInit` made. The update flow never needs it, since it ends with a reset;
// a caller that goes on running does.
void NetPppoeServiceEnd(NetPppoeService* service);
