// The MD5 message digest, which CHAP's Response is made of. Nothing else here relies on it, and nothing should: it
// is kept for the peers that still speak it, not for its strength.
#pragma once

#include <array>

#include "uefi/status.h"

inline constexpr size_t kMd5DigestSize = 16;
using Md5Digest = std::array<uint8_t, kMd5DigestSize>;

// Fed in pieces, so that a digest over several fields needs no buffer that joins them.
class Md5 {
 public:
  Md5();
  void Update(Bytes data);
  Md5Digest Finish();

 private:
  void Block(const uint8_t* block);

  std::array<uint32_t, 4> state_;
  std::array<uint8_t, 64> pending_{};
  uint64_t length_ = 0;  // bytes fed so far
};
