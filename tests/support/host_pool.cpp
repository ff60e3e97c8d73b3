/*
 * Serves the UEFI pool and page services from the process heap. Both kinds of block go into one
 * map, keyed by start address, with their size and kind, and the free calls accept only what they
 * find there. The live and peak byte counts change together with the map, after an allocation has
 * succeeded, so a refused or injected failure leaves the account as it was.
 */
#include "tests/support/host_pool.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/host_firmware.h"
#include "uefi/text.h"

namespace {

HostPool& Pool() { return HostFirmware::Current().pool(); }

Status EFIAPI AllocatePool(MemoryType type, size_t size, void** buffer) { return Pool().Allocate(type, size, buffer); }
Status EFIAPI FreePool(void* buffer) { return Pool().Free(buffer); }
Status EFIAPI AllocatePages(AllocateType type, MemoryType memoryType, size_t pages, PhysicalAddress* memory) {
  return Pool().AllocatePages(type, memoryType, pages, memory);
}
Status EFIAPI FreePages(PhysicalAddress memory, size_t pages) { return Pool().FreePages(memory, pages); }

bool ValidType(MemoryType type) {
  constexpr uint32_t kFirstVendorType = 0x7000'0000;
  // Conventional marks free memory and cannot be asked for. Values between Persistent and the
  // first vendor type are refused: 0x6FFF'FFFF fails, 0x7000'0000 passes.
  return type != MemoryType::Conventional &&
         (Raw(type) <= Raw(MemoryType::Persistent) || Raw(type) >= kFirstVendorType);
}

String SizeText(size_t size) { return ToUtf16(std::to_string(size)); }

}  // namespace

HostPool::~HostPool() {
  // Blocks still live at the end are released here; std::free takes memory from malloc and
  // aligned_alloc alike.
  for (const auto& [memory, block] : blocks_) std::free(const_cast<void*>(memory));
}

void HostPool::Fill(BootServices& table) {
  table.AllocatePool = AllocatePool;
  table.FreePool = FreePool;
  table.AllocatePages = ::AllocatePages;
  table.FreePages = ::FreePages;
}

Status HostPool::Allocate(MemoryType type, size_t size, void** buffer) {
  CheckTplAtMost(Tpl::Notify, "AllocatePool");
  if (!buffer || !ValidType(type)) return EFI_INVALID_PARAMETER;
  *buffer = nullptr;
  if (auto fault = InjectedFault("AllocatePool", SizeText(size))) return *fault;
  // A block of 0 bytes is still a block of its own, as in real firmware.
  void* memory = std::malloc(size ? size : 1);
  if (!memory) return EFI_OUT_OF_RESOURCES;
  // The requested size is recorded, so a block of 0 bytes adds to the block count but not to the
  // live bytes.
  blocks_[memory] = {size, false};
  liveBytes_ += size;
  peakBytes_ = std::max(peakBytes_, liveBytes_);
  ++allocations_;
  *buffer = memory;
  return EFI_SUCCESS;
}

Status HostPool::Free(void* buffer) {
  CheckTplAtMost(Tpl::Notify, "FreePool");
  const auto block = blocks_.find(buffer);
  // Only the exact start of a pool block matches; null, an inner address or a page block counts as
  // misuse.
  if (block == blocks_.end() || block->second.pages) {
    ReportMisuse("FreePool of memory that is not a live pool block");
    return EFI_INVALID_PARAMETER;
  }
  liveBytes_ -= block->second.size;
  blocks_.erase(block);
  std::free(buffer);
  return EFI_SUCCESS;
}

Status HostPool::AllocatePages(AllocateType type, MemoryType memoryType, size_t pages, PhysicalAddress* memory) {
  CheckTplAtMost(Tpl::Notify, "AllocatePages");
  if (!memory || !ValidType(memoryType)) return EFI_INVALID_PARAMETER;
  if (type == AllocateType::Address) return EFI_NOT_FOUND;  // Host memory lies where the process heap puts it.
  // The limit keeps the product below from overflowing size_t.
  if (pages == 0 || pages > SIZE_MAX / kPageSize) return EFI_OUT_OF_RESOURCES;
  const size_t size = pages * kPageSize;
  if (auto fault = InjectedFault("AllocatePages", SizeText(size))) return *fault;
  void* block = std::aligned_alloc(kPageSize, size);
  if (!block) return EFI_OUT_OF_RESOURCES;
  const auto address = reinterpret_cast<PhysicalAddress>(block);
  // The limit applies to the last byte, not the first: one 4096-byte page at 0x1FF000 ends at
  // 0x1FFFFF and passes with that limit. The heap gets one try; no lower address is sought.
  if (type == AllocateType::MaxAddress && address + size - 1 > *memory) {
    std::free(block);
    return EFI_NOT_FOUND;
  }
  blocks_[block] = {size, true};
  liveBytes_ += size;
  peakBytes_ = std::max(peakBytes_, liveBytes_);
  ++allocations_;
  *memory = address;
  return EFI_SUCCESS;
}

Status HostPool::FreePages(PhysicalAddress memory, size_t pages) {
  CheckTplAtMost(Tpl::Notify, "FreePages");
  void* block = reinterpret_cast<void*>(memory);
  const auto found = blocks_.find(block);
  // A page block goes back whole: the page count must match the allocation, so part of a block
  // cannot be freed.
  if (found == blocks_.end() || !found->second.pages || found->second.size != pages * kPageSize) {
    ReportMisuse("FreePages of memory that is not a live page block of that size");
    return EFI_NOT_FOUND;
  }
  liveBytes_ -= found->second.size;
  blocks_.erase(found);
  std::free(block);
  return EFI_SUCCESS;
}
