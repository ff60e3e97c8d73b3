/*
 * Checks two things behind the information pages: writing formatted text into a registered string
 * package, and the readings that BoardInfo gives as text. The string tests register packages with
 * the host's HII database, change a string by its id and read it back in each language. The board
 * tests run BoardInfoInit once with the sensors rig and filled stores and once with neither, so
 * they cover both full readings and the "N/A" fallback.
 */
#include "pages/info/board_info.h"

#include <gtest/gtest.h>

#include "engine/hii_services.h"
#include "protocols/board_info.h"
#include "tests/host/board/monitor/sensors_rig.h"
#include "tests/host/pages/info/info_fakes.h"
#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/support/hii/host_hii.h"

namespace {

class StringFormatTest : public testing::Test {
 protected:
  // Has to run before Text or any formatting call, because it fills hii_ and handle_.
  void Register(std::vector<std::vector<uint8_t>> packages) {
    HiiServicesFind(hii_);
    const std::vector<uint8_t> list = hii_fixture::PackageList(hii_fixture::kListGuid, packages);
    ASSERT_EQ(hii_.database->NewPackageList(hii_.database, hii_fixture::AsList(list), nullptr, &handle_), EFI_SUCCESS);
  }
  String Text(const char* language, StringId id) {
    std::vector<char16_t> buffer(4096);
    // GetString counts the buffer in bytes, not characters.
    size_t size = buffer.size() * sizeof(char16_t);
    // A failed lookup gives a visible mark in place of the buffer's content, so a comparison with
    // the expected text fails.
    if (Failed(hii_.strings->GetString(hii_.strings, language, handle_, id, buffer.data(), &size, nullptr)))
      return u"?";
    return buffer.data();
  }

  HostFirmware firmware_;
  HiiServices hii_;
  HiiHandle handle_ = nullptr;
};

TEST_F(StringFormatTest, TheTextGoesIntoEveryLanguage) {
  Register({hii_fixture::StringsPackage("en-US", hii_fixture::StringBlocks({u"One", u"Two"})),
            hii_fixture::StringsPackage("fr-FR", hii_fixture::StringBlocks({u"Un", u"Deux"})),
            hii_fixture::StringsPackage("ja-JP", hii_fixture::StringBlocks({u"Ichi", u"Ni"}))});
  ASSERT_EQ(HiiSetStringFormat(handle_, 2, u"%d MHz on %s", 3600, u"DIMM_A2"), EFI_SUCCESS);
  for (const char* language : {"en-US", "fr-FR", "ja-JP"}) {
    EXPECT_EQ(Text(language, 2), u"3600 MHz on DIMM_A2") << language;
    EXPECT_NE(Text(language, 1), u"3600 MHz on DIMM_A2") << "another string stays";
  }
  const String longText(3000, u'x');
  // 2047 characters and the terminator make 2048, so 953 of the 3000 are dropped. The 4096
  // characters that Text reads into are more than enough to show that the cut was not made there.
  ASSERT_EQ(HiiSetStringFormat(handle_, 1, u"%s", longText), EFI_SUCCESS);
  EXPECT_EQ(Text("fr-FR", 1), String(2047, u'x')) << "cut to the buffer";
}

TEST_F(StringFormatTest, AStringThatNoLanguageHasFails) {
  Register({hii_fixture::StringsPackage("en-US", hii_fixture::StringBlocks({u"One"}))});
  // Only one string is registered, so id 9 has nothing to replace; the call reports that rather
  // than adding a string.
  EXPECT_TRUE(Failed(HiiSetStringFormat(handle_, 9, u"lost")));
}

struct InitNeeds : BoardInfoNeeds {
  void SetResetPending() override {}
  void FanDataLoad() override { ++fanLoads; }
  int fanLoads = 0;
};

// The reference board answers every reading that the pages show: none of them is "N/A".
TEST(BoardInfoTest, TheReferenceBoardAnswersEveryReading) {
  HostFirmware firmware;
  SensorsRig rig;
  WorkingCopies copies{firmware};
  // The stores are filled before BoardInfoInit runs, so that it starts from complete settings.
  StoresFill(copies);
  InitNeeds needs;
  BoardInfo info{needs};
  info.BoardInfoInit();
  EXPECT_EQ(needs.fanLoads, 1);
  EXPECT_NE(info.MemoryProfiles(), nullptr);

  // Without this time the rotors would not have reached their speeds when the fan items are read
  // below.
  firmware.Advance(Seconds(30));  // the fans spin up
  for (uint32_t item = 0; item <= Raw(InfoItem::CpuOptFan); ++item) {
    if (item == 19 || item == 20) continue;
    const auto text = info.InfoItemGet(item);
    ASSERT_TRUE(text) << item;
    EXPECT_EQ(text->find(u"N/A"), String::npos) << item << ": " << ToUtf8(*text);
    EXPECT_EQ(text->find(kWarningColour), String::npos) << item << " warns: " << ToUtf8(*text);
  }
  EXPECT_EQ(info.InfoItemGet(Raw(InfoItem::Ratio)), u"36x");
  EXPECT_EQ(info.InfoItemGet(Raw(InfoItem::MemorySummary)), u"16384 MB (DDR4 3200MHz)");
  // Two of the four slots hold a module.
  for (uint8_t slot = 0; slot < info.Record().memorySlotCount; ++slot) {
    String line;
    info.DimmLineGet(slot, line);
    // Slots count from 0: 0 and 2 are empty and end in "N/A", while 1 and 3 hold the modules.
    EXPECT_EQ(line.ends_with(u"N/A"), slot % 2 == 0) << ToUtf8(line);
  }
  ASSERT_TRUE(info.Tuning().TuningProfileGet());
  EXPECT_EQ(info.CurrentValueIndicator(2058), kChannelBoxes);
}

// With no sensors rig there is no board service to find. Init must still get as far as
// FanDataLoad, exactly once, and leave the memory profiles null and the disk lines at "N/A".
TEST(BoardInfoTest, InitWithoutAnyBoardServiceStillLoadsTheFanData) {
  HostFirmware firmware;
  InitNeeds needs;
  BoardInfo info{needs};
  info.BoardInfoInit();
  EXPECT_EQ(needs.fanLoads, 1);
  EXPECT_EQ(info.MemoryProfiles(), nullptr);
  for (size_t line = 0; line < info.Record().storagePortCount; ++line)
    EXPECT_TRUE(info.DiskLineGet(line).ends_with(u"N/A")) << line;
}

}  // namespace
