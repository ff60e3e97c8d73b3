/*
 * Tests popup lists at two levels. TextPopupListTest hands keys directly to a TextPopupList and
 * reads the highlight and the index its callback reports. TextControlPopupTest calls
 * TextControlPopup, which runs until a key closes it, so keys are queued first and the result
 * comes back in the caller's selection and items. Between them they cover scrolling, skipped
 * entries, hot keys, hidden entries and items that change while the popup is open.
 */
#include "forms/text/text_popup_list.h"

#include "forms/text/text_post_boxes.h"
#include "tests/host/forms/text/text_fixture.h"

namespace {

class TextPopupListTest : public TextFixture {
 protected:
  TextPopupListTest() { console().SetMode(2); }

  // An empty text makes a separator. Otherwise each call adds a new string, so two items with the
  // same text still have different tokens.
  ControlPopupItem Item(StringView text, PopupItemKind kind = PopupItemKind::Normal, BoxKeyRecord hotKey = {}) {
    return {.token = text.empty() ? kPopupSeparatorToken : AddString(text), .hotKey = hotKey, .kind = kind};
  }
  std::unique_ptr<TextPopupList> List(const std::vector<ControlPopupItem>& items, uint16_t hidden = 0,
                                      StringId title = 0) {
    auto list = std::make_unique<TextPopupList>(context_);
    const TextControlHead head{.hii = kEngineStrings, .shown = true};
    EXPECT_EQ(list->InitFromList({.title = title, .items = items, .head = &head, .hidden = hidden}), EFI_SUCCESS);
    list->SetCallback([this](TextObject&, const TextEvent* event) {
      // A null event, or one that is not a ListChoice, is recorded as -1. The starting value -2
      // therefore means nothing was reported yet.
      const auto* choice = event ? std::get_if<ListChoice>(event) : nullptr;
      reported_ = choice ? int(*choice->index) : -1;
    });
    return list;
  }
  void Press(TextPopupList& list, KeyCodeData key) {
    action_.SetKey(key);
    EXPECT_EQ(list.HandleAction(action_), EFI_SUCCESS);
  }
  static KeyCodeData Code(ScanCode scan) { return {.key = {scan, 0}}; }
  static KeyCodeData Code(char16_t c) { return {.key = {ScanCode::Null, c}}; }

