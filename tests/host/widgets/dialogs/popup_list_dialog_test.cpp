// The popup list as the post manager's control popup: which items are shown, how the choice maps back to the
// caller's array (by position, for any length), closing without a choice, the notice when nothing is shown, and a
// popup inside a popup.
#include "widgets/dialogs/popup_list_dialog.h"

#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

using dialog_fixture::DialogTest;

// Objects of the popup's page. A choice is made by giving the list a row; its Ok button closes the
// popup without one.
enum : uint32_t { kTitle = 20, kList = 21, kOk = 22, kCancel = 23, kHint = 27 };
constexpr StringId kConfirmTitle = 65;

ControlPopupItem Item(StringId token, PopupItemKind kind = PopupItemKind::Normal) {
  ControlPopupItem item{};
  item.token = token;
  item.kind = kind;
  return item;
}

class PopupTest : public DialogTest {
 protected:
  // The confirm box is built as well, because an empty list puts its notice there and a message
  // box can open from inside the popup.
  PopupTest() {
    dialogs_.DlgConfirmBuild();
    dialogs_.DlgPopupListBuild();
    // Tokens 2 to 9 read "Entry 2" to "Entry 9", one digit each. Token 1 gets no text; the tests
    // use it for an item that must not be shown.
    for (StringId id = 2; id < 10; ++id) strings_[{hii_, id}] = u"Entry " + String(1, char16_t(u'0' + id));
    strings_[{hii_, 40}] = u"Pick a drive";
    strings_[{hii_, 41}] = u"Enter to choose";
  }
  // The list as the dialog shows it.
  std::vector<String> ShownEntries() {
    // Finds the list on the page now on the screen, so during a run it has to be called from a
    // script step. The texts are copied, as the options are bare pointers into the dialog's data.
    // No list, or an item with other data, gives an empty result.
    SetupTreeNode* list = FindShown(kList);
    std::vector<String> entries;
    if (!list) return entries;
    auto* const* data = std::get_if<OwnListData*>(&list->item->data);
    if (!data) return entries;
    for (const char16_t* text : (*data)->options) entries.emplace_back(text);
    return entries;
  }
  // The user activates an entry of the list.
  void Choose(uint64_t row) {
    // Queues the choice for the next free turn of a modal loop. The row counts the entries shown,
    // not the positions in the caller's array.
    Then([this, row] {
      SetupTreeNode* list = FindShown(kList);
      ASSERT_NE(list, nullptr);
      OwnListData* data = *std::get_if<OwnListData*>(&list->item->data);
      data->onValue(*list->item, row);
    });
  }
  // Strings 40 and 41 are the title and the hint. The popup works on the caller's own array and
  // may change the kind of an item in it.
  Status Select(std::span<ControlPopupItem> items, uint16_t& index) {
    return dialogs_.GuiPostPopupSelect(hii_, 40, 41, items.data(), static_cast<uint16_t>(items.size()), &index);
  }

  HiiHandle hii_ = reinterpret_cast<HiiHandle>(0x1000);
};

TEST_F(PopupTest, HiddenItemsAreLeftOutAndTheChoiceIsTheCallersPosition) {
  // Positions 0, 4 and 5 are shown: the hidden item, the one with token 1 and the exit key drop
  // out, while the disabled one stays. Row 1 is thus position 4.
  ControlPopupItem items[] = {Item(2), Item(3, PopupItemKind::Hidden),  Item(1), Item(4, PopupItemKind::ExitKey),
                              Item(5), Item(6, PopupItemKind::Disabled)};
  std::vector<String> shown;
  Then([&] {
    shown = ShownEntries();
    EXPECT_EQ(Text(ShownString(kTitle)), u"Pick a drive");
    EXPECT_EQ(Text(ShownString(kHint)), u"Enter to choose");
  });
  Choose(1);
  // A value that is no position, so an index that was never written would be noticed.
  uint16_t index = 0xFFFF;
  EXPECT_EQ(Select(items, index), EFI_SUCCESS);
  EXPECT_EQ(shown, (std::vector<String>{u"Entry 2", u"Entry 5", u"Entry 6"}));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(items[2].kind, PopupItemKind::Hidden) << "an item of token 1 is marked hidden";
  EXPECT_EQ(tree_.LastShown(), work_.get());
}

TEST_F(PopupTest, OfTwoItemsWithOneStringTheSecondChosenIsTheSecond) {
  // Rows 0 and 2 both read "Entry 7". Finding the choice by its string would give 0 instead of 2.
  ControlPopupItem items[] = {Item(7), Item(8), Item(7)};
  Choose(2);
  uint16_t index = 0;
  EXPECT_EQ(Select(items, index), EFI_SUCCESS);
  EXPECT_EQ(index, 2);
}

TEST_F(PopupTest, OkCancelAndEscapeCloseWithoutAChoiceEvenAfterARunWithOne) {
  // The first item is not shown, so rows 0 and 1 are positions 1 and 2. The run with a choice ends
  // on 2, which must not turn up again in the runs below.
  ControlPopupItem items[] = {Item(1), Item(3), Item(4)};
  uint16_t index = 0;
  Choose(1);
  ASSERT_EQ(Select(items, index), EFI_SUCCESS);
  EXPECT_EQ(index, 2);
  for (auto close : {std::function<void()>([&] { Press(kOk); }), std::function<void()>([&] { Press(kCancel); }),
                     std::function<void()>([&] { Escape(); })}) {
    // This just queues the press; it happens inside the loop that Select runs.
    close();
    index = 0xFFFF;
    // Ok on its own is no choice either. The index is written all the same, with the position of
    // the first item shown.
    EXPECT_EQ(Select(items, index), EFI_UNSUPPORTED);
    EXPECT_EQ(index, 1) << "the first item shown";
    EXPECT_TRUE(script_.empty());
  }
}

