#include "engine/services/signature_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One list of the given type and size whose signatures take `signatureSize` bytes each.
std::vector<uint8_t> List(uint32_t size, uint32_t signatureSize = 16, const Guid& type = kCertX509Guid,
                          uint32_t headerSize = 0) {
  const SignatureListHeader header{type, size, headerSize, signatureSize};
  std::vector<uint8_t> list(std::max<size_t>(size, sizeof(header)), 0xAB);
  std::memcpy(list.data(), &header, sizeof(header));
  return list;
}

std::vector<uint8_t> Join(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> data, size_t size) {
  data.resize(size);
  return data;
}

TEST(SignatureListValidate, CountsTheSignaturesOfEveryList) {
  size_t count = 0;
  // 45 bytes: one full 16-byte signature and one started.
  EXPECT_EQ(SignatureListValidate(Join(List(45), List(28 + 3 * 32, 32, kCertRsa2048Guid)), &count), EFI_SUCCESS);
  EXPECT_EQ(count, 2u + 3u);
  const auto one = List(60, 32);
  EXPECT_EQ(SignatureListValidate(one.data(), one.size(), &count), EFI_SUCCESS);
  EXPECT_EQ(count, 1u);
}

TEST(SignatureListValidate, RefusesUnsoundChains) {
  const Guid unknownType = "11111111-2222-3333-4444-555555555555"_guid;
  const struct {
    const char* what;
    std::vector<uint8_t> data;
  } cases[] = {
      {"a 44-byte list", List(44)},
      {"a header of its own", List(60, 16, kCertX509Guid, 4)},
      {"an unknown type", List(60, 16, unknownType)},
      {"a signature size of 0", List(60, 0)},
      {"a list longer than the data", Truncated(List(100), 60)},
      {"a tail shorter than a header", Join(List(60), std::vector<uint8_t>(10))},
      {"a list above the limit", List(kSignatureDataMaxSize + 1)},
      {"a bad second list", Join(List(60), List(60, 16, unknownType))},
  };
  for (const auto& c : cases) {
    size_t count = 99;
    EXPECT_EQ(SignatureListValidate(c.data, &count), EFI_SECURITY_VIOLATION) << c.what;
    EXPECT_EQ(count, 99u) << c.what;
  }
  EXPECT_EQ(SignatureListValidate(Bytes{}), EFI_SECURITY_VIOLATION);
  EXPECT_EQ(SignatureListValidate(nullptr, 60, nullptr), EFI_SECURITY_VIOLATION);
}

}  // namespace
