#include "gui/images/image_manager.h"

#include "engine/logo/post_screen.h"
#include "gui/images/bmp.h"
#include "gui/images/jpeg.h"
#include "gui/kit/png.h"
#include "protocols/image_source.h"
#include "uefi/bytes.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"

namespace {

constexpr std::array<uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};

Result<Bitmap> DecodeData(Bytes data) { return ImageSelectDecoder(data)->Decode(data); }

}  // namespace

std::unique_ptr<ImageDecoder> ImageSelectDecoder(Bytes data) {
  if (data.size() >= kJpegSignature.size() && BytesEqual(data.first(kJpegSignature.size()), kJpegSignature)) {
    return std::make_unique<JpegDecoder>();
  }
  if (PngSignatureMatches(data)) return std::make_unique<PngImageDecoder>();
  return std::make_unique<BmpImageDecoder>();
}

ImageManager::ImageManager(FileLayer& files) : files_(files) {
  if (Result<Bitmap> fallback = ImageDecodeFile(kFallbackImageName)) {
    fallback_ = std::make_shared<const Bitmap>(*std::move(fallback));
  }
}

SharedBitmap ImageManager::Keep(ImageCache& cache, Bytes key, Result<Bitmap> decoded) {
  // Failures are not kept: a later lookup tries again.
  if (!decoded) return fallback_;
  auto bitmap = std::make_shared<const Bitmap>(*std::move(decoded));
  (void)cache.Put(key, bitmap);
  return bitmap;
}

SharedBitmap ImageManager::ImageGetByName(std::string_view name) {
  const Bytes key(reinterpret_cast<const uint8_t*>(name.data()), name.size());
  if (SharedBitmap cached = byName_.Find(key)) return cached;
  return Keep(byName_, key, ImageDecodeFile(name));
}

SharedBitmap ImageManager::ImageGetById(const Guid& set, uint16_t id) {
  if (id == 0) {
    if (SharedBitmap cached = byKey_.Find(BytesOf(set))) return cached;
    return Keep(byKey_, BytesOf(set), ImageDecodeFvFile(set));
  }
  const uint32_t idKey = id;
  if (SharedBitmap cached = byId_.Find(BytesOf(idKey))) return cached;
  return Keep(byId_, BytesOf(idKey), ImageDecodeFromProtocol(set, id));
}

SharedBitmap ImageManager::ImageGetFromMemory(Bytes pixels, uint32_t width, uint32_t height, const Guid& key) {
  if (pixels.empty()) return fallback_;
  Result<Bitmap> bitmap = Bitmap::Allocate(width, height);
  if (!bitmap) return fallback_;
  const MutableBytes destination(reinterpret_cast<uint8_t*>(bitmap->Pixels().data()), bitmap->Pixels().size_bytes());
  if (pixels.size() >= destination.size()) BytesCopy(destination, pixels);
  auto shared = std::make_shared<const Bitmap>(*std::move(bitmap));
  if (Failed(byKey_.Put(BytesOf(key), shared))) return fallback_;
  return shared;
}

Result<Bitmap> ImageManager::ImageDecodeFile(std::string_view name) {
  std::unique_ptr<FileStream> stream = files_.StreamOpenRead(name);
  if (!stream) return EFI_NOT_FOUND;
  const PoolBuffer data = TRY(StreamReadAll(*stream));
  return DecodeData(data);
}

Result<Bitmap> ImageManager::ImageDecodeFvFile(const Guid& file) {
  const PoolBuffer data = TRY(FvFileRead(file, HandlesWith(FirmwareVolume2Protocol::kGuid)));
  return DecodeData(data);
}

Result<Bitmap> ImageManager::ImageDecodeFromProtocol(const Guid& set, uint16_t id) {
  auto* source = LocateProtocol<ImageSourceProtocol>();
  if (source == nullptr) return EFI_NOT_FOUND;
  const void* data = nullptr;
  size_t size = 0;
  Status status = EFI_SUCCESS;
  if (id >= kIndexedImagesFirst && id < kIndexedImagesFirst + kIndexedImagesRun) {
    status = source->GetIndexedImage(&set, id, kImageKindIndexed, id - kIndexedImagesFirst, &data, &size);
  } else if (id >= kIndexedImagesSecond && id < kIndexedImagesSecond + kIndexedImagesRun) {
    status = source->GetIndexedImage(&set, id, kImageKindIndexed, id - kIndexedImagesSecond, &data, &size);
  } else {
    status = source->GetImage(&set, id, &data, &size);
  }
  if (Failed(status)) return status;
  if (data == nullptr || size == 0) return EFI_NOT_FOUND;
  // The data stays the source's.
  return DecodeData(Bytes(static_cast<const uint8_t*>(data), size));
}

ImageManager& ImageManagerGet() {
  static ImageManager manager(FileLayerGet());
  return manager;
}
