// The heap under `new`, `delete` and the C libraries' `malloc`: size classes with free lists for small blocks, carved
// from large chunks, and a block of its own for anything bigger. It counts the bytes that live blocks were asked for.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the heap's memory comes from, and how it keeps other users out while it changes.
class HeapBackend {
 public:
  // At least 8-byte aligned; null when there is no more.
  virtual void* Obtain(size_t size) = 0;
  virtual void Release(void* memory) = 0;
  virtual void Lock() {}
  virtual void Unlock() {}

 protected:
  constexpr HeapBackend() = default;
  ~HeapBackend() = default;
};

class Heap {
 public:
  static constexpr size_t kMinimumAlignment = 16;
  // A block of at most this size comes from a size class.
  static constexpr size_t kLargestSmallBlock = 4096;

  constexpr explicit Heap(HeapBackend& backend) : backend_(&backend) {}
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // Null when the backend has no memory, or `alignment` is not a power of two.
  void* Allocate(size_t size, size_t alignment = kMinimumAlignment);
  // Null does nothing. Anything else that this heap did not hand out, or that was already freed, stops the machine.
  void Free(void* block);
  // Keeps the leading bytes. On failure returns null and leaves the block as it was.
  void* Reallocate(void* block, size_t size);

  // The size that the block was asked for.
  size_t SizeOf(const void* block) const;
  size_t LiveBytes() const { return liveBytes_; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr size_t kChunkSize = 64 * 1024;
  static constexpr size_t kClassCount = 28;

  void* AllocateSmall(size_t size);
  void* AllocateLarge(size_t size, size_t alignment);
  bool Refill();

  HeapBackend* backend_;
  FreeBlock* freeLists_[kClassCount] = {};
  uint8_t* carveNext_ = nullptr;  // The unused rest of the newest chunk.
  uint8_t* carveEnd_ = nullptr;
  size_t liveBytes_ = 0;
};

// The bytes that live blocks of the image's heap were asked for. Defined in the images only: on the host, `new` and
// `malloc` are the system's own, watched by the sanitizers.
size_t HeapLiveBytes();
