#include "update/capsule_signature.h"

#include <gtest/gtest.h>

#include "tests/host/update/capsule_builder.h"
#include "tests/support/host_firmware.h"

namespace {

using capsule_test::ReadFixture;

const std::vector<uint8_t>& Signed() {
  static const auto image = ReadFixture(CAPSULE_TEST_SIGNED);
  return image;
}
const std::vector<uint8_t>& TrustedKey() {
  static const auto key = ReadFixture(CAPSULE_TEST_TRUSTED_KEY);
  return key;
}

// Where the fields of the signed fixture lie.
struct Layout {
  size_t checksum;
  size_t firstSectionData;
  size_t certificate;
  size_t certificateSize;
};

Layout LayoutOf(Bytes image) {
  const uint32_t pe = *ReadAt<uint32_t>(image, 0x3C);
  const size_t optional = pe + 24;
  const uint16_t optionalSize = *ReadAt<uint16_t>(image, pe + 4 + 16);
  const size_t sections = optional + optionalSize;
  return {optional + 64, *ReadAt<uint32_t>(image, sections + 20), *ReadAt<uint32_t>(image, optional + 112 + 4 * 8),
          *ReadAt<uint32_t>(image, optional + 112 + 4 * 8 + 4)};
}

class Authenticode : public ::testing::Test {
 protected:
  HostFirmware firmware;
};

TEST_F(Authenticode, AcceptsOnlyTheTrustedSigner) {
  ASSERT_FALSE(Signed().empty());
  ASSERT_FALSE(TrustedKey().empty());
  EXPECT_EQ(AuthenticodeVerify(Signed(), TrustedKey()), EFI_SUCCESS);
  EXPECT_EQ(AuthenticodeVerify(ReadFixture(CAPSULE_TEST_UNSIGNED), TrustedKey()), EFI_SECURITY_VIOLATION);
  EXPECT_EQ(AuthenticodeVerify(ReadFixture(CAPSULE_TEST_UNTRUSTED), TrustedKey()), EFI_SECURITY_VIOLATION);
  EXPECT_EQ(AuthenticodeVerify(Signed(), {}), EFI_SECURITY_VIOLATION);
}

TEST_F(Authenticode, RefusesAnImageChangedAfterSigning) {
  const Layout layout = LayoutOf(Signed());
  const size_t pkcs7 = layout.certificate + 8;
  const struct {
    const char* what;
    size_t offset;
  } changes[] = {
      {"the DOS header", 2},
      {"the code", layout.firstSectionData + 16},
      {"the last byte before the signature", layout.certificate - 1},
      {"the signed data's outer length", pkcs7 + 3},
      {"the image digest that was signed", pkcs7 + 140},
      {"the signature", layout.certificate + layout.certificateSize - 40},
  };
  for (const auto& change : changes) {
    std::vector<uint8_t> image = Signed();
    ASSERT_LT(change.offset, image.size()) << change.what;
    image[change.offset] ^= 0x10;
    EXPECT_EQ(AuthenticodeVerify(image, TrustedKey()), EFI_SECURITY_VIOLATION) << change.what;
  }
  // The checksum is outside the digest, as the format has it.
  std::vector<uint8_t> image = Signed();
  image[layout.checksum] ^= 0x10;
  EXPECT_EQ(AuthenticodeVerify(image, TrustedKey()), EFI_SUCCESS);
}

TEST_F(Authenticode, RefusesBytesAroundTheCertificateTable) {
  // Appended after the table, where the digest would not see them.
  std::vector<uint8_t> appended = Signed();
  appended.insert(appended.end(), 64, 0xCC);
  EXPECT_EQ(AuthenticodeVerify(appended, TrustedKey()), EFI_SECURITY_VIOLATION);
  // Cut inside the table.
  const std::vector<uint8_t> cut(Signed().begin(), Signed().end() - 100);
  EXPECT_EQ(AuthenticodeVerify(cut, TrustedKey()), EFI_SECURITY_VIOLATION);
  // A table entry that claims more than there is.
  std::vector<uint8_t> longer = Signed();
  const Layout layout = LayoutOf(longer);
  StoreLittleEndian(MutableBytes(longer).subspan(layout.certificate, 4), layout.certificateSize + 1);
  EXPECT_EQ(AuthenticodeVerify(longer, TrustedKey()), EFI_SECURITY_VIOLATION);
}

}  // namespace
