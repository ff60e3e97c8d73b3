// The labelled item: its two activations by key and pointer, and its badge.
#include "gui/app/application.h"
#include "gui/nodes/control_nodes.h"
#include "tests/host/widgets/text/text_fixture.h"
#include "tests/support/host_consoles.h"
#include "widgets/text/labelled_item_widget.h"

namespace {

using text_fixture::Attrs;
using text_fixture::Heard;
using text_fixture::TextWidgetTest;

constexpr uint32_t kActivated = 9;
constexpr int32_t kRowWidth = 300;
constexpr int32_t kRowHeight = 40;
// The badge needs both ids: a row given only the first never shows it.
constexpr uint16_t kBadge = 0x0B01;
constexpr uint16_t kBadgeHover = 0x0B02;

class LabelledItemTest : public TextWidgetTest {
 protected:
  // The other overload takes a non-const reference, which a plain temporary cannot bind to, hence
  // the named empty list.
  CLabelledItemWidget& Row() {
    Attrs none;
    return Row(none);
  }
  CLabelledItemWidget& Row(Attrs& attrs) {
    CLabelledItemWidget& row = Make<CLabelledItemWidget>();
    // The size is added to the caller's own list, after whatever the test has put there, so each
    // row is 300 by 40.
    attrs.U32(WidgetAttrWidth, kRowWidth).U32(WidgetAttrHeight, kRowHeight);
    row.ApplyAttributes(attrs.List());
    return row;
  }
  // The application reads `scan` as its last key, as a key press in the main loop does.
  void Read(ScanCode scan) {
    HostConsoles::Of(firmware_).keyboard().Press(scan);
    // The inputs have to be found before the poll, which then reads the queued press and makes it
    // the application's last key.
    GuiAppGet().FindInputs();
    GuiAppGet().PollKeyboard();
  }
};

// F4 and Delete reach the row as KeyAction::None, so it has to tell them apart by the
// application's last key. F4 reports the row, Delete its action. Enter is handled too but reports
// nothing.
TEST_F(LabelledItemTest, KeysTellTheRowFromItsAction) {
  CLabelledItemWidget& row = Row();
  EXPECT_TRUE(row.GetView()->OnKey(KeyAction::Enter));
  EXPECT_TRUE(sink_.events.empty());
  Read(ScanCode::F4);
  EXPECT_TRUE(row.GetView()->OnKey(KeyAction::None));
  Read(ScanCode::Delete);
  EXPECT_TRUE(row.GetView()->OnKey(KeyAction::None));
  EXPECT_EQ(sink_.events, (std::vector<Heard>{{kActivated, CLabelledItemWidget::kRowActivated},
                                              {kActivated, CLabelledItemWidget::kActionActivated}}));
  // Any other key goes the base's way: Down becomes a notification for the list.
  Read(ScanCode::Down);
  EXPECT_TRUE(row.GetView()->OnKey(KeyAction::Down));
  EXPECT_EQ(notices_->codes.back(), Raw(WidgetNotifyCode::KeyDown));
}

// Left clicks at 290 and at 300, the row's very edge, report the action, while 277 is already
// outside the zone. The middle button is the reverse: it reports the row at 100 and nothing at
// 290.
TEST_F(LabelledItemTest, OnlyTheRightEndTakesALeftClickAndEverywhereElseAMiddleClick) {
  struct Case {
    int32_t x;
    bool middle;
    std::vector<Heard> heard;
  };
  const Case cases[] = {
      {kRowWidth - 10, false, {{kActivated, CLabelledItemWidget::kActionActivated}}},
      {kRowWidth, false, {{kActivated, CLabelledItemWidget::kActionActivated}}},
      {kRowWidth - 23, false, {}},
      {100, false, {}},
      {100, true, {{kActivated, CLabelledItemWidget::kRowActivated}}},
      {kRowWidth - 10, true, {}},
  };
  for (const Case& c : cases) {
    sink_.events.clear();
    // A new row for each case, so no hover or press state carries over from the one before.
    CLabelledItemWidget& row = Row();
    const PointerAt at{.x = c.x, .y = kRowHeight / 2};
    if (c.middle)
      row.GetView()->OnMiddleButton(at);
    else
      row.GetView()->OnClick(at);
    EXPECT_EQ(sink_.events, c.heard) << c.x << (c.middle ? " middle" : " left");
  }
}

TEST_F(LabelledItemTest, TheBadgeShowsWhileHoveredAndSwitchesInItsZoneWithoutANewReport) {
  CLabelledItemWidget& row = Row(Attrs().U16(WidgetAttrBadgeImage, kBadge).U16(WidgetAttrBadgeImageHover, kBadgeHover));
  CView& badge = *row.BadgeView();
  EXPECT_EQ(badge.GetWidth(), CLabelledItemWidget::kBadgeSide);
  row.GetView()->OnHover({.x = 100, .y = 20});
  EXPECT_TRUE(badge.GetVisible());
  EXPECT_FALSE(row.OverBadge());
  row.GetView()->OnHover({.x = kRowWidth - 10, .y = 20});
  EXPECT_TRUE(row.OverBadge());
  // Two hovers but one notification: moving from 100 to 290 stays inside the row and only changes
  // whether the pointer is over the badge.
  EXPECT_EQ(std::ranges::count(notices_->codes, Raw(WidgetNotifyCode::PointerIn)), 1);
  row.GetView()->OnLeave({});
  EXPECT_FALSE(badge.GetVisible());
  EXPECT_FALSE(row.OverBadge());
}

TEST_F(LabelledItemTest, ARowWithOneBadgeIdNeverShowsItsBadge) {
  CLabelledItemWidget& row = Row(Attrs().U16(WidgetAttrBadgeImage, kBadge));
  // The pointer is put in the badge's own zone, so the missing second id is what keeps the badge
  // hidden.
  row.GetView()->OnHover({.x = kRowWidth - 10, .y = 20});
  EXPECT_FALSE(row.BadgeView()->GetVisible());
}

// Being marked does not bring the selected text colour; the disabled state does, and SetState
// applies it at once without another ApplyStateLook. The middle click at 100 would report the row
// if it were not greyed.
TEST_F(LabelledItemTest, AGreyedRowShowsTheSelectedLookAndIgnoresThePointer) {
  constexpr uint32_t kSelectedText = 0xFF7A8A94;
  CLabelledItemWidget& row = Row(Attrs().U32(WidgetAttrTextColorSelected, kSelectedText));
  row.SetMarked(true);
  row.ApplyStateLook();
  EXPECT_NE(row.Label().GetView()->GetTextColor(), kSelectedText);
  row.SetState(ItemState::Disabled);
  EXPECT_EQ(row.Label().GetView()->GetTextColor(), kSelectedText);
  row.GetView()->OnMiddleButton({.x = 100, .y = 20});
  row.GetView()->OnHover({.x = 100, .y = 20});
  EXPECT_FALSE(row.Hovered());
  EXPECT_TRUE(sink_.events.empty());
}

// The badge ends 5 short of the right edge, so its left is 300 - side - 5, and it is centred on
// the row's middle at 20. The position is checked after the text is set, since that is when the
// row is laid out.
TEST_F(LabelledItemTest, TheBadgeSitsAtTheRightEndOnceTheRowHasItsText) {
  CLabelledItemWidget& row = Row(Attrs().U16(WidgetAttrBadgeImage, kBadge).U16(WidgetAttrBadgeImageHover, kBadgeHover));
  row.SetValueFormat(value_format::kText);
  row.SetValueText(Text(u"Boot Priority"));
  EXPECT_EQ(row.Label().Text(), u"Boot Priority");
  EXPECT_EQ(row.BadgeView()->GetLeft(), kRowWidth - CLabelledItemWidget::kBadgeSide - 5);
  EXPECT_EQ(row.BadgeView()->GetTop(), kRowHeight / 2 - CLabelledItemWidget::kBadgeSide / 2);
}

}  // namespace
