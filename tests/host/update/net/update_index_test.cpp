#include "update/net/update_index.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Entry(std::string_view version, std::string_view path, std::string_view date = "05/11/2019",
                  std::string_view lineEnd = "\r\n") {
  std::string text;
  text += "<version> " + std::string(version) + std::string(lineEnd);
  text += "<release-date>\t" + std::string(date) + std::string(lineEnd);
  text += "<path> " + std::string(path) + std::string(lineEnd);
  return text;
}

TEST(UpdateIndex, OffersTheHighestCompleteEntryWhole) {
  const std::string text = "Kestrelon firmware\r\n" + Entry("0401", "\\fw\\k\\K0401.CAP") +
                           Entry("0403", "\\fw\\k\\K0403.CAP", "01/02/2021") + Entry("0402", "\\fw\\k\\K0402.CAP");
  const UpdateIndex index = AnalyzeIdx(text);
  ASSERT_EQ(index.entries.size(), 3u);
  const UpdateIndexEntry* newest = index.Newest();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->version, 403u);
  EXPECT_EQ(newest->name, u"K0403.CAP");
  EXPECT_EQ(newest->romPath, u"\\fw\\k");
  EXPECT_EQ(newest->day, 1);
  EXPECT_EQ(newest->month, 2);
  EXPECT_EQ(newest->year, 21);
  EXPECT_EQ(index.entries[2].name, u"K0402.CAP");
}

TEST(UpdateIndex, ReadsDatesAndBothKindsOfSeparator) {
  const UpdateIndex index = AnalyzeIdx(Entry("0310", "/a/b/X.CAP", "05/11/2019", "\n") + Entry("1", "\\a/b\\c/Y.CAP"));
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.entries[0].version, 310u);
  EXPECT_EQ(index.entries[0].day, 5);
  EXPECT_EQ(index.entries[0].month, 11);
  EXPECT_EQ(index.entries[0].year, 19);
  // A line that ends in a line feed alone keeps its last character.
  EXPECT_EQ(index.entries[0].name, u"X.CAP");
  EXPECT_EQ(index.entries[0].romPath, u"/a/b");
  // With both, the line is split at its last backslash.
  EXPECT_EQ(index.entries[1].romPath, u"\\a/b");
  EXPECT_EQ(index.entries[1].name, u"c/Y.CAP");
}

TEST(UpdateIndex, IncompleteEntriesAreNotOffered) {
  struct Case {
    const char* what;
    std::string text;
    size_t complete;
    uint64_t newest;
  };
  const Case cases[] = {
      {"empty", "", 0, 0},
      {"no tags", "<html>404</html>", 0, 0},
      {"version only", "<version> 0999\r\n", 0, 0},
      {"newer entry without a path", Entry("0401", "\\a\\A.CAP") + "<version> 0999\r\n<release-date> 1/1/2020\r\n", 1,
       401},
      {"path without separator", Entry("0999", "NOSEPARATOR") + Entry("0401", "\\a\\A.CAP"), 1, 401},
      {"path without a file name", Entry("0999", "\\a\\") + Entry("0401", "\\a\\A.CAP"), 1, 401},
      {"date without separators", Entry("0401", "\\a\\A.CAP", "2020"), 1, 401},
  };
  for (const Case& c : cases) {
    const UpdateIndex index = AnalyzeIdx(c.text);
    EXPECT_EQ(index.entries.size(), c.complete) << c.what;
    const UpdateIndexEntry* newest = index.Newest();
    EXPECT_EQ(newest ? newest->version : 0, c.newest) << c.what;
  }
}

TEST(UpdateIndex, ReadsAtMostTwentyEntries) {
  std::string text;
  for (int version = 1; version <= 21; ++version) text += Entry(std::to_string(version), "\\d\\F.CAP");
  const UpdateIndex index = AnalyzeIdx(text);
  EXPECT_EQ(index.entries.size(), kUpdateIndexEntryLimit);
  EXPECT_EQ(index.Newest()->version, 20u);
}

TEST(UpdateIndex, StaysWithinTheTextAtItsEnd) {
  // Tags at the very end, with no value and no line end after them.
  EXPECT_TRUE(AnalyzeIdx("<version>").entries.empty());
  EXPECT_TRUE(AnalyzeIdx("<version>7<release-date>1/2/3<path>\\").entries.empty());
  const UpdateIndex index = AnalyzeIdx("<version>7<release-date>1/2/3<path>\\X");
  ASSERT_EQ(index.entries.size(), 1u);
  EXPECT_EQ(index.entries[0].version, 7u);
  EXPECT_EQ(index.entries[0].name, u"X");
}

}  // namespace
