#include "gui/kit/png.h"

#include <cairo.h>

#include "runtime/library_guard.h"
#include "uefi/bytes.h"

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The first chunk must be the header: its length, "IHDR", then width and height as big-endian words.
constexpr uint32_t kHeaderChunkLength = 13;
constexpr std::array<uint8_t, 4> kHeaderChunkType = {'I', 'H', 'D', 'R'};

struct PngSize {
  uint32_t width;
  uint32_t height;
};

Result<PngSize> ReadSize(Bytes data) {
  ByteReader in(data);
  TRY(in.Skip(kPngSignature.size()));
  if (TRY(in.U32Be()) != kHeaderChunkLength) return EFI_UNSUPPORTED;
  if (!BytesEqual(TRY(in.Bytes(kHeaderChunkType.size())), kHeaderChunkType)) return EFI_UNSUPPORTED;
  PngSize size{TRY(in.U32Be()), TRY(in.U32Be())};
  if (size.width == 0 || size.height == 0 || size.width > Bitmap::kMaximumSide || size.height > Bitmap::kMaximumSide) {
    return EFI_UNSUPPORTED;
  }
  return size;
}

cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length) {
  auto& reader = *static_cast<ByteReader*>(closure);
  const Result<Bytes> bytes = reader.Bytes(length);
  if (!bytes) return CAIRO_STATUS_READ_ERROR;
  BytesCopy({data, length}, *bytes);
  return CAIRO_STATUS_SUCCESS;
}

// Cairo's image surfaces are premultiplied ARGB words, the bitmap's own format; only the row stride may differ.
Status CopySurface(cairo_surface_t* surface, Bitmap& bitmap) {
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (data == nullptr || stride < 0) return EFI_UNSUPPORTED;
  const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
  for (uint32_t y = 0; y < bitmap.Height(); ++y) {
    const auto* source = reinterpret_cast<const Pixel*>(data + size_t{y} * static_cast<size_t>(stride));
    const std::span<Pixel> row = bitmap.Row(y);
    for (uint32_t x = 0; x < bitmap.Width(); ++x) row[x] = opaque ? source[x] | kPixelOpaque : source[x];
  }
  return EFI_SUCCESS;
}

}  // namespace

bool PngSignatureMatches(Bytes data) {
  return data.size() >= kPngSignature.size() && BytesEqual(data.first(kPngSignature.size()), kPngSignature);
}

Result<Bitmap> PngImageDecoder::Decode(Bytes data) {
  if (!PngSignatureMatches(data)) return EFI_UNSUPPORTED;
  const PngSize size = TRY(ReadSize(data));
  Bitmap bitmap = TRY(Bitmap::Allocate(size.width, size.height));
  LibraryGuard guard;
  ByteReader reader(data);
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadChunk, &reader);
  Status status = EFI_UNSUPPORTED;
  const cairo_status_t decoded = cairo_surface_status(surface);
  if (decoded == CAIRO_STATUS_NO_MEMORY) {
    status = EFI_OUT_OF_RESOURCES;
  } else if (decoded == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(surface) == int(size.width) &&
             cairo_image_surface_get_height(surface) == int(size.height)) {
    status = CopySurface(surface, bitmap);
  }
  cairo_surface_destroy(surface);
  if (Failed(status)) return status;
  return bitmap;
}
