// The Pinboard's records: what a stored list turns into, what an add, a removal and a clear do to the table, and
// the tree of a page's settings, whose submenus may lead round in a circle.

#include "pages/pinboard/pin_table.h"

#include <gtest/gtest.h>

#include "tests/host/pages/pinboard/pin_data.h"

namespace {

using pin_data::Data;

TEST(PinListParse, WholeRecordsAreTakenAndAnythingElseCountsAsNoList) {
  // Six bytes a record: three 16-bit fields, low byte first. 0x11, 0x27 is 0x2711, form 10001, and
  // 0x14, 0x27 is form 10004.
  const std::vector<uint8_t> two = {1, 0, 2, 0, 0x11, 0x27, 3, 0, 4, 0, 0x14, 0x27};
  const std::optional<std::vector<PinRecord>> records = PinListParse(two);
  ASSERT_TRUE(records);
  EXPECT_EQ(*records, (std::vector<PinRecord>{{1, 2, 10001}, {3, 4, 10004}}));
  EXPECT_EQ(PinListBytes(*records), two);

  // No bytes at all is a valid list of no records, which callers can tell apart from the nullopt
  // of a malformed one.
  EXPECT_EQ(PinListParse({}), std::vector<PinRecord>{});
  const std::vector<uint8_t> ragged(two.begin(), two.end() - 1);
  EXPECT_FALSE(PinListParse(ragged));
  // This is a whole number of records, one more than the limit, so only the length check can
  // reject it.
  const std::vector<uint8_t> huge((kPinMostStored + 1) * kPinRecordSize, 0x5A);
  EXPECT_FALSE(PinListParse(huge));
}

TEST(PinTable, AnAddKeepsOneRecordAControlAndStopsAtTheRoomLeftByTheLoad) {
  PinTable table;
  std::vector<PinRecord> loaded;
  for (uint16_t i = 0; i < 20; ++i) loaded.push_back({i, 0, 10010});
  table.Load(loaded);
  EXPECT_TRUE(table.Stored());
  // Room() is the total that the table may reach, not what is left: the 20 loaded records and 100
  // more.
  EXPECT_EQ(table.Room(), 120u);
  // Clears the flag first, so that the check after the refused duplicate tests that add alone.
  table.ClearChanged();

  EXPECT_FALSE(table.Add({3, 0, 10010}));
  EXPECT_FALSE(table.Changed());
  // The first 20 of these share their first key with loaded records and differ only in the second,
  // so both keys must count when duplicates are looked for.
  for (uint16_t i = 0; i < 100; ++i) EXPECT_TRUE(table.Add({i, 1, 10010}));
  EXPECT_TRUE(table.Changed());
  // This record is new, so a full table is the only ground for refusing it: 20 + 100 = 120.
  EXPECT_FALSE(table.Add({500, 1, 10010}));
  EXPECT_EQ(table.Records().size(), 120u);

  EXPECT_TRUE(table.Remove({3, 0, 10010}));
  EXPECT_FALSE(table.Remove({3, 0, 10010}));
  // A removal closes the gap and keeps the order, so the record that was at index 4 is now at 3.
  EXPECT_EQ(table.Records()[3], (PinRecord{4, 0, 10010}));
  table.Clear();
  EXPECT_TRUE(table.Records().empty());

  PinTable fresh;
  fresh.Load(std::nullopt);
  EXPECT_FALSE(fresh.Stored());
  EXPECT_EQ(fresh.Room(), kPinAddRoom);
}

TEST(PinTreeRows, SubmenusOpenBelowTheirRowAndACircleOfSubmenusEnds) {
  Data data;
  const PageIndex main = data.AddPage(10004);
  const PageIndex a = data.AddPage(10100, main);
  const PageIndex b = data.AddPage(10101, a);
  const PageIndex skipped = data.AddPage(10025, main);
  data.AddControl(main, ControlType::Subtitle, u"Heading");
  const Control& one = data.AddControl(main, ControlType::PopupSel, u"One");
  const Control& toA = data.AddControl(main, ControlType::Submenu, u"To A", a);
  const Control& toSkipped = data.AddControl(main, ControlType::Submenu, u"To skipped", skipped);
  data.AddControl(skipped, ControlType::Checkbox, u"Never listed");
  const Control& inA = data.AddControl(a, ControlType::Checkbox, u"In A");
  const Control& toB = data.AddControl(a, ControlType::Submenu, u"To B", b);
  const Control& back = data.AddControl(b, ControlType::Submenu, u"Back to main", main);
  const Control& self = data.AddControl(b, ControlType::Submenu, u"Itself", b);
  const Control& inB = data.AddControl(b, ControlType::Numeric, u"In B");

  // A page that the rule turns down still has its submenu row listed, but without a subtree, so
  // the checkbox on it must not appear.
  const PinTreeRules rules{.opensBelow = [](const Page& page) { return page.form != 10025; }};
  const std::vector<PinTreeRow> rows = PinTreeRows(data.setup, main, rules);
  // Controls are compared by address, so the rows have to point into the setup data itself and not
  // at copies.
  std::vector<std::tuple<const Control*, uint16_t, bool>> seen;
  for (const PinTreeRow& row : rows) seen.emplace_back(row.control, row.depth, row.hasSubtree);
  // Rows come depth first, each submenu's page directly below its row. The submenus back to main
  // and to b itself are listed but open nothing, since both pages are already on the way down to
  // them; that ends the walk. The subtitle gets no row.
  EXPECT_EQ(seen, (std::vector<std::tuple<const Control*, uint16_t, bool>>{{&one, 0, false},
                                                                           {&toA, 0, true},
                                                                           {&inA, 1, false},
                                                                           {&toB, 1, true},
                                                                           {&back, 2, false},
                                                                           {&self, 2, false},
                                                                           {&inB, 2, false},
                                                                           {&toSkipped, 0, false}}));
}

TEST(PinControlOf, FindsTheControlByItsKeysAndNothingForAnOrphan) {
  Data data;
  const PageIndex page = data.AddPage(10010);
  data.AddControl(page, ControlType::PopupSel, u"First");
  const Control& second = data.AddControl(page, ControlType::Checkbox, u"Second");
  EXPECT_EQ(PinControlOf(data.setup, data.setup.pages[page], data.RecordOf(second)), &second);
  // The page is the right one, but no control on it has these keys, so the form alone never makes
  // a match.
  EXPECT_EQ(PinControlOf(data.setup, data.setup.pages[page], {0x7777, 0x7777, 10010}), nullptr);
}

}  // namespace
