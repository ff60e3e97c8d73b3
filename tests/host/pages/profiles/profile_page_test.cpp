// The user-profile page's files: the names that it takes, a save that replaces an older file only once all its new
// bytes are on the drive and never touches a directory, and the settings list's text.
#include "pages/profiles/profile_page.h"

#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"
#include "tests/support/host_volume.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace {

// The rejected names are empty, hold a character that FAT does not allow in a name (a path
// separator, a colon, a wildcard, a quote, a control character), or end in a dot or a space. FAT
// drivers drop such an ending, so the file would be found under another name. Dots and spaces
// inside a name are fine.
TEST(ProfileName, OnlyNamesThatFatKeepsAsTheyAreArePassed) {
  const struct {
    StringView name;
    bool valid;
  } kCases[] = {
      {u"PROFILE1", true}, {u"my oc 2", true}, {u"a.b", true},   {u"", false},     {u"..\\X", false},
      {u"A/B", false},     {u"C:", false},     {u"*", false},    {u"a?b", false},  {u"\"q\"", false},
      {u"<>", false},      {u"a|b", false},    {u"end.", false}, {u"end ", false}, {u"tab\tname", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(ProfileNameValid(c.name), c.valid) << ToUtf8(c.name);
}

class ProfileFileTest : public ::testing::Test {
 protected:
  // The scan runs after stick_ is in place and gives it the name fs0:, which Save() puts before
  // each file name.
  ProfileFileTest() { EXPECT_EQ(usb_.UsbFsListScan(), EFI_SUCCESS); }

  Status Save(StringView name, const std::vector<uint8_t>& bytes) {
    return ProfileFileReplace(usb_, String(u"fs0:\\") + String(name), bytes);
  }

  HostFirmware firmware_;
  // A small capacity, so that a test can run the drive out of room with a modest buffer.
  HostVolume stick_{{.label = u"STICK", .capacity = 64 * kKiB}};
  uint8_t marker_ = 0;
  // Installing a marker protocol yields a real handle, which UsbFiles needs as its image handle.
  InstalledProtocol image_ = *InstalledProtocol::Install(Guid{}, &marker_);
  UsbFiles usb_{image_.handle()};
};

TEST_F(ProfileFileTest, ASaveWritesTheFileAndASecondReplacesItWhole) {
  const std::vector<uint8_t> first(5000, 0xA5);
  // Much shorter than the first, so a tail of the older 5000 bytes would show if the file were
  // only overwritten from its start.
  const std::vector<uint8_t> second = {1, 2, 3};
  ASSERT_EQ(Save(u"OC.CMO", first), EFI_SUCCESS);
  EXPECT_EQ(stick_.ReadFile(u"\\OC.CMO"), first);
  ASSERT_EQ(Save(u"OC.CMO", second), EFI_SUCCESS);
  EXPECT_EQ(stick_.ReadFile(u"\\OC.CMO"), second);
  EXPECT_EQ(stick_.List(u"\\"), std::vector<String>{u"OC.CMO"});
  EXPECT_EQ(stick_.openFiles(), 0u);
}

TEST_F(ProfileFileTest, AFailedWriteLeavesTheOlderFileAsItWas) {
  const std::vector<uint8_t> old(1000, 0x11);
  stick_.WriteFile(u"\\OC.CMO", old);
  // More than the stick holds beside the old file.
  EXPECT_TRUE(Failed(Save(u"OC.CMO", std::vector<uint8_t>(80 * kKiB, 0x22))));
  EXPECT_EQ(stick_.ReadFile(u"\\OC.CMO"), old);
  // The failed save leaves no temporary file beside the old one either.
  EXPECT_EQ(stick_.List(u"\\"), std::vector<String>{u"OC.CMO"});

  stick_.SetReadOnly(true);
  EXPECT_EQ(Save(u"OC.CMO", {9}), EFI_WRITE_PROTECTED);
  // No older file exists here; the status is the same and no empty file may be left under the new
  // name.
  EXPECT_EQ(Save(u"NEW.CMO", {9}), EFI_WRITE_PROTECTED);
  EXPECT_EQ(stick_.ReadFile(u"\\OC.CMO"), old);
  EXPECT_FALSE(stick_.Exists(u"\\NEW.CMO"));
  EXPECT_EQ(stick_.openFiles(), 0u);
}

TEST_F(ProfileFileTest, ADirectoryOfThatNameIsNeverRemoved) {
  stick_.WriteFile(u"\\KEEP.CMO\\inside.txt", std::vector<uint8_t>{7});
  // The replace must look at what holds the name before deleting it. The listing below also shows
  // that no temporary file stays behind.
  EXPECT_EQ(Save(u"KEEP.CMO", {1, 2}), EFI_ACCESS_DENIED);
  EXPECT_EQ(stick_.ReadFile(u"\\KEEP.CMO\\inside.txt"), std::vector<uint8_t>{7});
  EXPECT_EQ(stick_.List(u"\\"), std::vector<String>{u"KEEP.CMO"});
}

TEST_F(ProfileFileTest, NewBytesLeftUnderTheirTemporaryNameAreTakenBackBeforeTheNextSave) {
  const std::vector<uint8_t> old(1000, 0x11);
  const std::vector<uint8_t> second(300, 0x22);
  stick_.WriteFile(u"\\OC.CMO", old);
  // The older file goes, then the new one cannot take its name.
  firmware_.faults().FailNth("SetInfo", 1, EFI_DEVICE_ERROR, u"\\OC.CMO.NEW");
  // UEFI renames a file through SetInfo. When that fails, the new bytes are already complete under
  // the temporary name and the older file is gone, so OC.CMO.NEW is the only copy and must be
  // kept.
  EXPECT_EQ(Save(u"OC.CMO", second), EFI_DEVICE_ERROR);
  EXPECT_EQ(stick_.ReadFile(u"\\OC.CMO.NEW"), second);
  EXPECT_FALSE(stick_.Exists(u"\\OC.CMO"));

  // The next save of that name fails to write, yet the bytes of the last one are now under the name.
  firmware_.faults().FailNth("Write", 1, EFI_DEVICE_ERROR, u"\\OC.CMO.NEW");
  EXPECT_TRUE(Failed(Save(u"OC.CMO", std::vector<uint8_t>(200, 0x33))));
  // The pending file has to take its name before the temporary name is written again; otherwise
  // the failing write would destroy the only copy.
  EXPECT_EQ(stick_.ReadFile(u"\\OC.CMO"), second);

  ASSERT_EQ(Save(u"OC.CMO", {4, 5}), EFI_SUCCESS);
  EXPECT_EQ(stick_.ReadFile(u"\\OC.CMO"), (std::vector<uint8_t>{4, 5}));
  EXPECT_EQ(stick_.List(u"\\"), std::vector<String>{u"OC.CMO"});
  EXPECT_EQ(stick_.openFiles(), 0u);
}

TEST_F(ProfileFileTest, OnlyATemporaryFileWithoutItsNamesakeIsCompleted) {
  const std::vector<uint8_t> kept = {1};
  const std::vector<uint8_t> unfinished = {2, 2};
  stick_.WriteFile(u"\\A.CMO", kept);
  stick_.WriteFile(u"\\A.CMO.NEW", unfinished);
  stick_.WriteFile(u"\\B.CMO.NEW", unfinished);
  // Both files exist, so the temporary one may be incomplete: the older file is removed only once
  // all the new bytes are written. Neither is touched.
  EXPECT_EQ(ProfilePendingFinish(usb_, u"fs0:\\A.CMO"), EFI_SUCCESS);
  // Here the older file is gone, which means that the temporary one was complete, so it gets the
  // final name.
  EXPECT_EQ(ProfilePendingFinish(usb_, u"fs0:\\B.CMO"), EFI_SUCCESS);
  // With neither file there is nothing to finish, and that counts as success.
  EXPECT_EQ(ProfilePendingFinish(usb_, u"fs0:\\C.CMO"), EFI_SUCCESS);
  EXPECT_EQ(stick_.ReadFile(u"\\A.CMO"), kept);
  EXPECT_EQ(stick_.ReadFile(u"\\A.CMO.NEW"), unfinished);
  EXPECT_EQ(stick_.ReadFile(u"\\B.CMO"), unfinished);
  EXPECT_FALSE(stick_.Exists(u"\\B.CMO.NEW"));
  EXPECT_FALSE(stick_.Exists(u"\\C.CMO"));

  firmware_.faults().FailAll("SetInfo", EFI_WRITE_PROTECTED);
  stick_.WriteFile(u"\\D.CMO.NEW", unfinished);
  // A rename that fails is reported, and the temporary file stays for a later attempt.
  EXPECT_EQ(ProfilePendingFinish(usb_, u"fs0:\\D.CMO"), EFI_WRITE_PROTECTED);
  EXPECT_EQ(stick_.ReadFile(u"\\D.CMO.NEW"), unfinished);
  EXPECT_EQ(stick_.openFiles(), 0u);
}

TEST(ProfileSettingsText, ByteOrderMarkTimeStampAndCrLfLines) {
  const Time now{.year = 2026, .month = 12, .day = 29, .hour = 14, .minute = 5, .second = 9};
  const String lines[] = {u"Fan Mode [Silent]", u"Fan Mode [Silent]"};
  const std::vector<uint8_t> text = ProfileSettingsText(now, lines);
  String expected(1, u'\xFEFF');
  // Each part of the time stamp has two digits, so minute 5 becomes 05 and second 9 becomes 09.
  // Equal lines are both kept, and the last line ends in CR LF too.
  expected += u"[26/12/29 14:05:09]\r\nFan Mode [Silent]\r\nFan Mode [Silent]\r\n";
  ASSERT_EQ(text.size(), expected.size() * 2);
  // The mark U+FEFF is stored low byte first, which tells a reader that the text is UTF-16
  // little-endian.
  EXPECT_EQ(text[0], 0xFF);
  EXPECT_EQ(text[1], 0xFE);
  EXPECT_EQ(String(reinterpret_cast<const char16_t*>(text.data()), text.size() / 2), expected);
}

}  // namespace
