// SHA-256 (FIPS 180-4) over a message held in memory, for the board's hash service.
#pragma once

#include "protocols/platform_security.h"
#include "uefi/bytes.h"

Sha256Digest Sha256(Bytes message);
