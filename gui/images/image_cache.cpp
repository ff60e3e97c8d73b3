#include "gui/images/image_cache.h"

#include <memory>
#include <vector>

#include "uefi/system_table.h"

// uthash allocates its buckets from the pool and, when the pool is exhausted, leaves the table as it was.
namespace {

void* HashAllocate(size_t size) {
  void* memory = nullptr;
  return Failed(gBoot->AllocatePool(MemoryType::BootServicesData, size, &memory)) ? nullptr : memory;
}

void HashFree(void* memory) {
  if (memory != nullptr) gBoot->FreePool(memory);
}

}  // namespace

#define uthash_malloc(size) HashAllocate(size)
#define uthash_free(memory, size) HashFree(memory)
#define HASH_NONFATAL_OOM 1
#define uthash_nonfatal_oom(entry) (outOfMemory = true)
#include <uthash.h>

// The hash's tail switch falls through its cases on purpose; the macros bring it into every use.
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"

struct ImageCache::Entry {
  std::vector<uint8_t> key;
  Ref<Picture> picture;
  UT_hash_handle hh;
};

ImageCache::~ImageCache() {
  Entry* entry = nullptr;
  Entry* next = nullptr;
  HASH_ITER(hh, head_, entry, next) {
    HASH_DEL(head_, entry);
    std::unique_ptr<Entry> owned(entry);
  }
}

ImageCache::Entry* ImageCache::Lookup(Bytes key) const {
  Entry* found = nullptr;
  HASH_FIND(hh, head_, key.data(), key.size(), found);
  return found;
}

Ref<Picture> ImageCache::Find(Bytes key) const {
  const Entry* entry = Lookup(key);
  return entry != nullptr ? entry->picture : nullptr;
}

Status ImageCache::Put(Bytes key, Ref<Picture> picture) {
  if (Entry* entry = Lookup(key)) {
    entry->picture = std::move(picture);
    return EFI_SUCCESS;
  }
  auto entry = std::make_unique<Entry>();
  entry->key.assign(key.begin(), key.end());
  entry->picture = std::move(picture);
  bool outOfMemory = false;
  Entry* added = entry.get();
  HASH_ADD_KEYPTR(hh, head_, added->key.data(), added->key.size(), added);
  if (outOfMemory) return EFI_OUT_OF_RESOURCES;
  (void)entry.release();  // the table holds it now
  return EFI_SUCCESS;
}

size_t ImageCache::size() const { return HASH_COUNT(head_); }
