// The image's heap over the UEFI pool, and the allocation functions of C++ and of the C libraries on top of it.

#include <cstdlib>
#include <new>

#include "runtime/heap.h"
#include "uefi/system_table.h"

namespace {

// The heap works at TPL_HIGH_LEVEL, so that no event handler can enter it half-way. The pool may not be called there:
// it drops to TPL_NOTIFY for that, which still keeps out every handler that could draw through the libraries.
class PoolBackend final : public HeapBackend {
 public:
  constexpr PoolBackend() = default;

  void* Obtain(size_t size) override {
    gBoot->RestoreTPL(Tpl::Notify);
    void* memory = nullptr;
    const Status status = gBoot->AllocatePool(MemoryType::BootServicesData, size, &memory);
    gBoot->RaiseTPL(Tpl::HighLevel);
    return Failed(status) ? nullptr : memory;
  }

  void Release(void* memory) override {
    gBoot->RestoreTPL(Tpl::Notify);
    gBoot->FreePool(memory);
    gBoot->RaiseTPL(Tpl::HighLevel);
  }

  void Lock() override { outerTpl_ = gBoot->RaiseTPL(Tpl::HighLevel); }
  void Unlock() override { gBoot->RestoreTPL(outerTpl_); }

 private:
  Tpl outerTpl_ = Tpl::Application;
};

constinit PoolBackend gPoolBackend;
constinit Heap gHeap(gPoolBackend);

void* AllocateOrStop(size_t size, size_t alignment = Heap::kMinimumAlignment) {
  void* block = gHeap.Allocate(size, alignment);
  if (!block) Panic("out of memory");
  return block;
}

}  // namespace

size_t HeapLiveBytes() { return gHeap.LiveBytes(); }

void* operator new(size_t size) { return AllocateOrStop(size); }
void* operator new[](size_t size) { return AllocateOrStop(size); }
void* operator new(size_t size, std::align_val_t alignment) { return AllocateOrStop(size, size_t(alignment)); }
void* operator new[](size_t size, std::align_val_t alignment) { return AllocateOrStop(size, size_t(alignment)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return gHeap.Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return gHeap.Allocate(size); }
void operator delete(void* block) noexcept { gHeap.Free(block); }
void operator delete[](void* block) noexcept { gHeap.Free(block); }
void operator delete(void* block, size_t) noexcept { gHeap.Free(block); }
void operator delete[](void* block, size_t) noexcept { gHeap.Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { gHeap.Free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { gHeap.Free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { gHeap.Free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { gHeap.Free(block); }

// For the C libraries. They were built against glibc, so these keep its answers to the corner cases.
extern "C" {

void* malloc(size_t size) { return gHeap.Allocate(size); }
void free(void* block) { gHeap.Free(block); }

void* calloc(size_t count, size_t size) {
  size_t total;
  if (__builtin_mul_overflow(count, size, &total)) return nullptr;
  void* block = gHeap.Allocate(total);
  if (block) __builtin_memset(block, 0, total);
  return block;
}

void* realloc(void* block, size_t size) {
  if (block && size == 0) {
    gHeap.Free(block);
    return nullptr;
  }
  return gHeap.Reallocate(block, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
  constexpr int kInvalid = 22;   // EINVAL
  constexpr int kNoMemory = 12;  // ENOMEM
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return kInvalid;
  void* block = gHeap.Allocate(size, alignment);
  if (!block) return kNoMemory;
  *result = block;
  return 0;
}

void* aligned_alloc(size_t alignment, size_t size) { return gHeap.Allocate(size, alignment); }
void* memalign(size_t alignment, size_t size) { return gHeap.Allocate(size, alignment); }
size_t malloc_usable_size(void* block) { return block ? gHeap.SizeOf(block) : 0; }

}  // extern "C"
