#include "uefi/device_path.h"

#include <gtest/gtest.h>

namespace {

TEST(DevicePath, ParsesWhatItBuiltAndIgnoresWhatFollowsTheEnd) {
  const OwnedDevicePath file = FileDevicePath(nullptr, u"\\a");
  const std::vector<uint8_t> bytes = {4, 4, 10, 0, '\\', 0, 'a', 0, 0, 0, 0x7F, 0xFF, 4, 0, 0xEE};

  const auto parsed = OwnedDevicePath::Parse(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, file);

  const OwnedDevicePath twice = DevicePathAppend(file.get(), file.get());
  EXPECT_EQ(twice.Nodes().size(), 2u);
  EXPECT_TRUE(twice.StartsWith(file));
  EXPECT_FALSE(file.StartsWith(twice));
}

TEST(DevicePath, FindsTheFirmwareFileThatAPathEndsIn) {
  constexpr Guid kVolume = "11111111-2222-3333-4444-555555555555"_guid;
  constexpr Guid kFile = "6F0C2B4E-91D3-4A57-B8E2-0C5A7D19F346"_guid;
  OwnedDevicePath path;
  path.Append(path_node::kFirmwareVolume, BytesOf(kVolume)).Append(path_node::kFirmwareFile, BytesOf(kFile));
  const Result<Guid> name = FirmwareFileName(path.get());
  ASSERT_TRUE(name);
  EXPECT_EQ(*name, kFile);
  EXPECT_EQ(FirmwareFileName(FileDevicePath(nullptr, u"\\a").get()).status(), EFI_NOT_FOUND);
  EXPECT_EQ(FirmwareFileName(nullptr).status(), EFI_NOT_FOUND);
}

TEST(DevicePath, RefusesMalformedBytes) {
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"no end node", {1, 1, 6, 0, 0, 0}},
      {"a node of length zero", {1, 1, 0, 0, 0x7F, 0xFF, 4, 0}},
      {"a node longer than the bytes", {1, 1, 40, 0, 0x7F, 0xFF, 4, 0}},
  };
  for (const auto& [fault, bytes] : cases) EXPECT_FALSE(OwnedDevicePath::Parse(bytes)) << fault;
}

}  // namespace
