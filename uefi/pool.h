// Owners of pool memory: for what the firmware allocates on our behalf, for what we hand to other drivers, and for
// every allocation whose size comes from outside and that may therefore fail.
#pragma once

#include <memory>

#include "uefi/status.h"

struct PoolDeleter {
  void operator()(const void* memory) const;
};

template <typename T>
using PoolPtr = std::unique_ptr<T, PoolDeleter>;

// Lets a service fill an owner through its out-parameter: `routing->ExtractConfig(..., Out(results))`.
template <typename T>
class Out {
 public:
  explicit Out(PoolPtr<T>& owner) : owner_(owner) {}
  Out(const Out&) = delete;
  ~Out() { owner_.reset(pointer_); }

  operator T**() { return &pointer_; }
  operator void**()
    requires(!std::is_void_v<T>)
  {
    return reinterpret_cast<void**>(&pointer_);
  }

 private:
  PoolPtr<T>& owner_;
  T* pointer_ = nullptr;
};

// A block of bytes that knows its size. Converts to `Bytes` and `MutableBytes`.
class PoolBuffer {
 public:
  PoolBuffer() = default;
  PoolBuffer(PoolPtr<uint8_t> memory, size_t size) : memory_(std::move(memory)), size_(size) {}
  PoolBuffer(PoolBuffer&& other) : memory_(std::move(other.memory_)), size_(std::exchange(other.size_, 0)) {}
  PoolBuffer& operator=(PoolBuffer&& other);

  // Zero-filled.
  static Result<PoolBuffer> Allocate(size_t size);
  static Result<PoolBuffer> CopyOf(Bytes bytes);

  // Keeps the leading bytes and zero-fills new ones. Nothing changes on failure; shrinking cannot fail.
  Status Resize(size_t size);

  // Hands the memory to a caller who will free it.
  uint8_t* Release();

  uint8_t* data() { return memory_.get(); }
  const uint8_t* data() const { return memory_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + size_; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size_; }
  uint8_t& operator[](size_t index) { return data()[index]; }
  uint8_t operator[](size_t index) const { return data()[index]; }

 private:
  PoolPtr<uint8_t> memory_;
  size_t size_ = 0;
};

// A terminated copy in the pool, for a result that another driver frees.
Result<PoolPtr<char16_t>> PoolString(StringView text);
