// A table of decoded images by a key of bytes (a name, an image id, a GUID), over uthash with its default hash.
// Entries stay until the table goes; putting a key again gives it the new picture. Pictures are counted: one that is
// replaced lives on for as long as a view still shows it.
#pragma once

#include "gui/kit/picture.h"

class ImageCache {
 public:
  ImageCache() = default;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;
  ~ImageCache();

  // Null when the key has no entry.
  Ref<Picture> Find(Bytes key) const;
  // EFI_OUT_OF_RESOURCES when the table cannot grow; the table is then as it was.
  Status Put(Bytes key, Ref<Picture> picture);
  size_t size() const;

 private:
  struct Entry;
  Entry* Lookup(Bytes key) const;

  Entry* head_ = nullptr;
};
