#include "board/loader/boot_mode.h"

#include <gtest/gtest.h>

#include <map>

#include "uefi/hob.h"

namespace loader {
namespace {

// The configuration device as the machine's emulator serves it: a signature item, a directory item and the files.
class FakeFirmwareConfig final : public FirmwareConfigPorts {
 public:
  void AddFile(std::string_view name, std::string_view contents) {
    const auto item = static_cast<uint16_t>(kFirstFileItem + files_.size());
    files_.push_back({std::string(name), item, contents.size()});
    items_[item] = std::vector<uint8_t>(contents.begin(), contents.end());
  }
  void SetSignature(std::string_view signature) { signature_ = signature; }

  void Select(uint16_t item) override {
    selected_ = Contents(item);
    offset_ = 0;
  }
  uint8_t ReadByte() override { return offset_ < selected_.size() ? selected_[offset_++] : 0; }

 private:
  static constexpr uint16_t kFirstFileItem = 0x20;
  struct File {
    std::string name;
    uint16_t item;
    size_t size;
  };

  std::vector<uint8_t> Contents(uint16_t item) const {
    if (item == 0) return {signature_.begin(), signature_.end()};
    if (item == 0x19) {
      ByteWriter directory;
      directory.U32Be(static_cast<uint32_t>(files_.size()));
      for (const File& file : files_) {
        directory.U32Be(static_cast<uint32_t>(file.size)).U16Be(file.item).U16(0);
        std::vector<uint8_t> name(56);
        std::copy(file.name.begin(), file.name.end(), name.begin());
        directory.Bytes(name);
      }
      return directory.Take();
    }
    const auto found = items_.find(item);
    return found == items_.end() ? std::vector<uint8_t>{} : found->second;
  }

  std::string signature_ = "QEMU";
  std::vector<File> files_;
  std::map<uint16_t, std::vector<uint8_t>> items_;
  std::vector<uint8_t> selected_;
  size_t offset_ = 0;
};

TEST(FirmwareConfig, FindsAFileByItsNameAmongOthers) {
  FakeFirmwareConfig device;
  device.AddFile("etc/boot-menu-wait", "12345");
  device.AddFile(std::string(kBootModeFile), "0x20");
  const auto file = FirmwareConfigFile(device, kBootModeFile, 32);
  ASSERT_TRUE(file);
  EXPECT_EQ(std::string(file->begin(), file->end()), "0x20");
}

TEST(FirmwareConfig, RefusesAMissingFileAMissingDeviceAndAnOversizedFile) {
  FakeFirmwareConfig device;
  device.AddFile("opt/kestrelon/boot-mode-old", "0x12");
  EXPECT_EQ(FirmwareConfigFile(device, kBootModeFile, 32).status(), EFI_NOT_FOUND);
  device.AddFile(std::string(kBootModeFile), std::string(64, '1'));
  EXPECT_EQ(FirmwareConfigFile(device, kBootModeFile, 32).status(), EFI_BAD_BUFFER_SIZE);
  // Ports that lead to no device read as ones, or as whatever happens to answer there.
  device.SetSignature("\xFF\xFF\xFF\xFF");
  EXPECT_EQ(FirmwareConfigFile(device, kBootModeFile, 32).status(), EFI_NOT_FOUND);
}

TEST(BootModeKnob, ReadsDecimalAndHexadecimalAndRefusesAnythingElse) {
  const struct {
    std::string_view text;
    std::optional<uint32_t> mode;
  } cases[] = {
      {"0x20", 0x20},
      {"0X12\n", 0x12},
      {" 18 ", 18},
      {"0", 0},
      {"0xffffffff", 0xFFFFFFFF},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"recovery", std::nullopt},
      {"0x1g", std::nullopt},
      {"4294967296", std::nullopt},
      {"1 2", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(BootModeParse(c.text), c.mode) << c.text;
}

TEST(BootModeKnob, WritesTheModeIntoTheHandOffRecordAlone) {
  struct List {
    HandoffInfoTable handoff;
    uint8_t rest[8];
  } list{};
  list.handoff.header = {HobType::Handoff, sizeof(list.handoff) + 4, 0};
  std::fill(std::begin(list.rest), std::end(list.rest), 0xA5);
  ASSERT_EQ(HandoffBootModeSet(&list, 0x20), EFI_SUCCESS);
  EXPECT_EQ(list.handoff.bootMode, 0x20u);
  EXPECT_EQ(list.handoff.header.type, HobType::Handoff);
  EXPECT_EQ(list.rest[0], 0xA5);

  list.handoff.header.type = HobType::MemoryAllocation;
  EXPECT_EQ(HandoffBootModeSet(&list, 0x12), EFI_NOT_FOUND);
  EXPECT_EQ(list.handoff.bootMode, 0x20u);
  EXPECT_EQ(HandoffBootModeSet(nullptr, 0x12), EFI_NOT_FOUND);
}

TEST(CapsuleKnob, TheCapsuleJoinsACopyOfTheListBeforeItsEnd) {
  ByteWriter original;
  original.U16(Raw(HobType::Handoff)).U16(20).U32(0).U32(9).U32(0x12).U32(0).U32(0);  // 20 bytes, padded to 24
  original.U16(Raw(HobType::ResourceDescriptor)).U16(8).U32(0);
  original.U16(Raw(HobType::EndOfList)).U16(8).U32(0);
  const std::vector<uint8_t> list = original.Take();
  const std::vector<uint8_t> capsule(100, 0xCA);

  const Result<std::vector<uint8_t>> joined = HobListWithCapsule(list.data(), capsule);
  ASSERT_TRUE(joined);
  const std::vector<Hob> hobs = HobList(joined->data());
  ASSERT_EQ(hobs.size(), 3u);
  EXPECT_EQ(hobs[0].type, HobType::Handoff);
  EXPECT_EQ(hobs[1].type, HobType::ResourceDescriptor);
  EXPECT_EQ(hobs[2].type, HobType::UefiCapsule);
  EXPECT_EQ(ReadAt<uint64_t>(hobs[2].body, 0).ValueOr(0), reinterpret_cast<uint64_t>(capsule.data()));
  EXPECT_EQ(ReadAt<uint64_t>(hobs[2].body, 8).ValueOr(0), capsule.size());
  EXPECT_EQ(joined->size(), 24u + 8 + 24 + 8);

  EXPECT_EQ(HobListWithCapsule(nullptr, capsule).status(), EFI_NOT_FOUND);
}

}  // namespace
}  // namespace loader
