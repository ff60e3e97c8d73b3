#include "tests/support/host_pool.h"

#include <cstdlib>

#include "tests/support/host_firmware.h"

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
  return type != MemoryType::Conventional &&
         (Raw(type) <= Raw(MemoryType::Persistent) || Raw(type) >= kFirstVendorType);
}

}  // namespace

HostPool::~HostPool() {
  for (const auto& [memory, block] : blocks_) std::free(const_cast<void*>(memory));
}

void HostPool::Fill(BootServices& table) {
  table.AllocatePool = AllocatePool;
  table.FreePool = FreePool;
  table.AllocatePages = ::AllocatePages;
  table.FreePages = ::FreePages;
}

void HostPool::FailNthAllocation(size_t n) { failingAttempt_ = attempts_ + n; }
void HostPool::FailAllocationsOfSize(size_t size) { failingSize_ = size; }

void HostPool::ClearFaults() {
  failingAttempt_.reset();
  failingSize_.reset();
}

bool HostPool::InjectedFailure(size_t size) {
  ++attempts_;
  return attempts_ == failingAttempt_ || size == failingSize_;
}

void HostPool::CheckLevel(const char* service) const {
  if (HostFirmware::Current().tpl() > Tpl::Notify) ReportMisuse(std::string(service) + " above TPL_NOTIFY");
}

Status HostPool::Allocate(MemoryType type, size_t size, void** buffer) {
  CheckLevel("AllocatePool");
  if (!buffer || !ValidType(type)) return EFI_INVALID_PARAMETER;
  *buffer = nullptr;
  if (InjectedFailure(size)) return EFI_OUT_OF_RESOURCES;
  // A block of 0 bytes is still a block of its own, as in real firmware.
  void* memory = std::malloc(size ? size : 1);
  if (!memory) return EFI_OUT_OF_RESOURCES;
  blocks_[memory] = {size, false};
  liveBytes_ += size;
  ++allocations_;
  *buffer = memory;
  return EFI_SUCCESS;
}

Status HostPool::Free(void* buffer) {
  CheckLevel("FreePool");
  const auto block = blocks_.find(buffer);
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
  CheckLevel("AllocatePages");
  if (!memory || !ValidType(memoryType)) return EFI_INVALID_PARAMETER;
  if (type == AllocateType::Address) return EFI_NOT_FOUND;  // Host memory lies where the process heap puts it.
  if (pages == 0 || pages > SIZE_MAX / kPageSize) return EFI_OUT_OF_RESOURCES;
  const size_t size = pages * kPageSize;
  if (InjectedFailure(size)) return EFI_OUT_OF_RESOURCES;
  void* block = std::aligned_alloc(kPageSize, size);
  if (!block) return EFI_OUT_OF_RESOURCES;
  const auto address = reinterpret_cast<PhysicalAddress>(block);
  if (type == AllocateType::MaxAddress && address + size - 1 > *memory) {
    std::free(block);
    return EFI_NOT_FOUND;
  }
  blocks_[block] = {size, true};
  liveBytes_ += size;
  ++allocations_;
  *memory = address;
  return EFI_SUCCESS;
}

Status HostPool::FreePages(PhysicalAddress memory, size_t pages) {
  CheckLevel("FreePages");
  void* block = reinterpret_cast<void*>(memory);
  const auto found = blocks_.find(block);
  if (found == blocks_.end() || !found->second.pages || found->second.size != pages * kPageSize) {
    ReportMisuse("FreePages of memory that is not a live page block of that size");
    return EFI_NOT_FOUND;
  }
  liveBytes_ -= found->second.size;
  blocks_.erase(found);
  std::free(block);
  return EFI_SUCCESS;
}
