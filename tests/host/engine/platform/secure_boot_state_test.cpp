// The states of the secure-boot key databases: absent, present, equal to or led by their default, holding one of
// the board's certificates, and a malformed database that leaves the stored states alone.
#include "engine/platform/secure_boot_state.h"

#include <gtest/gtest.h>

#include "engine/services/signature_list.h"
#include "forms/config/config_string.h"
#include "tests/host/engine/platform/bare_engine.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_variables.h"

namespace {

constexpr Guid kCertSha256Guid = "C1C41626-504C-4092-ACA9-41F936934328"_guid;
constexpr Guid kOwner = "77FA9ABD-0359-4D32-BD60-28F4E78F784B"_guid;

// A signature list of `count` signatures of `dataSize` bytes each, every byte `fill`.
std::vector<uint8_t> List(const Guid& type, size_t dataSize, uint8_t fill, size_t count = 1) {
  const uint32_t signatureSize = sizeof(Guid) + dataSize;
  ByteWriter out;
  out.Write(SignatureListHeader{type, uint32_t(sizeof(SignatureListHeader) + count * signatureSize), 0, signatureSize});
  for (size_t i = 0; i < count; ++i) {
    out.Write(kOwner);
    for (size_t j = 0; j < dataSize; ++j) out.U8(fill);
  }
  return out.Take();
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> lists) {
  std::vector<uint8_t> out;
  for (const auto& list : lists) out.insert(out.end(), list.begin(), list.end());
  return out;
}

// Stands in for the platform's hash: the digest of a message is its first byte, 32 times, with its size in the
// last byte; enough to tell the certificates of a test apart.
Status EFIAPI FakeHash(const PlatformHashProtocol*, const Guid* algorithm, const void* message, size_t size,
                       uint8_t* digest) {
  if (*algorithm != kHashAlgorithmSha256Guid) return EFI_UNSUPPORTED;
  std::fill_n(digest, kSha256DigestSize, size ? *static_cast<const uint8_t*>(message) : 0);
  digest[kSha256DigestSize - 1] = uint8_t(size);
  return EFI_SUCCESS;
}

Sha256Digest FakeDigestOf(uint8_t fill, size_t size) {
  Sha256Digest digest;
  digest.fill(fill);
  digest[kSha256DigestSize - 1] = uint8_t(size);
  return digest;
}

using State = KeyDatabaseState;

class SecureBootStateTest : public testing::Test {
 protected:
  void Seed(StringView name, const Guid& vendor, const std::vector<uint8_t>& data) {
    firmware_.variables().Seed(name, vendor, kVariableNvBootRuntime, data);
  }
  void SeedDb(const std::vector<uint8_t>& data) { Seed(u"db", kImageSecurityDatabaseGuid, data); }
  void SeedDefault(StringView name, const std::vector<uint8_t>& data) { Seed(name, kGlobalVariableGuid, data); }

  SecureVarPresentValue Compute() {
    auto states = SecureVarPresentCompute(&hash_, known_);
    EXPECT_TRUE(states);
    return states ? *states : SecureVarPresentValue{};
  }

