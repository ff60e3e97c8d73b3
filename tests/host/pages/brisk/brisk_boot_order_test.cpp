#include "pages/brisk/brisk_boot_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

std::vector<size_t> ShownWithout(std::span<const uint16_t> order, std::vector<uint16_t> hidden) {
  return BootOrderShownSlots(order, [&](uint16_t option) { return std::ranges::find(hidden, option) == hidden.end(); });
}

TEST(BriskBootOrder, ADragPermutesTheShownPlacesAndKeepsAHiddenOptionWhereItWas) {
  const std::vector<uint16_t> order = {1, 2, 3, 4};
  const std::vector<size_t> shown = ShownWithout(order, {2});
  EXPECT_EQ(shown, (std::vector<size_t>{0, 2, 3}));
  const std::vector<uint16_t> dragged = {4, 1, 3};
  EXPECT_EQ(BootOrderFromDrag(order, shown, dragged), (std::vector<uint16_t>{4, 2, 1, 3}));
}

TEST(BriskBootOrder, PlaceholdersStayAndALongListKeepsEveryOptionOnce) {
  // Twelve options with two disabled placeholders among them, the list reversed.
  std::vector<uint16_t> order(12);
  std::iota(order.begin(), order.end(), uint16_t{1});
  order[3] = kBootOrderPlaceholder;
  order[9] = kBootOrderPlaceholder;
  const std::vector<size_t> shown = ShownWithout(order, {});
  ASSERT_EQ(shown.size(), 10u);
  std::vector<uint16_t> dragged;
  for (const size_t slot : shown) dragged.insert(dragged.begin(), order[slot]);
  const std::optional<std::vector<uint16_t>> merged = BootOrderFromDrag(order, shown, dragged);
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->size(), order.size());
  EXPECT_EQ((*merged)[3], kBootOrderPlaceholder);
  EXPECT_EQ((*merged)[9], kBootOrderPlaceholder);
  EXPECT_EQ(merged->front(), 12);
  std::vector<uint16_t> sortedBefore = order, sortedAfter = *merged;
  std::ranges::sort(sortedBefore);
  std::ranges::sort(sortedAfter);
  EXPECT_EQ(sortedBefore, sortedAfter);
}

TEST(BriskBootOrder, AnOrderThatIsNoRearrangementOfTheShownOptionsIsRefused) {
  const std::vector<uint16_t> order = {1, 2, 3};
  const std::vector<size_t> shown = {0, 1, 2};
  const std::vector<std::vector<uint16_t>> refused = {{1, 2}, {1, 2, 3, 3}, {1, 1, 3}, {1, 2, 9}};
  for (const std::vector<uint16_t>& dragged : refused)
    EXPECT_FALSE(BootOrderFromDrag(order, shown, dragged)) << dragged.size();
  const std::vector<size_t> outside = {0, 5};
  const std::vector<uint16_t> two = {1, 2};
  EXPECT_FALSE(BootOrderFromDrag(order, outside, two));
}

TEST(BriskBootOrder, WordsAndBytesRoundTripAndAnOddByteIsNoEntry) {
  const std::vector<uint8_t> bytes = {0x01, 0x00, 0x34, 0x12, 0xFF};
  const std::vector<uint16_t> words = BootOrderWords(bytes);
  EXPECT_EQ(words, (std::vector<uint16_t>{1, 0x1234}));
  EXPECT_EQ(BootOrderBytes(words), (std::vector<uint8_t>{0x01, 0x00, 0x34, 0x12}));
}

}  // namespace
