#include "gui/images/image_manager.h"

#include "engine/logo/post_screen.h"
#include "gui/images/bmp.h"
#include "gui/images/jpeg.h"
#include "gui/kit/png.h"
#include "protocols/image_source.h"
#include "uefi/bytes.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/text.h"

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
    fallback_ = MakeRef<Picture>(*std::move(fallback));
  }
}

Ref<Picture> ImageManager::Keep(ImageCache& cache, Bytes key, Result<Bitmap> decoded) {
  // Failures are not kept: a later lookup tries again.
  if (!decoded) return fallback_;
  Ref<Picture> picture = MakeRef<Picture>(*std::move(decoded));
  (void)cache.Put(key, picture);
  return picture;
}

Ref<Picture> ImageManager::ImageGetByName(StringView name) {
  const std::string narrow = ToUtf8(name);
  const Bytes key = BytesOfElements(narrow);
  if (Ref<Picture> cached = byName_.Find(key)) return cached;
  return Keep(byName_, key, ImageDecodeFile(narrow));
}

Ref<Picture> ImageManager::ImageGetById(const Guid& set, uint32_t id) {
  if (id == 0) {
    if (Ref<Picture> cached = byKey_.Find(BytesOf(set))) return cached;
    return Keep(byKey_, BytesOf(set), ImageDecodeFvFile(set));
  }
  if (id > UINT16_MAX) return fallback_;
  if (Ref<Picture> cached = byId_.Find(BytesOf(id))) return cached;
  return Keep(byId_, BytesOf(id), ImageDecodeFromProtocol(set, static_cast<uint16_t>(id)));
}

Ref<Picture> ImageManager::ImageGetFromMemory(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                                              const Guid& key) {
  if (pixels.empty() || width <= 0 || height <= 0) return fallback_;
  Result<Bitmap> bitmap = Bitmap::Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  if (!bitmap) return fallback_;
  const MutableBytes destination(reinterpret_cast<uint8_t*>(bitmap->Pixels().data()), bitmap->Pixels().size_bytes());
  if (pixels.size() >= destination.size()) BytesCopy(destination, pixels);
  Ref<Picture> picture = MakeRef<Picture>(*std::move(bitmap));
  if (Failed(byKey_.Put(BytesOf(key), picture))) return fallback_;
  return picture;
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

namespace {

ImageManager& MakeDriverManager() {
  static ImageManager manager(FileLayerGet());
  SetViewImageSource(&manager);
  return manager;
}

}  // namespace

ImageManager& ImageManagerGet() {
  static ImageManager& manager = MakeDriverManager();
  return manager;
}
