#include "engine/logo/post_screen_link.h"

#include "forms/screen/blt_image.h"
#include "uefi/bytes.h"

namespace {

constexpr size_t kBmpFileSizeOffset = 2;

}  // namespace

void PostScreenLink::BootFlowImageDraw(size_t x, size_t y, const uint8_t* bmp) {
  if (!bmp) return;
  const Bytes header(bmp, kBmpHeaderSize);
  if (header[0] != 'B' || header[1] != 'M') return;
  const uint32_t size = ReadAt<uint32_t>(header, kBmpFileSizeOffset).ValueOr(0);
  if (size < kBmpHeaderSize) return;
  screen_.BootFlowImageDraw(static_cast<int64_t>(x), static_cast<int64_t>(y), Bytes(bmp, size));
}
