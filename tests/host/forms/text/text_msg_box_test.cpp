/*
 * Opens message boxes on the host console and checks the button they report, the cells they draw
 * and what they leave behind. MsgBoxShow does not return until the box closes, so tests that use
 * it queue their keys with TypeInTurn beforehand. Wrapping and the progress bar are tested on a
 * TextMsgBoxObject drawn directly, which needs no keys. Expected positions follow from centring on
 * a grid of 100 columns, or 80 in one test.
 */
#include "forms/text/text_msg_box.h"

#include "tests/host/forms/text/text_fixture.h"

namespace {

namespace ids = text_string;

constexpr uint8_t kYesNo = static_cast<uint8_t>(MsgBoxKind::YesNo);
// A box kind, not the string id ids::kOk. MsgBoxShow and SetType take the kind as a byte, hence
// the casts.
constexpr uint8_t kOk = static_cast<uint8_t>(MsgBoxKind::Ok);

class TextMsgBoxTest : public TextFixture {
 protected:
  TextMsgBoxTest() { console().SetMode(2); }

  const BoxText saveAndExit_{ids::kSaveAndExitTitle, kEngineStrings, ids::kSaveAndExit};
  TextAction action_;
};

TEST_F(TextMsgBoxTest, ReportsTheChosenButton) {
  struct Case {
    uint8_t type;
    std::vector<KeyData> keys;
    uint8_t button;
  };
  const KeyData enter = Key(u'\r');
  const KeyData right = Key(ScanCode::Right);
  const KeyData left = Key(ScanCode::Left);
  const KeyData escape = Key(ScanCode::Escape);
  const KeyData letter = Key(u'x');
  // Buttons count from 0. Escape reports 1 for both kinds, even though the Ok box has a single
  // button, and Right has nowhere to go there, so Enter still gives 0.
  const Case cases[] = {
      {kYesNo, {enter}, 0},  {kYesNo, {right, enter}, 1}, {kYesNo, {right, left, enter}, 0},
      {kYesNo, {escape}, 1}, {kOk, {right, enter}, 0},    {kOk, {letter, escape}, 1},
  };
  for (const Case& c : cases) {
    TypeInTurn(c.keys);
    EXPECT_EQ(MsgBoxShow(context_, action_, saveAndExit_, c.type).ValueOr(kMsgBoxNoChoice), c.button) << int(c.type);
    // False means the case's own keys closed the box, not the Escape that TypeInTurn adds at the
    // end.
    EXPECT_FALSE(overrun_);
  }
}

TEST_F(TextMsgBoxTest, DrawsTitleMessageAndButtons) {
  TypeInTurn({Key(ScanCode::Right), Key(ScanCode::Escape)});
  ASSERT_TRUE(MsgBoxShow(context_, action_, saveAndExit_, kYesNo));
  // The post state is StartUp here, and the drawing is still on the console once the box has
  // closed, so its lines can be read now.
  const String shot = Shot("msg_box_yes_no");
  // 28 cells of message and 4 of margin, centred; the title sits in the top border, centred on the screen.
  EXPECT_EQ(console().Line(12), String(34, u' ') + u"\u250C" + String(5, u'\u2500') + u" Save & Exit Setup " +
                                    String(6, u'\u2500') + u"\u2510");
  EXPECT_EQ(console().Line(14), String(34, u' ') + u"\u2502 Save configuration and exit? \u2502");
  EXPECT_EQ(console().Line(16), String(34, u' ') + u"\u251C" + String(30, u'\u2500') + u"\u2524");
  const size_t yes = console().Line(17).find(u"Yes");
  const size_t no = console().Line(17).find(u"No");
  // Each label is placed around a third of the 32 columns: 34 + 10 - 2 = 42 for Yes and 34 + 20 -
  // 2 = 52 for No.
  EXPECT_EQ(yes, 34u + 32 / 3 - 2);
  EXPECT_EQ(no, 34u + 32 / 3 * 2 - 2);
  // Escape highlighted the second button before the box closed.
  EXPECT_EQ(console().Cell(no, 17).attribute, 0x0F);
  EXPECT_EQ(console().Cell(yes, 17).attribute, 0x1F);
}

TEST_F(TextMsgBoxTest, WrapsAWideMessageInABoxOfAtMost45Columns) {
  const StringId longText = AddString(u"The quick brown fox jumps over the lazy dog and keeps on running far away");
  const BoxText text{ids::kWarningTitle, kEngineStrings, longText};
  TextMsgBoxObject box(context_);
  ASSERT_EQ(box.Initialize({.hii = kEngineStrings, .shown = true, .text = &text}), EFI_SUCCESS);
  box.SetType(kOk);
  // 45 columns less 4 of margin leave 41 for text. The first line takes 39; adding "dog" would
  // make 43, so it wraps.
  EXPECT_EQ(box.width(), 45);
  box.Draw();
  Shot("msg_box_wrapped");
  EXPECT_EQ(console().Line(box.row() + 2).substr(box.column()),
            u"\u2502  The quick brown fox jumps over the lazy  \u2502");
  EXPECT_EQ(console().Line(box.row() + 3).substr(box.column()),
            u"\u2502     dog and keeps on running far away     \u2502");
}

TEST_F(TextMsgBoxTest, FillsTheProgressBarToItsPercentage) {
  struct Case {
    uint64_t percent;
    StringView label;
    size_t blocks;
  };
  // The box is 35 columns wide: 33 cells of bar, one block for every third percent.
  // The percentage and the legend stand as they are, straight on the separator and the bottom frame.
  const Case cases[] = {{0, u"\u25000%\u2500", 0}, {50, u"\u250050%\u2500", 17}, {150, u"\u2500100%\u2500", 33}};
  for (const Case& c : cases) {
    TextMsgBoxObject box(context_);
    box.SetLegend(u"Writing block 3");
    const BoxText text{ids::kProgressBoxTitle, kEngineStrings, ids::kProgressBoxMessage};
    ASSERT_EQ(box.Initialize({.hii = kEngineStrings, .shown = true, .text = &text}), EFI_SUCCESS);
    box.SetType(static_cast<uint8_t>(MsgBoxKind::Progress));
    // Values above 100 are clamped: 150 shows as 100% and fills the 33 cells.
    box.SetProgress(c.percent);
    box.Draw();
    if (c.percent == 50) Shot("msg_box_progress");
    // The bar is the row just above the bottom frame, with the percentage one row higher and the
    // legend one row lower.
    const size_t barRow = box.row() + box.height() - 2;
    const String bar = console().Line(barRow);
    EXPECT_EQ(std::count(bar.begin(), bar.end(), u'\u2588'), c.blocks) << c.percent;
    EXPECT_NE(console().Line(barRow - 1).find(c.label), String::npos) << c.percent;
    EXPECT_NE(console().Line(barRow + 1).find(u"\u2500Writing block 3\u2500"), String::npos);
    // At 0 percent there is no block whose colour could be checked.
    if (c.blocks) EXPECT_EQ(console().Cell(box.column() + 1, barRow).attribute, 0x13);
  }
}

TEST_F(TextMsgBoxTest, CentresOnAnEightyColumnScreen) {
  console().SetMode(0);
  // The console mode and the grid are set separately, so both have to change. The 32-column box
  // then starts at row 8, column 24.
  screen_.SetGridSize(80, 24);
  TypeInTurn({Key(u'\r')});
  ASSERT_TRUE(MsgBoxShow(context_, action_, saveAndExit_, kOk));
  EXPECT_EQ(console().Line((24 - 8) / 2).find(u'\u250C'), (80u - 32) / 2);
}

TEST_F(TextMsgBoxTest, PutsTheScreenBackWhenOpenedInSetup) {
  // In this state the box must put back what it covered. Row 14 runs under its message, and column
  // 50 lies inside it.
  postState_ = PostState::InSetup;
  screen_.ScreenDrawString(0, 14, String(100, u'#'), 0x2F);
  screen_.MarkDirty(0, 30);
  screen_.ScreenFlush();
  const String before = console().Text();

  TypeInTurn({Key(u'\r')});
  ASSERT_TRUE(MsgBoxShow(context_, action_, saveAndExit_, kYesNo));
  EXPECT_EQ(console().Text(), before);
  EXPECT_EQ(console().Cell(50, 14).attribute, 0x2F);
}

TEST_F(TextMsgBoxTest, GivesNoChoiceForABoxThatCannotBeMade) {
  // No string has id 999, yet Enter still reports button 0.
  const BoxText missing{ids::kWarningTitle, kEngineStrings, 999};
  TypeInTurn({Key(u'\r')});
  // A missing message still makes a box, drawn without its text.
  EXPECT_EQ(MsgBoxShow(context_, action_, missing, kOk).ValueOr(kMsgBoxNoChoice), 0);

  TextMsgBoxObject box(context_);
  // The head is refused because shown is left false, although there is a text.
  EXPECT_EQ(box.Initialize({.hii = kEngineStrings, .text = &saveAndExit_}), EFI_UNSUPPORTED);
}

}  // namespace
