/*
 * Serves small requests from per-class free lists or by carving a chunk, and larger or more
 * strictly aligned ones directly from the backend. A header just before each block records its
 * class, state and requested size, so Free and Reallocate need only the pointer. Freed small
 * blocks go back to their class's list and their chunks are never released; freed large blocks
 * return to the backend. The lists, carving pointers and live-byte count change only under
 * HeapLock.
 */
#include "runtime/heap.h"

#include <array>
#include <cstring>

#include "uefi/base.h"

namespace {

constexpr std::array<uint32_t, 28> kClassSizes = {
    16,  32,  48,  64,  80,  96,   112,  128,  160,  192,  224,  256,  320,  384,
    448, 512, 640, 768, 896, 1024, 1280, 1536, 1792, 2048, 2560, 3072, 3584, 4096,
};
static_assert(kClassSizes.back() == Heap::kLargestSmallBlock);

constexpr uint8_t kLargeClass = 0xFF;
constexpr uint8_t kLive = 0xA1;
constexpr uint8_t kFree = 0xF2;

// The class of each size, in steps of the minimum alignment.
constexpr auto kClassOfSize = [] {
  std::array<uint8_t, Heap::kLargestSmallBlock / Heap::kMinimumAlignment + 1> table{};
  size_t sizeClass = 0;
  // Rounding a request up to a step picks the smallest class that holds it: 100 bytes give step 7,
  // and so the 112-byte class.
  for (size_t step = 0; step < table.size(); ++step) {
    while (kClassSizes[sizeClass] < step * Heap::kMinimumAlignment) ++sizeClass;
    table[step] = static_cast<uint8_t>(sizeClass);
  }
  return table;
}();

uint8_t* AlignPointer(uint8_t* pointer, size_t alignment) {
  return reinterpret_cast<uint8_t*>(AlignUp(reinterpret_cast<uintptr_t>(pointer), alignment));
}

constexpr bool IsPowerOfTwo(size_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Must not nest: PoolBackend keeps a single outer priority, and a second Lock would overwrite it
// with TPL_HIGH_LEVEL.
class HeapLock {
 public:
  explicit HeapLock(HeapBackend& backend) : backend_(backend) { backend_.Lock(); }
  HeapLock(const HeapLock&) = delete;
  ~HeapLock() { backend_.Unlock(); }

 private:
  HeapBackend& backend_;
};

// Just before every block; keeps the block at the minimum alignment.
struct BlockHeader {
  uint8_t sizeClass;
  uint8_t state;
  uint16_t unused;
  uint32_t offset;  // Large blocks: from the backend's memory to this header.
  uint64_t size;
};
static_assert(sizeof(BlockHeader) == Heap::kMinimumAlignment);

BlockHeader* HeaderOf(const void* block) {
  return reinterpret_cast<BlockHeader*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(block)) - sizeof(BlockHeader));
}

}  // namespace

void* Heap::Allocate(size_t size, size_t alignment) {
  if (!IsPowerOfTwo(alignment)) return nullptr;
  HeapLock lock(*backend_);
  void* block = size <= kLargestSmallBlock && alignment <= kMinimumAlignment ? AllocateSmall(size)
                                                                             : AllocateLarge(size, alignment);
  if (block) liveBytes_ += size;
  return block;
}

void* Heap::AllocateSmall(size_t size) {
  const uint8_t sizeClass = kClassOfSize[(size + kMinimumAlignment - 1) / kMinimumAlignment];
  FreeBlock* block = freeLists_[sizeClass];
  if (block) {
    freeLists_[sizeClass] = block->next;
  } else {
    const size_t blockSize = sizeof(BlockHeader) + kClassSizes[sizeClass];
    // Both pointers start null, so the first small allocation refills too.
    if (static_cast<size_t>(carveEnd_ - carveNext_) < blockSize && !Refill()) return nullptr;
    block = reinterpret_cast<FreeBlock*>(carveNext_ + sizeof(BlockHeader));
    carveNext_ += blockSize;
  }
  *HeaderOf(block) = {.sizeClass = sizeClass, .state = kLive, .size = size};
  return block;
}

bool Heap::Refill() {
  // Aligning the chunk's start can cost up to 15 bytes; the largest small block must still fit, as
  // AllocateSmall refills only once.
  static_assert(kChunkSize >= sizeof(BlockHeader) + kLargestSmallBlock + kMinimumAlignment);
  auto* chunk = static_cast<uint8_t*>(backend_->Obtain(kChunkSize));
  if (!chunk) return false;
  // The rest of the old chunk is too small for this class; it stays unused.
  carveNext_ = AlignPointer(chunk, kMinimumAlignment);
  carveEnd_ = chunk + kChunkSize;
  return true;
}

void* Heap::AllocateLarge(size_t size, size_t alignment) {
  alignment = alignment < kMinimumAlignment ? kMinimumAlignment : alignment;
  const size_t overhead = sizeof(BlockHeader) + alignment;
  if (size > SIZE_MAX - overhead || alignment > UINT32_MAX / 2) return nullptr;
  auto* memory = static_cast<uint8_t*>(backend_->Obtain(size + overhead));
  if (!memory) return nullptr;
  // With alignment 64 and memory at 0x1008, the block lands at 0x1040, its header at 0x1030, and
  // the offset is 40. Aligning moves the block by less than `alignment`, so the overhead covers
  // it.
  uint8_t* block = AlignPointer(memory + sizeof(BlockHeader), alignment);
  *HeaderOf(block) = {.sizeClass = kLargeClass,
                      .state = kLive,
                      .offset = static_cast<uint32_t>(block - sizeof(BlockHeader) - memory),
                      .size = size};
  return block;
}

void Heap::Free(void* block) {
  if (!block) return;
  HeapLock lock(*backend_);
  BlockHeader* header = HeaderOf(block);
  if (header->state != kLive || (header->sizeClass >= kClassCount && header->sizeClass != kLargeClass)) {
    Panic("heap: freeing a block that is not live");
  }
  liveBytes_ -= header->size;
  // Marked before the release, after which a large block's header is no longer ours. A small
  // block's header outlives the free, since the list link lies in the block itself, so a second
  // free is caught.
  header->state = kFree;
  if (header->sizeClass == kLargeClass) {
    backend_->Release(reinterpret_cast<uint8_t*>(header) - header->offset);
    return;
  }
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = freeLists_[header->sizeClass];
  freeLists_[header->sizeClass] = freed;
}

void* Heap::Reallocate(void* block, size_t size) {
  if (!block) return Allocate(size);
  BlockHeader* header = HeaderOf(block);
  if (header->state != kLive) Panic("heap: resizing a block that is not live");
  // A small block can grow in place to its class size, 100 bytes to 112 for example; a large one
  // only to its recorded size.
  const size_t capacity = header->sizeClass == kLargeClass ? header->size : kClassSizes[header->sizeClass];
  if (size <= capacity) {
    HeapLock lock(*backend_);
    liveBytes_ = liveBytes_ - header->size + size;
    header->size = size;
    return block;
  }
  // The lock is not held here, because Allocate and Free each take it.
  void* larger = Allocate(size);
  if (!larger) return nullptr;
  std::memcpy(larger, block, header->size);
  Free(block);
  return larger;
}

// Reads the header without a check, so the caller must rule out null.
size_t Heap::SizeOf(const void* block) const { return HeaderOf(block)->size; }
