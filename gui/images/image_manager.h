// Every picture of the graphical setup, decoded once and kept: by file name (through the file layer), by image id of
// the platform's image source, by firmware-volume file, or as raw pixels under a key. A lookup that cannot produce
// an image returns the fallback picture, decoded from "file://invalid.png", which may itself be missing (null).
// Bitmaps are shared, so that one that is replaced under its key stays valid for the views that still show it.
#pragma once

#include <memory>
#include <string_view>

#include "gui/files/file_stream.h"
#include "gui/images/image_cache.h"
#include "gui/kit/image_decoder.h"
#include "uefi/guid.h"

using SharedBitmap = std::shared_ptr<const Bitmap>;

inline constexpr std::string_view kFallbackImageName = "file://invalid.png";

// The image source's indexed images: two runs of thirty ids, each run counted from its first id.
inline constexpr uint16_t kIndexedImagesFirst = 2385;
inline constexpr uint16_t kIndexedImagesSecond = 2415;
inline constexpr uint16_t kIndexedImagesRun = 30;

// The decoder for the data: JPEG for FF D8 FF, PNG for its signature, else BMP, which refuses what is not its own.
std::unique_ptr<ImageDecoder> ImageSelectDecoder(Bytes data);

class ImageManager {
 public:
  // Decodes the fallback picture at once.
  explicit ImageManager(FileLayer& files);
  ImageManager(const ImageManager&) = delete;
  ImageManager& operator=(const ImageManager&) = delete;

  SharedBitmap ImageGetByName(std::string_view name);
  // A non-zero id comes from the image source and is cached by the id alone; id 0 names the firmware-volume file
  // `set`, cached by that GUID.
  SharedBitmap ImageGetById(const Guid& set, uint16_t id);
  // Blue, green, red and alpha words, `width` x `height` of them; pixels that fall short leave the picture
  // transparent. Replaces the bitmap that the key had.
  SharedBitmap ImageGetFromMemory(Bytes pixels, uint32_t width, uint32_t height, const Guid& key);

  Result<Bitmap> ImageDecodeFile(std::string_view name);
  Result<Bitmap> ImageDecodeFvFile(const Guid& file);
  Result<Bitmap> ImageDecodeFromProtocol(const Guid& set, uint16_t id);

  const SharedBitmap& fallback() const { return fallback_; }

 private:
  SharedBitmap Keep(ImageCache& cache, Bytes key, Result<Bitmap> decoded);

  FileLayer& files_;
  SharedBitmap fallback_;
  ImageCache byName_;
  ImageCache byId_;
  ImageCache byKey_;
};

// The driver's image manager, made on first use over the driver's file layer and kept for the driver's life.
ImageManager& ImageManagerGet();
