// Taking records out of a page's layout table.
#include "gui/tree/page_items.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> Ids(std::span<const PageItemRecord> table) {
  std::vector<uint32_t> ids;
  for (const PageItemRecord& record : table) ids.push_back(record.id);
  return ids;
}

TEST(PageItemsTest, ListedIdsGoAndTheCountEndsAtTheEndRecord) {
  PageItemRecord table[] = {{.id = 1}, {.id = 2, .text = 7}, {.id = 3}, {.id = 2}, {.id = 4}, {}};
  uint32_t count = std::size(table);
  const uint32_t ids[] = {3, 9, 1};
  ASSERT_EQ(PageItemsRemoveIds(table, count, ids), EFI_SUCCESS);
  EXPECT_EQ(Ids(table), (std::vector<uint32_t>{2, 2, 4, 0, 0, 0}));
  EXPECT_EQ(table[0].text, 7);
  EXPECT_EQ(count, 4u);
}

TEST(PageItemsTest, OfTwoAdjacentRecordsOfOneIdOnlyTheFirstGoes) {
  PageItemRecord table[] = {{.id = 5}, {.id = 5}, {.id = 6}, {}};
  uint32_t count = std::size(table);
  const uint32_t ids[] = {5};
  ASSERT_EQ(PageItemsRemoveIds(table, count, ids), EFI_SUCCESS);
  EXPECT_EQ(Ids(table), (std::vector<uint32_t>{5, 6, 0, 0}));
  EXPECT_EQ(count, 3u);
}

TEST(PageItemsTest, AnEmptyTableOrCountIsRefusedAndACountBeyondTheTableIsBounded) {
  PageItemRecord table[] = {{.id = 1}, {.id = 2}};
  uint32_t none = 0;
  const uint32_t ids[] = {2};
  EXPECT_EQ(PageItemsRemoveIds(table, none, ids), EFI_UNSUPPORTED);
  uint32_t count = 0;
  EXPECT_EQ(PageItemsRemoveIds({}, count = 3, ids), EFI_UNSUPPORTED);
  uint32_t tooMany = 50;
  ASSERT_EQ(PageItemsRemoveIds(table, tooMany, ids), EFI_SUCCESS);
  EXPECT_EQ(Ids(table), (std::vector<uint32_t>{1, 2})) << "the last record is the end record and is never examined";
  EXPECT_EQ(tooMany, 2u);
}

}  // namespace
