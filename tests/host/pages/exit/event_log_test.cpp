#include "pages/exit/event_log.h"

#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"

namespace {

constexpr Time kClock{.year = 2020, .month = 6, .day = 10, .hour = 14, .minute = 3, .second = 7};

Bytes Units(StringView text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2}; }

std::vector<String> Stored() {
  auto stored = kBiosEventLog.Read();
  if (!stored) return {};
  return EventLogLines({stored->data(), stored->size()});
}

class EventLogTest : public testing::Test {
 protected:
  HostFirmware firmware_;
};

TEST_F(EventLogTest, LinesAreFormattedAndLongOnesCut) {
  EXPECT_EQ(ChangeLineFormat(u"Boot Logo", u"Enabled", u"Disabled"), u"Boot Logo [Enabled]->[Disabled]");
  EXPECT_EQ(TimeStampLine(kClock), u"[2020/06/10 14:03:07]");
  EXPECT_EQ(TimeStampLine(std::nullopt), u"[00/00/00 00:00:00]");
  const String longValue(150, u'x');
  const String cut = ChangeLineFormat(u"Asset Tag", u"", longValue);
  EXPECT_EQ(cut.size(), kChangeLineCharacters);
  EXPECT_EQ(cut.substr(0, 14), u"Asset Tag []->");
}

TEST_F(EventLogTest, TheTextIsTheTimeStampAndEveryLineEachWithItsNul) {
  ChangeLogText log;
  const std::vector<String> lines = {u"A [1]->[2]", u"B [x]->[y]"};
  log.Rebuild(lines, kClock);
  EXPECT_TRUE(log.pending());
  const StringView expected(u"[2020/06/10 14:03:07]\0A [1]->[2]\0B [x]->[y]\0", 44);
  EXPECT_EQ(log.bytes().size(), 88u);
  EXPECT_TRUE(std::ranges::equal(log.bytes(), Units(expected)));

  log.Store();
  EXPECT_EQ(Stored(), (std::vector<String>{u"[2020/06/10 14:03:07]", u"A [1]->[2]", u"B [x]->[y]"}));
  EXPECT_FALSE(log.pending());
  EXPECT_EQ(LastModifiedRows().size(), 3u);
}

TEST_F(EventLogTest, NoChangesStoreNothingAndRebuildingGivesTheSameText) {
  ChangeLogText log;
  log.Rebuild({}, kClock);
  EXPECT_FALSE(log.pending());
  log.Store();
  EXPECT_FALSE(kBiosEventLog.Exists());
  EXPECT_EQ(LastModifiedRows(), (std::vector<String>{String(kNoChangesText)}));

  // Opening the popup twice before the save stores one time stamp and one copy of each line.
  const std::vector<String> lines = {u"A [1]->[2]"};
  log.Rebuild(lines, kClock);
  log.Rebuild(lines, kClock);
  log.Store();
  EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(EventLogTest, AStoredTextWithoutItsLastNulIsReadToItsEndAndNoFurther) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<String> lines;
  } cases[] = {
      {"two whole lines", {'a', 0, 0, 0, 'b', 0, 0, 0}, {u"a", u"b"}},
      {"no last NUL", {'a', 0, 0, 0, 'b', 0, 'c', 0}, {u"a", u"bc"}},
      {"an odd last byte", {'a', 0, 0, 0, 'b'}, {u"a"}},
      {"a single byte", {'a'}, {}},
      {"nothing", {}, {}},
  };
  for (const auto& stored : cases) {
    EXPECT_EQ(EventLogLines(stored.bytes), stored.lines) << stored.what;
  }
  const uint8_t unterminated[] = {'[', 0, ']', 0, 0, 0, 'x', 0};
  ASSERT_EQ(kBiosEventLog.Write(kVariableNvBootRuntime, unterminated), EFI_SUCCESS);
  EXPECT_EQ(LastModifiedRows(), (std::vector<String>{u"[]", u"x"}));
}

}  // namespace
