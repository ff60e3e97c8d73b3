// Pool and page memory of a host firmware life, with an account of the bytes that are live. Faults (host_faults.h)
// hit "AllocatePool" and "AllocatePages", whose subject is the size in bytes. Every block comes from the process heap,
// so the sanitizers see each overrun and each use after free.
#pragma once

#include <map>

#include "uefi/boot_services.h"

class HostPool {
 public:
  HostPool() = default;
  HostPool(const HostPool&) = delete;
  ~HostPool();

  void Fill(BootServices& table);

  size_t liveBytes() const { return liveBytes_; }
  // The most bytes that were live at once since power-on or the last `ResetPeak`.
  size_t peakBytes() const { return peakBytes_; }
  void ResetPeak() { peakBytes_ = liveBytes_; }
  size_t liveBlocks() const { return blocks_.size(); }
  // Pool and page allocations that succeeded since power-on.
  size_t allocations() const { return allocations_; }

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

  std::map<const void*, Block> blocks_;
  size_t liveBytes_ = 0;
  size_t peakBytes_ = 0;
  size_t allocations_ = 0;
};
