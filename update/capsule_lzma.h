// LZMA sections of firmware images, in the LZMA-alone format: five property bytes, the 64-bit size of the expanded
// data, then the stream.
#pragma once

#include "uefi/pool.h"

inline constexpr size_t kLzmaAloneHeaderSize = 13;
inline constexpr size_t kLzmaAloneSizeOffset = 5;

// The expanded data, which must be exactly the size that the header declares. A declared size above `limit`, or
// one left unknown, is refused with EFI_BAD_BUFFER_SIZE before anything is allocated; a stream that is damaged,
// ends early or gives a different size is EFI_VOLUME_CORRUPTED.
Result<PoolBuffer> LzmaAloneDecode(Bytes stream, size_t limit);
