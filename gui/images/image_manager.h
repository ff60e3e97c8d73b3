// Every picture of the graphical setup, decoded once and kept: by file name (through the file layer), by image id of
// the platform's image source, by firmware-volume file, or as raw pixels under a key. A lookup that cannot produce
// an image returns the fallback picture, decoded from "file://invalid.png", which may itself be missing (null).
// Pictures are counted, so that one that is replaced under its key stays valid for the views that still show it. The
// manager is the views' image source (gui/view/view_images.h).
#pragma once

#include <memory>
#include <string_view>

#include "gui/files/file_stream.h"
#include "gui/images/image_cache.h"
#include "gui/kit/image_decoder.h"
#include "gui/view/view_images.h"
#include "uefi/guid.h"

inline constexpr std::string_view kFallbackImageName = "file://invalid.png";

// The image source's indexed images: two runs of thirty ids, each run counted from its first id.
inline constexpr uint16_t kIndexedImagesFirst = 2385;
inline constexpr uint16_t kIndexedImagesSecond = 2415;
inline constexpr uint16_t kIndexedImagesRun = 30;

// The decoder for the data: JPEG for FF D8 FF, PNG for its signature, else BMP, which refuses what is not its own.
std::unique_ptr<ImageDecoder> ImageSelectDecoder(Bytes data);

class ImageManager final : public ViewImageSource {
 public:
  // Decodes the fallback picture at once.
  explicit ImageManager(FileLayer& files);
  ImageManager(const ImageManager&) = delete;
  ImageManager& operator=(const ImageManager&) = delete;

  // A name of the file layer ("file://...", a path, the built-in font's).
  Ref<Picture> ImageGetByName(StringView name) override;
  // A non-zero id comes from the image source and is cached by the id alone; id 0 names the firmware-volume file
  // `set`, cached by that GUID. Ids above 16 bits name nothing.
  Ref<Picture> ImageGetById(const Guid& set, uint32_t id) override;
  // Premultiplied blue, green, red and alpha words, `width` x `height` of them; pixels that fall short leave the
  // picture transparent. Replaces the picture that the key had.
  Ref<Picture> ImageGetFromMemory(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                                  const Guid& key) override;

  Result<Bitmap> ImageDecodeFile(std::string_view name);
  Result<Bitmap> ImageDecodeFvFile(const Guid& file);
  Result<Bitmap> ImageDecodeFromProtocol(const Guid& set, uint16_t id);

  const Ref<Picture>& fallback() const { return fallback_; }

 private:
  Ref<Picture> Keep(ImageCache& cache, Bytes key, Result<Bitmap> decoded);

  FileLayer& files_;
  Ref<Picture> fallback_;
  ImageCache byName_;
  ImageCache byId_;
  ImageCache byKey_;
};

// The driver's image manager, made on first use over the driver's file layer and kept for the driver's life; it
// becomes the views' image source.
ImageManager& ImageManagerGet();
