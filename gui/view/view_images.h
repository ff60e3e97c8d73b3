// What views ask of the image manager for their pictures. The image manager answers and keeps what it decoded in its
// caches; it registers itself here when it starts. A null answer means that there is no such picture (or no image
// manager), and the view then shows none.
#pragma once

#include <cstdint>
#include <span>

#include "gui/kit/picture.h"
#include "uefi/base.h"
#include "uefi/guid.h"

class ViewImageSource {
 public:
  // The picture of a path or URL name.
  virtual Ref<Picture> ImageGetByName(StringView name) = 0;
  // The picture of a firmware file (id 0) or of an image set's image.
  virtual Ref<Picture> ImageGetById(const Guid& file, uint32_t id) = 0;
  // A picture decoded from `data` at `width` x `height`, cached under `key`; the data need not outlive the call.
  virtual Ref<Picture> ImageGetFromMemory(std::span<const uint8_t> data, int32_t width, int32_t height,
                                          const Guid& key) = 0;

 protected:
  ~ViewImageSource() = default;
};

// Null until the image manager registers; null again when it leaves.
ViewImageSource* GetViewImageSource();
void SetViewImageSource(ViewImageSource* source);
