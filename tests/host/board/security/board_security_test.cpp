// The board's security and legacy-region stand-ins: SHA-256 against the standard's examples, the records it
// publishes, and the legacy region as the setup's table hooks use it through the hardware seam.
#include "board/security/board_security.h"

#include <gtest/gtest.h>

#include "board/security/sha256.h"
#include "engine/platform/legacy_region_tables.h"
#include "engine/platform/platform_setup.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_variables.h"
#include "uefi/host/fake_machine.h"

namespace {

constexpr Guid kAcpi20TableGuid = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;

std::string Hex(const Sha256Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t byte : digest) out += {kDigits[byte >> 4], kDigits[byte & 0xF]};
  return out;
}

TEST(Sha256, MatchesTheStandardsExamples) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits beside the marker, so padding takes a second block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(Sha256(BytesOfElements(c.message))), c.digest) << c.message.size();
}

class BoardSecurityTest : public testing::Test {
 protected:
  BoardSecurityTest() {
    HostMachine().Clear();
    HardwareSeamReset();
    auto installed = InstalledProtocol::Install(hardware_.protocol());
    EXPECT_TRUE(installed);
    if (installed) hardwareInstalled_ = *std::move(installed);
    auto security = BoardSecurity::Start(hardware_);
    EXPECT_TRUE(security);
    if (security) security_ = *std::move(security);
  }
  ~BoardSecurityTest() override {
    HardwareSeamReset();
    HostMachine().Clear();
  }

  HostFirmware firmware_;
  HardwareAnswers hardware_;
  InstalledProtocol hardwareInstalled_;
  std::unique_ptr<BoardSecurity> security_;
};

TEST_F(BoardSecurityTest, PublishesTheRecordsAndTheHash) {
  const auto* tpm = LocateProtocol<TpmDataProtocol>();
  ASSERT_NE(tpm, nullptr);
  EXPECT_EQ(tpm->bytes, (std::array<uint8_t, kTpmDataRecordSize>{})) << "no TPM on this board";
  const auto* record = LocateProtocol<uint8_t>(kSecurityRecordGuid);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record[0], 0) << "the POST prompt runs at every start";

  const auto* hash = LocateProtocol<PlatformHashProtocol>();
  ASSERT_NE(hash, nullptr);
  Sha256Digest digest{};
  ASSERT_EQ(hash->Hash(hash, &kHashAlgorithmSha256Guid, "abc", 3, digest.data()), EFI_SUCCESS);
  EXPECT_EQ(Hex(digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hash->Hash(hash, &TpmDataProtocol::kGuid, "abc", 3, digest.data()), EFI_UNSUPPORTED);
  EXPECT_EQ(hash->Hash(hash, &kHashAlgorithmSha256Guid, nullptr, 3, digest.data()), EFI_INVALID_PARAMETER);
}

TEST_F(BoardSecurityTest, PlacesCopiesOnTheirAlignmentUntilTheRegionIsFull) {
  auto* region = LocateProtocol<LegacyRegionCopyProtocol>();
  ASSERT_NE(region, nullptr);
  const std::array<uint8_t, 5> marker = {'I', 'F', 'E', '$', 0};
  LegacyRegionPlacement first{}, second{};
  ASSERT_EQ(region->CopyToRegion(marker.data(), 16, marker.size(), &first), EFI_SUCCESS);
  ASSERT_EQ(region->CopyToRegion(marker.data(), 16, marker.size(), &second), EFI_SUCCESS);
  EXPECT_EQ(first.address, BoardSecurity::kTableAreaStart);
  EXPECT_EQ(first.length, 16u);
  EXPECT_EQ(second.address, first.address + 16);
  std::array<uint8_t, 5> read{};
  PhysicalRead(second.address, read);
  EXPECT_EQ(read, marker) << "the copy reads back through the seam";

  EXPECT_EQ(region->CopyToRegion(marker.data(), 3, marker.size(), &first), EFI_INVALID_PARAMETER);
  const std::vector<uint8_t> large(kLegacyRegionEnd - BoardSecurity::kTableAreaStart, 1);
  EXPECT_EQ(region->CopyToRegion(large.data(), 16, large.size(), &first), EFI_OUT_OF_RESOURCES);
}

TEST_F(BoardSecurityTest, TheSetupsTablesGoInAndTheRsdpCopyIsClearedForALegacyBoot) {
  std::array<uint8_t, 36> rsdp;
  rsdp.fill(0x52);
  ASSERT_EQ(firmware_.InstallConfigurationTable(&kAcpi20TableGuid, rsdp.data()), EFI_SUCCESS);
  std::vector<uint8_t> setup(kPlatformSetupSize);
  setup[platform_setup::kCsmState] = platform_setup::kCsmEnabled;
  firmware_.variables().Seed(kPlatformSetupVariable.name, kPlatformSetupVariable.vendor, kVariableNvBootRuntime, setup);

  LegacyRegionTables tables;
  ASSERT_EQ(tables.TablesCopy(), EFI_SUCCESS);
  ASSERT_TRUE(tables.rsdpCopy());
  std::array<uint8_t, 36> copy{};
  PhysicalRead(tables.rsdpCopy()->address, copy);
  EXPECT_EQ(copy, rsdp);
  std::array<uint8_t, 4> marker{};
  PhysicalRead(tables.rsdpCopy()->address + tables.rsdpCopy()->length, marker);
  EXPECT_EQ(marker, (std::array<uint8_t, 4>{'I', 'F', 'E', '$'}));

  ASSERT_EQ(tables.RsdpClear(), EFI_SUCCESS);
  PhysicalRead(tables.rsdpCopy()->address, copy);
  EXPECT_EQ(copy, (std::array<uint8_t, 36>{}));
  PhysicalRead(tables.rsdpCopy()->address + tables.rsdpCopy()->length, marker);
  EXPECT_EQ(marker, (std::array<uint8_t, 4>{'I', 'F', 'E', '$'})) << "the marker stays";
  EXPECT_EQ(MsrRead(kMsrSyscfg), 0u) << "the board's register is back as it was";
}

}  // namespace