  HostFirmware firmware_;
  PlatformHashProtocol hash_{FakeHash};
  std::vector<Sha256Digest> known_ = {FakeDigestOf(0xC1, 300)};
  const std::vector<uint8_t> default_ = List(kCertSha256Guid, kSha256DigestSize, 0x11, 2);
  const std::vector<uint8_t> other_ = List(kCertSha256Guid, kSha256DigestSize, 0x22);
};

TEST_F(SecureBootStateTest, TellsAbsentPresentAndDefaultDatabasesApart) {
  EXPECT_EQ(Compute(), SecureVarPresentValue{});

  SeedDb(other_);
  SeedDefault(u"dbDefault", default_);
  Seed(u"dbx", kImageSecurityDatabaseGuid, default_);  // dbx has no default of its own
  Seed(u"KEK", kGlobalVariableGuid, default_);
  SeedDefault(u"KEKDefault", default_);
  Seed(u"PK", kGlobalVariableGuid, Join({other_, default_}));
  SeedDefault(u"PKDefault", default_);
  Seed(u"dbt", kImageSecurityDatabaseGuid, Join({default_, other_}));
  SeedDefault(u"dbtDefault", default_);
  EXPECT_EQ(Compute(), (SecureVarPresentValue{State::Present, State::HoldsDefault, State::Absent, State::Present,
                                              State::EqualsDefault, State::HoldsDefault}));
}

TEST_F(SecureBootStateTest, ADefaultMustStartAtAListBoundary) {
  // The default's bytes appear in the middle of a longer list only.
  const std::vector<uint8_t> shifted = List(kCertSha256Guid, kSha256DigestSize, 0x11, 3);
  SeedDb(shifted);
  SeedDefault(u"dbDefault", List(kCertSha256Guid, kSha256DigestSize, 0x11, 1));
  EXPECT_EQ(Compute()[3], State::Present);
}

TEST_F(SecureBootStateTest, RecognisesTheBoardsCertificatesInX509AndRsaLists) {
  SeedDb(Join({other_, List(kCertX509Guid, 300, 0xC1)}));
  Seed(u"KEK", kGlobalVariableGuid, List(kCertRsa2048Guid, 300, 0xC1));
  // Any other type is not hashed, and neither is a certificate of another size.
  Seed(u"PK", kGlobalVariableGuid, Join({List(kCertSha256Guid, 300, 0xC1), List(kCertX509Guid, 299, 0xC1)}));
  SeedDefault(u"dbDefault", other_);
  const SecureVarPresentValue states = Compute();
  EXPECT_EQ(states[3], State::HoldsBoardCertificate) << "over its default state";
  EXPECT_EQ(states[4], State::HoldsBoardCertificate);
  EXPECT_EQ(states[5], State::Present);

  auto withoutHash = SecureVarPresentCompute(nullptr, known_);
  ASSERT_TRUE(withoutHash);
  EXPECT_EQ((*withoutHash)[4], State::Present);
}

TEST_F(SecureBootStateTest, AMalformedDatabaseLeavesTheStoredStatesAlone) {
  BareEngine bare{firmware_};
  SetupEngine& engine = bare.engine;

  SeedDb(default_);
  SeedDefault(u"dbDefault", default_);
  const auto written = [&] { return firmware_.variables().Find(kSecureVarPresent.name, kSecureVarPresent.vendor); };
  SecureVarPresentUpdate(engine);
  ASSERT_NE(written(), nullptr);
  EXPECT_EQ(written()->attributes, kVariableBootAccess);
  EXPECT_EQ(written()->data, (std::vector<uint8_t>{0, 0, 0, 2, 0, 0}));

  // A list whose size is 0, and one shorter than its header, in a database later in the order.
  std::vector<uint8_t> zeroSize = other_;
  zeroSize[offsetof(SignatureListHeader, signatureListSize)] = 0;
  for (const std::vector<uint8_t>& bad : {zeroSize, std::vector<uint8_t>(other_.begin(), other_.begin() + 20)}) {
    Seed(u"KEK", kGlobalVariableGuid, bad);
    EXPECT_EQ(SecureVarPresentCompute(&hash_, known_).status(), EFI_SECURITY_VIOLATION);
    SecureVarPresentUpdate(engine);
    EXPECT_EQ(written()->data, (std::vector<uint8_t>{0, 0, 0, 2, 0, 0}));
  }
}

TEST(SecureVarPresent, TheFormBrowserReadsBackTheWholeValue) {
  const std::vector<uint8_t> value = {0, 1, 2, 3, 4, 0x10};
  auto blocks = config::ValueBlocksParse(BrowserValueBlock(value), value.size());
  ASSERT_TRUE(blocks);
  ASSERT_EQ(blocks->size(), 1u);
  EXPECT_EQ((*blocks)[0].offset, 0u);
  EXPECT_EQ((*blocks)[0].width, value.size());
  EXPECT_EQ((*blocks)[0].value, value);
}

}  // namespace
