// The board's images by image set and id, each an image file of the board's volume, read when its set is opened and
// let go when the last user closes it.
#pragma once

#include <functional>
#include <vector>

#include "protocols/image_source.h"

struct BoardImage {
  Guid set;
  uint16_t id;
  // The volume file whose raw section is the image.
  Guid file;
};

class ImageLibrary {
 public:
  using FileReader = std::function<Result<std::vector<uint8_t>>(const Guid& file)>;

  ImageLibrary(std::span<const BoardImage> images, FileReader reader) : images_(images), reader_(std::move(reader)) {}

  // EFI_NOT_FOUND for a set of which the board has no image. An image whose file is missing stays unavailable.
  Status Open(const Guid& set);
  // EFI_NOT_STARTED when the set was not open.
  Status Close(const Guid& set);
  // EFI_NOT_FOUND unless the set is open and the image was read.
  Result<Bytes> Get(const Guid& set, uint16_t id) const;

 private:
  struct OpenSet {
    Guid set;
    unsigned users;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> images;
  };

  std::span<const BoardImage> images_;
  FileReader reader_;
  std::vector<OpenSet> open_;
};

// The board's table, served through the image source protocol, which this installs.
Status ImageSourceInstall();
