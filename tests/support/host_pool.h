// Pool and page memory of a host firmware life, with an account of the bytes that are live and with injected
// allocation failures. Every block comes from the process heap, so the sanitizers see each overrun and each use
// after free.
#pragma once

#include <map>
#include <optional>

#include "uefi/boot_services.h"

class HostPool {
 public:
  HostPool() = default;
  HostPool(const HostPool&) = delete;
  ~HostPool();

  void Fill(BootServices& table);

  size_t liveBytes() const { return liveBytes_; }
  size_t liveBlocks() const { return blocks_.size(); }
  // Pool and page allocations that succeeded since power-on.
  size_t allocations() const { return allocations_; }

  // The `n`th allocation from now (1 is the next one) fails with EFI_OUT_OF_RESOURCES.
  void FailNthAllocation(size_t n);
  // Every allocation of exactly this many bytes fails (pages count as 4 KiB each).
  void FailAllocationsOfSize(size_t size);
  void ClearFaults();

  bool Owns(const void* memory) const { return blocks_.contains(memory); }

  Status Allocate(MemoryType type, size_t size, void** buffer);
  Status Free(void* buffer);
  Status AllocatePages(AllocateType type, MemoryType memoryType, size_t pages, PhysicalAddress* memory);
  Status FreePages(PhysicalAddress memory, size_t pages);

 private:
  struct Block {
    size_t size;
    bool pages;
  };

  bool InjectedFailure(size_t size);
  void CheckLevel(const char* service) const;

  std::map<const void*, Block> blocks_;
  size_t liveBytes_ = 0;
  size_t allocations_ = 0;
  size_t attempts_ = 0;
  std::optional<size_t> failingAttempt_;
  std::optional<size_t> failingSize_;
};
