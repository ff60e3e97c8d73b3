// Publishing the PPPoE session for other drivers: the record is installed once a boot, on our image handle, and
// later sessions rewrite it in place; its valid byte says whether a session is up.
#pragma once

#include "protocols/orba_pppoe_data.h"
#include "uefi/base.h"
#include "uefi/status.h"
#include "update/net/net_types.h"

// Installs the record when no driver has, and fills it for the session.
Status PppoePublishSessionData(Handle image, const MacAddress& client, const MacAddress& server, uint16_t sessionId);
// Clears the valid byte of a published record; nothing when none is.
void PppoeWithdrawSessionData();
