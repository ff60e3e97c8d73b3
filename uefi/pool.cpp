#include "uefi/pool.h"

#include <algorithm>

#include "uefi/system_table.h"

void PoolDeleter::operator()(const void* memory) const { gBoot->FreePool(const_cast<void*>(memory)); }

PoolBuffer& PoolBuffer::operator=(PoolBuffer&& other) {
  memory_ = std::move(other.memory_);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

Result<PoolBuffer> PoolBuffer::Allocate(size_t size) {
  PoolBuffer buffer;
  TRY(buffer.Resize(size));
  return buffer;
}

Result<PoolBuffer> PoolBuffer::CopyOf(Bytes bytes) {
  PoolBuffer buffer = TRY(Allocate(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buffer.begin());
  return buffer;
}

Status PoolBuffer::Resize(size_t size) {
  if (size > size_) {
    void* larger = nullptr;
    if (Failed(gBoot->AllocatePool(MemoryType::BootServicesData, size, &larger))) return EFI_OUT_OF_RESOURCES;
    PoolPtr<uint8_t> memory(static_cast<uint8_t*>(larger));
    std::fill_n(std::copy(begin(), end(), memory.get()), size - size_, uint8_t{0});
    memory_ = std::move(memory);
  }
  size_ = size;
  return EFI_SUCCESS;
}

uint8_t* PoolBuffer::Release() {
  size_ = 0;
  return memory_.release();
}

Result<PoolPtr<char16_t>> PoolString(StringView text) {
  PoolBuffer buffer = TRY(PoolBuffer::Allocate((text.size() + 1) * sizeof(char16_t)));
  PoolPtr<char16_t> copy(reinterpret_cast<char16_t*>(buffer.Release()));
  text.copy(copy.get(), text.size());
  return copy;
}
