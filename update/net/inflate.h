// Raw DEFLATE (RFC 1951) through the C library's inflater, inside the library guard.
#pragma once

#include "uefi/status.h"

// The number of bytes written to `output`; EFI_CRC_ERROR when the stream is malformed, does not end within `input`
// or does not fit `output`.
Result<size_t> InflateRaw(Bytes input, MutableBytes output);
