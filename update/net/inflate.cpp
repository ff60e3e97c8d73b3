#include "update/net/inflate.h"

#include <zlib.h>

#include "runtime/library_guard.h"

namespace {
// A negative window size asks for raw DEFLATE, without the zlib header and trailer; 15 is the largest window.
constexpr int kRawDeflateWindowBits = -15;
}  // namespace

Result<size_t> InflateRaw(Bytes input, MutableBytes output) {
  // zlib counts in 32-bit units; an archive member's sizes are 32-bit too.
  if (input.size() > UINT32_MAX || output.size() > UINT32_MAX) return EFI_CRC_ERROR;
  return WithLibraries([&]() -> Result<size_t> {
    z_stream stream{};
    if (inflateInit2(&stream, kRawDeflateWindowBits) != Z_OK) return EFI_OUT_OF_RESOURCES;
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = inflate(&stream, Z_FINISH);
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return EFI_CRC_ERROR;
    return produced;
  });
}
