#include "update/capsule_lzma.h"

#include <lzma.h>

#include "runtime/library_guard.h"
#include "uefi/bytes.h"

namespace {
// The decoder's own memory: enough for the dictionary of any volume that a firmware build makes.
constexpr uint64_t kDecoderMemoryLimit = 64 * kMiB;
}  // namespace

Result<PoolBuffer> LzmaAloneDecode(Bytes stream, size_t limit) {
  if (stream.size() <= kLzmaAloneHeaderSize) return EFI_VOLUME_CORRUPTED;
  const uint64_t declared = TRY(ReadAt<uint64_t>(stream, kLzmaAloneSizeOffset));
  if (declared > limit) return EFI_BAD_BUFFER_SIZE;
  auto expanded = TRY(PoolBuffer::Allocate(static_cast<size_t>(declared)));
  const Status status = WithLibraries([&]() -> Status {
    lzma_stream decoder = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&decoder, kDecoderMemoryLimit) != LZMA_OK) return EFI_OUT_OF_RESOURCES;
    decoder.next_in = stream.data();
    decoder.avail_in = stream.size();
    decoder.next_out = expanded.data();
    decoder.avail_out = expanded.size();
    const lzma_ret result = lzma_code(&decoder, LZMA_FINISH);
    const uint64_t produced = decoder.total_out;
    lzma_end(&decoder);
    if (result == LZMA_MEM_ERROR || result == LZMA_MEMLIMIT_ERROR) return EFI_OUT_OF_RESOURCES;
    // A stream with the size in its header may end without an end marker once that size is reached.
    if ((result != LZMA_STREAM_END && result != LZMA_OK) || produced != declared) return EFI_VOLUME_CORRUPTED;
    return EFI_SUCCESS;
  });
  TRY(status);
  return expanded;
}