  TextAction action_;
  int reported_ = -2;
};

TEST_F(TextPopupListTest, ScrollsALongListWithTheHighlight) {
  std::vector<ControlPopupItem> items;
  for (int i = 0; i < 40; ++i) items.push_back(Item(u"Boot option " + String(1, u'A' + i % 26)));
  const auto list = List(items);
  // 40 entries cannot fit in 21 rows, so the list has to scroll and show its bar.
  EXPECT_EQ(list->height(), 21);
  list->Draw();
  EXPECT_TRUE(list->scrollBar());
  for (int i = 0; i < 25; ++i) Press(*list, Code(ScanCode::Down));
  list->Draw();
  screen_.ScreenFlush();
  Shot("popup_list_scrolled");
  EXPECT_EQ(list->current(), 25);
  EXPECT_LE(list->firstVisible(), 25);
  EXPECT_GE(list->lastVisible(), 25);
  // The highlighted row is found from the first visible entry, plus one for the top frame: with
  // entry 10 on top, entry 25 would be 16 rows below the list's first row.
  EXPECT_EQ(console().Cell(list->column() + 2, list->row() + 25 - list->firstVisible() + 1).attribute, 0x0F);
  EXPECT_EQ(console().Cell(list->column() + list->width() - 2, list->row() + 1).character, u'\u25B2');
}

TEST_F(TextPopupListTest, WrapsAroundAndSkipsWhatCannotBeChosen) {
  const auto list =
      List({Item(u"First"), Item(u""), Item(u"Third"), Item(u"Grey", PopupItemKind::Disabled), Item(u"Last")});
  // Up from the first entry wraps to the last, index 4.
  Press(*list, Code(ScanCode::Up));
  EXPECT_EQ(list->current(), 4);
  Press(*list, Code(ScanCode::Down));
  EXPECT_EQ(list->current(), 0);
  Press(*list, Code(ScanCode::Down));
  EXPECT_EQ(list->current(), 2);  // past the separator
  Press(*list, Code(ScanCode::Down));
  EXPECT_EQ(list->current(), 4);  // past the disabled entry
  Press(*list, Code(u'\r'));
  EXPECT_EQ(reported_, 4);
  Press(*list, Code(ScanCode::Escape));
  EXPECT_EQ(reported_, -1);
  list->Draw();
  screen_.ScreenFlush();
  Shot("popup_list_entries");

  // With no entry that can be chosen, the search must still end. Up stays at 0, and Down from a
  // highlight forced to 1 ends at 0 too.
  const auto none = List({Item(u"Grey", PopupItemKind::Disabled), Item(u"Grey", PopupItemKind::Disabled)});
  Press(*none, Code(ScanCode::Up));
  EXPECT_EQ(none->current(), 0);
  none->SetCurrent(1);
  Press(*none, Code(ScanCode::Down));
  EXPECT_EQ(none->current(), 0);
}

TEST_F(TextPopupListTest, HiddenHotKeyReportsWithoutMovingTheHighlight) {
  // The last argument of List counts the hidden entries, here the single one at the end. F5
  // reports its index 2 and leaves the highlight at 0, while the visible entry's key 2 reports 1
  // and moves the highlight there, without Enter.
  const auto list = List({Item(u"One"), Item(u"Two", PopupItemKind::Normal, {ScanCode::Null, u'2', 0}),
                          Item(u"Reset", PopupItemKind::Hidden, {ScanCode::F5, 0, 0})},
                         1);
  Press(*list, Code(ScanCode::F5));
  EXPECT_EQ(reported_, 2);
  EXPECT_EQ(list->current(), 0);
  Press(*list, Code(u'2'));
  EXPECT_EQ(reported_, 1);
  EXPECT_EQ(list->current(), 1);
}

TEST_F(TextPopupListTest, CutsALongTitle) {
  const StringId title = AddString(String(120, u't'));
  const auto list = List({Item(u"Entry")}, 0, title);
  ASSERT_TRUE(list->title());
  // The title is limited to the 100 screen columns less 9, so 91 of the 120 letters remain.
  EXPECT_EQ(list->title()->size(), 100u - 9);
}

// Reuses the item helpers; gtest does not run the base fixture's tests again for a derived one.
class TextControlPopupTest : public TextPopupListTest {
 protected:
  TextPostBoxes boxes_{context_, hii_, engineHandle_};
};

TEST_F(TextControlPopupTest, ReturnsTheCallersIndexEvenForEqualTokens) {
  ControlPopupItem items[] = {Item(u"Hidden token"), Item(u"USB drive"), Item(u"USB drive")};
  items[0].token = kPopupHiddenToken;
  // Item would give the two drives different tokens, so the token is copied to make them truly
  // equal.
  items[2].token = items[1].token;
  // The selection is also an input: the popup opens on the caller's entry 2, and Enter returns it
  // at once. Looking the token up again would find 1, and counting visible entries would also give
  // 1.
  uint16_t selection = 2;
  TypeInTurn({Key(u'\r')});
  ASSERT_EQ(boxes_.TextControlPopup(nullptr, 0, 0, items, 3, &selection), EFI_SUCCESS);
  EXPECT_EQ(selection, 2);
  // The hidden token is turned into the Hidden kind in the caller's own array.
  EXPECT_EQ(items[0].kind, PopupItemKind::Hidden);
  EXPECT_EQ(console().Text(), u"");
}

TEST_F(TextControlPopupTest, ExitKeyClosesAndEscapeDoesNot) {
  ControlPopupItem items[] = {Item(u"Network"), Item(u"Disk"),
                              Item(u"Exit", PopupItemKind::ExitKey, {ScanCode::F10, 0, 0})};
  uint16_t selection = 0;
  // Escape is ignored, Down moves to Disk, and F10 closes with EFI_ABORTED. The selection is still
  // written back as 1.
  TypeInTurn({Key(ScanCode::Escape), Key(ScanCode::Down), Key(ScanCode::F10)});
  // TextControlPopup keeps control until it closes, so a timer takes the picture, at the point
  // where only F10 is left to type.
  Event look = *Event::Timer(Tpl::Callback, [this] {
    if (toType_.size() == 1) Shot("post_control_popup");
  });
  ASSERT_EQ(look.StartPeriodic(TextFixture::kTypingInterval), EFI_SUCCESS);
  EXPECT_EQ(boxes_.TextControlPopup(nullptr, 0, 0, items, 3, &selection), EFI_ABORTED);
  EXPECT_EQ(selection, 1);
  EXPECT_TRUE(toType_.empty());
  EXPECT_FALSE(overrun_);

  // With one item hidden and the other an exit key, nothing can be selected, so the call fails at
  // once and needs no keys.
  ControlPopupItem hidden[] = {Item(u"A", PopupItemKind::Hidden), Item(u"B", PopupItemKind::ExitKey)};
  EXPECT_EQ(boxes_.TextControlPopup(nullptr, 0, 0, hidden, 2, &selection), EFI_UNSUPPORTED);
}

// The callback is a plain function and reaches the test's array through this pointer, which must
// be set before the popup opens.
ControlPopupItem* gChangedItems = nullptr;
void EFIAPI DisableSecond(uint64_t, void*, uint16_t*) { gChangedItems[1].kind = PopupItemKind::Disabled; }

TEST_F(TextControlPopupTest, RebuildsWhenACallbackChangesTheItems) {
  ControlPopupItem items[] = {Item(u"Keep"), Item(u"Soon grey"), Item(u"Other")};
  items[0].callback = DisableSecond;
  gChangedItems = items;
  uint16_t selection = 0;
  // Enter runs the callback and keeps the popup open (the item has one); the list is rebuilt with the second item
  // greyed, so Down goes from the first to the third.
  TypeInTurn({Key(u'\r'), Key(ScanCode::Down), Key(u'\r')});
  EXPECT_EQ(boxes_.TextControlPopup(nullptr, 0, 0, items, 3, &selection), EFI_SUCCESS);
  // The third item has no callback, so the second Enter closes the popup and its index 2 is
  // returned.
  EXPECT_EQ(selection, 2);
  EXPECT_FALSE(overrun_);
}

}  // namespace
