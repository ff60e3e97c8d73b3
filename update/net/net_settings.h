// The network client's build settings: the names it asks for and the server it falls back on. The defaults are
// reserved names and documentation addresses, so that a build that forgets to set them reaches nobody.
#pragma once

#include <string_view>

#include "update/net/net_types.h"

namespace net_settings {

// The update server's host name: what `DNS_GetIdxIPbyName` asks for, and the Host of the update flow's requests.
inline constexpr std::string_view kUpdateHostName = "update.kestrelon.example";

// The DNS server that the update flow tries when the one it was given does not answer.
inline constexpr Ipv4Address kFallbackDnsServer = {192, 0, 2, 53};

}  // namespace net_settings
