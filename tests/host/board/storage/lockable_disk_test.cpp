#include "board/storage/lockable_disk.h"

#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"

namespace {

std::string Hex(const Sha256Digest& digest) {
  std::string text;
  for (const uint8_t byte : digest) {
    constexpr char kDigits[] = "0123456789abcdef";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

Bytes Text(std::string_view text) { return Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(Hex(Sha256({})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(Sha256({Text("abc")})), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two blocks, and a message given in parts.
  EXPECT_EQ(Hex(Sha256({Text("abcdbcdecdefdefgefghfghighijhijki"), Text("jkljklmklmnlmnomnopnopq")})),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

class LockableDiskTest : public ::testing::Test {
 protected:
  using Password = std::array<uint8_t, kHddPasswordBufferSize>;
  static Password Of(std::string_view text) {
    Password password{};
    std::copy(text.begin(), text.end(), password.begin());
    return password;
  }

  void PowerOn() {
    disk = *LockableDisk::Start();
    security = ProtocolOn<HddSecurityProtocol>(disk->handle());
    blockIo = ProtocolOn<BlockIoProtocol>(disk->handle());
  }
  uint16_t DiskStatus() {
    uint16_t status = 0;
    EXPECT_EQ(security->GetStatus(security, &status), EFI_SUCCESS);
    return status;
  }
  Status Read(uint64_t lba, size_t blocks = 1) {
    std::vector<uint8_t> buffer(blocks * LockableDisk::kBlockSize);
    return blockIo->ReadBlocks(blockIo, blockIo->media->mediaId, lba, buffer.size(), buffer.data());
  }
  void SetUser(std::string_view text) {
    ASSERT_EQ(security->SetPassword(security, HddPasswordControl::User, Of(text).data(), kHddPasswordRevision),
              EFI_SUCCESS);
  }

  HostFirmware firmware;
  std::unique_ptr<LockableDisk> disk;
  HddSecurityProtocol* security = nullptr;
  BlockIoProtocol* blockIo = nullptr;
};

TEST_F(LockableDiskTest, APasswordLocksTheDiskFromTheNextPowerOnAndUnlocksIt) {
  PowerOn();
  EXPECT_EQ(DiskStatus(), hdd_status::kSupported);
  EXPECT_EQ(Read(0), EFI_SUCCESS);
  SetUser("SECRET");
  // The password is kept only as a digest.
  const HostVariable* area = firmware.variables().Find(kDiskSecurityVariable.name, kDiskSecurityVariable.vendor);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(std::ranges::search(area->data, Text("SECRET")).size(), 0u);

  disk.reset();
  PowerOn();
  EXPECT_EQ(DiskStatus(), hdd_status::kSupported | hdd_status::kEnabled | hdd_status::kLocked);
  EXPECT_EQ(Read(0), EFI_DEVICE_ERROR);
  EXPECT_EQ(security->Unlock(security, HddPasswordControl::User, Of("OTHER").data()), EFI_ACCESS_DENIED);
  EXPECT_EQ(security->Unlock(security, HddPasswordControl::Master, Of("SECRET").data()), EFI_ACCESS_DENIED);
  EXPECT_EQ(security->Unlock(security, HddPasswordControl::User, Of("SECRET").data()), EFI_SUCCESS);
  EXPECT_EQ(Read(0), EFI_SUCCESS);
  uint32_t flags = 0;
  ASSERT_EQ(security->PasswordFlags(security, &flags), EFI_SUCCESS);
  EXPECT_EQ(flags, hdd_flags::kMasterPromptAllowed | hdd_flags::kUserPasswordPresent);
}

TEST_F(LockableDiskTest, FiveWrongPasswordsExpireTheAttemptsUntilPowerOff) {
  PowerOn();
  SetUser("SECRET");
  disk.reset();
  PowerOn();
  for (int attempt = 0; attempt < 5; ++attempt)
    EXPECT_EQ(security->Unlock(security, HddPasswordControl::User, Of("WRONG").data()), EFI_ACCESS_DENIED);
  EXPECT_TRUE(DiskStatus() & hdd_status::kAttemptsExpired);
  EXPECT_EQ(security->Unlock(security, HddPasswordControl::User, Of("SECRET").data()), EFI_ACCESS_DENIED);

  disk.reset();
  PowerOn();
  EXPECT_EQ(security->Unlock(security, HddPasswordControl::User, Of("SECRET").data()), EFI_SUCCESS);
}

TEST_F(LockableDiskTest, AFinishedSessionRefusesSecurityCommands) {
  PowerOn();
  SetUser("SECRET");
  ASSERT_EQ(security->Finish(security), EFI_SUCCESS);
  EXPECT_TRUE(DiskStatus() & hdd_status::kFrozen);
  EXPECT_EQ(security->SetPassword(security, HddPasswordControl::User, Of("NEW").data(), kHddPasswordRevision),
            EFI_ACCESS_DENIED);
  EXPECT_EQ(security->DisablePassword(security, HddPasswordControl::User, Of("SECRET").data()), EFI_ACCESS_DENIED);
  EXPECT_EQ(Read(0), EFI_SUCCESS);
}

TEST_F(LockableDiskTest, RemovingThePasswordNeedsIt) {
  PowerOn();
  SetUser("SECRET");
  EXPECT_EQ(security->DisablePassword(security, HddPasswordControl::User, Of("WRONG").data()), EFI_ACCESS_DENIED);
  EXPECT_EQ(security->DisablePassword(security, HddPasswordControl::User, Of("SECRET").data()), EFI_SUCCESS);
  disk.reset();
  PowerOn();
  EXPECT_EQ(DiskStatus(), hdd_status::kSupported);
}

TEST_F(LockableDiskTest, TransfersOutsideTheDiskAreRefused) {
  PowerOn();
  EXPECT_EQ(Read(LockableDisk::kBlockCount - 1), EFI_SUCCESS);
  EXPECT_EQ(Read(LockableDisk::kBlockCount - 1, 2), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Read(UINT64_MAX), EFI_INVALID_PARAMETER);
  std::array<uint8_t, 100> odd{};
  EXPECT_EQ(blockIo->ReadBlocks(blockIo, blockIo->media->mediaId, 0, odd.size(), odd.data()), EFI_BAD_BUFFER_SIZE);
  EXPECT_EQ(blockIo->ReadBlocks(blockIo, blockIo->media->mediaId + 1, 0, 0, odd.data()), EFI_MEDIA_CHANGED);
}

}  // namespace
