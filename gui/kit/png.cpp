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

// A decoded surface of Cairo's, released with the library guard around it.
class DecodedSurface {
 public:
  explicit DecodedSurface(Bytes data) {
    LibraryGuard guard;
    ByteReader reader(data);
    surface_ = cairo_image_surface_create_from_png_stream(ReadChunk, &reader);
    status_ = cairo_surface_status(surface_);
    if (status_ != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_flush(surface_);
    pixels_ = cairo_image_surface_get_data(surface_);
    stride_ = cairo_image_surface_get_stride(surface_);
    width_ = cairo_image_surface_get_width(surface_);
    height_ = cairo_image_surface_get_height(surface_);
    opaque_ = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
  }
  DecodedSurface(const DecodedSurface&) = delete;
  ~DecodedSurface() {
    LibraryGuard guard;
    cairo_surface_destroy(surface_);
  }

  Status status() const {
    if (status_ == CAIRO_STATUS_NO_MEMORY) return EFI_OUT_OF_RESOURCES;
    return status_ == CAIRO_STATUS_SUCCESS && pixels_ != nullptr && stride_ >= 0 ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }
  bool Is(PngSize size) const { return width_ == int64_t{size.width} && height_ == int64_t{size.height}; }

  // Cairo's image surfaces are premultiplied ARGB words, the bitmap's own format; only the row stride may differ.
  void CopyTo(Bitmap& bitmap) const {
    for (uint32_t y = 0; y < bitmap.Height(); ++y) {
      const auto* source = reinterpret_cast<const Pixel*>(pixels_ + size_t{y} * static_cast<size_t>(stride_));
      const std::span<Pixel> row = bitmap.Row(y);
      for (uint32_t x = 0; x < bitmap.Width(); ++x) row[x] = opaque_ ? source[x] | kPixelOpaque : source[x];
    }
  }

 private:
  cairo_surface_t* surface_ = nullptr;
  cairo_status_t status_ = CAIRO_STATUS_SUCCESS;
  const uint8_t* pixels_ = nullptr;
  int stride_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool opaque_ = false;
};

}  // namespace

bool PngSignatureMatches(Bytes data) {
  return data.size() >= kPngSignature.size() && BytesEqual(data.first(kPngSignature.size()), kPngSignature);
}

Result<Bitmap> PngImageDecoder::Decode(Bytes data) {
  if (!PngSignatureMatches(data)) return EFI_UNSUPPORTED;
  const PngSize size = TRY(ReadSize(data));
  // Decoded first, so that a forged header costs no more than the library's own attempt.
  const DecodedSurface surface(data);
  TRY(surface.status());
  if (!surface.Is(size)) return EFI_UNSUPPORTED;
  Bitmap bitmap = TRY(Bitmap::Allocate(size.width, size.height));
  surface.CopyTo(bitmap);
  return bitmap;
}
