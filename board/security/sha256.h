// SHA-256 (FIPS 180-4) over a message held in memory: for the board's hash service, and for the lockable disk, which
// keeps digests of its passwords rather than the passwords.
#pragma once

#include <initializer_list>

#include "protocols/platform_security.h"
#include "uefi/bytes.h"

// The digest of the parts, one after the other.
Sha256Digest Sha256(std::initializer_list<Bytes> parts);
inline Sha256Digest Sha256(Bytes message) { return Sha256({message}); }