TEST_F(PopupTest, ALongListMapsBackPastTwoHundredAndFiftyFive) {
  std::vector<ControlPopupItem> items(300, Item(9));
  // With the first item left out, row 298 is position 299. A map kept in single bytes would give
  // 43, which is 299 less 256.
  items[0] = Item(1);
  Choose(298);
  uint16_t index = 0;
  EXPECT_EQ(Select(items, index), EFI_SUCCESS);
  EXPECT_EQ(index, 299);
}

TEST_F(PopupTest, NothingToShowGivesTheNoFileNoticeWithoutALoop) {
  ControlPopupItem items[] = {Item(1), Item(2, PopupItemKind::Hidden)};
  uint16_t index = 7;
  // The fixture counts each turn before it looks at anything else, so an equal count afterwards
  // proves that no loop ran.
  const int turns = turns_;
  EXPECT_EQ(Select(items, index), EFI_UNSUPPORTED);
  EXPECT_EQ(index, 0) << "the selection names the first item, not what the caller left there";
  EXPECT_EQ(turns_, turns);
  EXPECT_EQ(tree_.LastShown(), dialogs_.DlgConfirmRoot());
  EXPECT_EQ(ShownString(kConfirmTitle), confirm_strings::kError);
  EXPECT_EQ(ShownString(kConfirmTitle + 1), confirm_strings::kNoValidFile);
  // Its buttons lead back to the page.
  SetupTreeNode* ok = FindShown(67);
  // The call has already returned and the notice is still up, so the handler is called directly: a
  // scripted press would find no loop to run it.
  ok->item->OwnData()->handler(*ok->item, 0);
  EXPECT_EQ(tree_.LastShown(), work_.get());
  EXPECT_TRUE(actions_.empty());
}

// No step is scripted, so a popup that opened in spite of the missing argument would fail the test
// in OnTick.
TEST_F(PopupTest, MissingItemsOrIndexAreRefused) {
  ControlPopupItem items[] = {Item(2)};
  uint16_t index = 0;
  EXPECT_EQ(dialogs_.GuiPostPopupSelect(hii_, 40, 41, nullptr, 1, &index), EFI_INVALID_PARAMETER);
  EXPECT_EQ(dialogs_.GuiPostPopupSelect(hii_, 40, 41, items, 1, nullptr), EFI_INVALID_PARAMETER);
}

TEST_F(PopupTest, APopupInsideAPopupChoosesForItselfAndTheOuterListComesBack) {
  ControlPopupItem outer[] = {Item(2), Item(3), Item(4)};
  ControlPopupItem inner[] = {Item(5), Item(6)};
  uint16_t innerIndex = 0;
  std::vector<String> afterInner;
  // Both popups take their steps from one queue. This step runs in the outer loop and opens the
  // inner popup, whose loop uses up the next two, the check and Choose(1). Choose(2) is left for
  // the outer popup, so the order of these calls decides who gets which choice.
  Then([&] {
    EXPECT_EQ(Select(inner, innerIndex), EFI_SUCCESS);
    // Read after the inner popup has closed and before the outer one has its choice, when the
    // outer entries must be back in the list.
    afterInner = ShownEntries();
  });
  Then([&] { EXPECT_EQ(ShownEntries(), (std::vector<String>{u"Entry 5", u"Entry 6"})); });
  Choose(1);
  Choose(2);
  uint16_t outerIndex = 0;
  EXPECT_EQ(Select(outer, outerIndex), EFI_SUCCESS);
  EXPECT_EQ(innerIndex, 1);
  EXPECT_EQ(outerIndex, 2);
  EXPECT_EQ(afterInner, (std::vector<String>{u"Entry 2", u"Entry 3", u"Entry 4"}));
}

// A driver's message box from inside the popup (its item's callback, say) answers itself; the popup comes back
// with its list and still runs modally until its own choice.
TEST_F(PopupTest, AMessageBoxInsideThePopupLeavesThePopupRunning) {
  ControlPopupItem items[] = {Item(2), Item(3)};
  // Not an answer the box gives here, so the 0 checked below shows that one was written.
  uint8_t answer = 0xEE;
  Then([&] {
    EXPECT_EQ(dialogs_.DlgMessageBoxText(u"Driver", u"Insert the disk", kBoxYesNo, &answer), EFI_SUCCESS);
    // The end of the inner box must not end the modal state of the popup around it.
    EXPECT_TRUE(dialogs_.DialogModal()) << "the popup still runs";
    EXPECT_EQ(tree_.LastShown(), dialogs_.DlgPopupListRoot());
    EXPECT_EQ(ShownEntries(), (std::vector<String>{u"Entry 2", u"Entry 3"}));
    EXPECT_EQ(Text(ShownString(kTitle)), u"Pick a drive");
  });
  // The message box's loop takes this press of a button on the confirm page; the choice after it
  // goes to the popup.
  Press(67);
  Choose(1);
  uint16_t index = 0;
  EXPECT_EQ(Select(items, index), EFI_SUCCESS);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(dialogs_.DialogModal());
}

}  // namespace
