/*
 * Checks how option texts with an embedded header are read: coloured entries that start with "[:C"
 * and markers that start with "[:S" or "[:N". The two parsers work on a single text and return
 * nothing when the header does not fit, so the caller can treat the text as ordinary. ListMarker
 * and OptionRowCount build on the marker form and decide for a whole list whether its last entry
 * is a row or an instruction.
 */
#include "widgets/editors/option_entry_text.h"

#include <gtest/gtest.h>

namespace {

// A null pointer makes an option without text, which hasText keeps apart from an option whose text
// is empty.
OptionListData List(std::initializer_list<const char16_t*> texts) {
  OptionListData list;
  for (const char16_t* text : texts) list.options.push_back({.text = text ? text : u"", .hasText = text != nullptr});
  return list;
}

TEST(OptionEntryText, AColouredEntryShowsItsCountedCharactersInItsColours) {
  // The header fills the first 25 characters: the tag, the count, the text colour and the
  // background colour, each followed by one space. The count of 5 then takes "Enabl" from "Enabled
  // here".
  const std::optional<ColouredEntry> entry = ParseColouredEntry(u"[:C 05 FF00FF00 FF102030 Enabled here");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->visible, u"Enabl");
  EXPECT_EQ(entry->textColor, 0xFF00FF00u);
  EXPECT_EQ(entry->backColor, 0xFF102030u);
}

TEST(OptionEntryText, AColouredEntryIsReadWithinItsText) {
  struct Case {
    const char16_t* text;
    bool coloured;
    // Compared only when the text parses as coloured; the empty strings in the refused cases are
    // never looked at.
    StringView visible;
  };
  const Case cases[] = {
      // A count beyond the text shows what there is.
      {u"[:C 20 FFFFFFFF FF000000 Short", true, u"Short"},
      {u"[:C 00 FFFFFFFF FF000000 Hidden", true, u""},
      // A header cut short is an ordinary text, not read past its end.
      {u"[:C 05 FFFF", false, u""},
      {u"[:C", false, u""},
      {u"[:X 05 FFFFFFFF FF000000 Other", false, u""},
      {u"", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << StringView(c.text).size());
    const std::optional<ColouredEntry> entry = ParseColouredEntry(c.text);
    ASSERT_EQ(entry.has_value(), c.coloured);
    if (entry) EXPECT_EQ(entry->visible, c.visible);
  }
}

TEST(OptionEntryText, OnlyUpperCaseHexadecimalDigitsCount) {
  // Lower-case letters and other characters count as 0.
  const std::optional<ColouredEntry> entry = ParseColouredEntry(u"[:C 03 ffFFzz11 12345678 Value");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->visible, u"Val");
  // Digit by digit, ffFFzz11 gives 0 0 F F 0 0 1 1. A bad digit keeps its place as a zero and does
  // not make the entry fail.
  EXPECT_EQ(entry->textColor, 0x00FF0011u);
}

TEST(OptionEntryText, AMarkerGivesTheModeTextAndColour) {
  // The closing bracket stands at index 12 and the text begins right after it, where the count of
  // 5 takes "Locke". The letter after the count picks the colour.
  const std::optional<EntryMarker> special = ParseEntryMarker(u"[:S 05 R....]Locked by board");
  ASSERT_TRUE(special);
  EXPECT_TRUE(special->special);
  EXPECT_EQ(special->text, u"Locke");
  EXPECT_EQ(special->color, 0xFFFF0037u);

  const std::optional<EntryMarker> normal = ParseEntryMarker(u"[:N 00 B....]");
  ASSERT_TRUE(normal);
  EXPECT_FALSE(normal->special);
  EXPECT_EQ(normal->color, 0xFFFFFFFFu);

  // Long enough, but with another character where the bracket belongs.
  EXPECT_FALSE(ParseEntryMarker(u"[:S 05 R....x"));
  EXPECT_FALSE(ParseEntryMarker(u"[:S 05 R..."));  // too short to hold the closing bracket
  // A count of 9 with three characters left gives those three, as with coloured entries.
  EXPECT_EQ(ParseEntryMarker(u"[:S 09 G....]abc")->text, u"abc");
}

TEST(OptionEntryText, OnlyTheThirdOfThreeEntriesIsAMarker) {
  EXPECT_TRUE(ListMarker(List({u"Off", u"On", u"[:N 00 B....]"})));
  // The marker is taken off the count: three options, two rows.
  EXPECT_EQ(OptionRowCount(List({u"Off", u"On", u"[:N 00 B....]"})), 2u);
  EXPECT_FALSE(ListMarker(List({u"Off", u"On", u"Auto"})));
  EXPECT_EQ(OptionRowCount(List({u"Off", u"On", u"Auto"})), 3u);
  // The same marker text in third place is an ordinary option once a fourth entry follows.
  EXPECT_FALSE(ListMarker(List({u"Off", u"On", u"[:N 00 B....]", u"More"})));
  // A third option without text is no marker either.
  EXPECT_FALSE(ListMarker(List({u"Off", u"On", nullptr})));
  EXPECT_EQ(OptionRowCount(List({})), 0u);
}

}  // namespace
