// The cabled network's interface record: the NICs that can lease an address, and the DHCP4 start that fills the
// caller's address configuration.
#pragma once

#include "protocols/net_client.h"

// The one record in the driver's data; the update flow writes its image handle when it installs it.
NetCableProtocol& NetCableRecord();
