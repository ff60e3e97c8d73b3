#include <gtest/gtest.h>

#include <cstring>

#include "board/flash/flash_image.h"
#include "protocols/flash_update.h"
#include "tests/support/host_block_device.h"
#include "tests/support/host_firmware.h"
#include "tools/capsule/capsule_pack.h"
#include "uefi/bytes.h"
#include "uefi/handles.h"

namespace board::flash {
Status FlashUpdateDriverMain(Handle image, SystemTable* system);
}

namespace {

using namespace board::flash;

std::vector<uint8_t> FirmwareImage(const char* model, const char* minor, size_t size = kChipSize) {
  ImageHeader header{};
  memcpy(header.signature, kImageSignature, sizeof kImageSignature);
  memcpy(header.model, model, strlen(model));
  memcpy(header.versionMajor, "02", 2);
  memcpy(header.versionMinor, minor, strlen(minor));
  memcpy(header.date, "12/29/2026", 10);
  header.imageSize = static_cast<uint32_t>(size);
  std::vector<uint8_t> image(size);
  for (size_t index = 0; index < size; ++index) image[index] = static_cast<uint8_t>(index * 31 + minor[1]);
  BytesCopy(image, BytesOf(header));
  return image;
}

int progressCalls = 0;
void EFIAPI CountProgress() { ++progressCalls; }

class FlashUpdateDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> running = FirmwareImage(kBoardModel, "19");
    BytesCopy(chip_.bytes(), running);
    ASSERT_EQ(firmware.StartDriver(FlashUpdateDriverMain).status, EFI_SUCCESS);
    driver_ = LocateProtocol<FlashUpdateProtocol>();
    ASSERT_NE(driver_, nullptr);
    progressCalls = 0;
  }

  static std::vector<uint8_t> CapsuleOf(std::vector<uint8_t> image) {
    return *capsule_pack::Pack({.driver = {'M', 'Z'}, .flashImage = std::move(image)});
  }

  std::string Text(const char* text) const { return text ? text : "(none)"; }

  HostFirmware firmware;
  HostBlockDevice chip_{{.blockSize = 512, .blocks = kChipSize / 512, .removable = false}};
  FlashUpdateProtocol* driver_ = nullptr;
};

TEST_F(FlashUpdateDriver, ReportsTheRunningFirmwareThenTheVerifiedImage) {
  EXPECT_EQ(Text(driver_->info->model), kBoardModel);
  EXPECT_EQ(Text(driver_->info->versionMajor) + Text(driver_->info->versionMinor), "0219");
  const std::vector<uint8_t> capsule = CapsuleOf(FirmwareImage(kBoardModel, "20"));
  EXPECT_EQ(driver_->Verify(capsule.data(), nullptr, kFlashCallFlags), kFlashResultOk);
  EXPECT_EQ(Text(driver_->info->versionMinor), "20");
  EXPECT_EQ(Text(driver_->info->date), "12/29/2026");
}

TEST_F(FlashUpdateDriver, WritesTheWholeChipAndCountsDown) {
  const std::vector<uint8_t> image = FirmwareImage(kBoardModel, "20");
  const std::vector<uint8_t> capsule = CapsuleOf(image);
  ASSERT_EQ(driver_->Flash(capsule.data(), CountProgress, kFlashCallFlags), kFlashResultOk);
  EXPECT_TRUE(BytesEqual(chip_.bytes(), image));
  EXPECT_EQ(*driver_->info->progress, 0u);
  EXPECT_EQ(progressCalls, static_cast<int>(kChipSize / (64 * kKiB)));
}

TEST_F(FlashUpdateDriver, RefusesImagesThatAreNotThisBoardsAndLeavesTheChip) {
  const std::vector<uint8_t> before(chip_.bytes().begin(), chip_.bytes().end());
  std::vector<uint8_t> damaged = FirmwareImage(kBoardModel, "20");
  damaged[0] ^= 1;
  const struct {
    const char* what;
    std::vector<uint8_t> capsule;
    const char* failure;
  } cases[] = {
      {"another board's", CapsuleOf(FirmwareImage("Harrowgate", "20")), "The image is made for another board."},
      {"a damaged one", CapsuleOf(damaged), "The firmware image is damaged."},
      {"a short one", CapsuleOf(FirmwareImage(kBoardModel, "20", kChipSize / 2)), "The image does not fit"},
      {"none", CapsuleOf({}), "The file holds no firmware image."},
  };
  for (const auto& test : cases) {
    EXPECT_NE(driver_->Verify(test.capsule.data(), nullptr, kFlashCallFlags), kFlashResultOk) << test.what;
    EXPECT_NE(driver_->Flash(test.capsule.data(), CountProgress, kFlashCallFlags), kFlashResultOk) << test.what;
    EXPECT_EQ(Text(driver_->info->failure).rfind(test.failure, 0), 0u) << test.what << ": " << driver_->info->failure;
  }
  EXPECT_TRUE(BytesEqual(chip_.bytes(), before));
  EXPECT_EQ(progressCalls, 0);
}

TEST_F(FlashUpdateDriver, AFailingWriteIsReported) {
  firmware.faults().FailNth("WriteBlocks", 3, EFI_DEVICE_ERROR);
  const std::vector<uint8_t> capsule = CapsuleOf(FirmwareImage(kBoardModel, "20"));
  EXPECT_NE(driver_->Flash(capsule.data(), CountProgress, kFlashCallFlags), kFlashResultOk);
  EXPECT_EQ(Text(driver_->info->failure), "Writing the flash chip failed.");
  EXPECT_EQ(progressCalls, 2);
}

}  // namespace
