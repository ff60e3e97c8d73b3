// The confirm dialog and the message box: the buttons each type shows and what they answer, Escape, the single
// pass, the texts' tokens, and boxes inside boxes, each with its own answer, the outer one coming back.
#include "widgets/dialogs/confirm_dialog.h"

#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

using dialog_fixture::DialogTest;

enum : uint32_t { kTitle = 65, kMessage = 66, kOk = 67, kCancel = 68 };
constexpr MsgBoxRecord kSaveValues{46, 47};
constexpr MsgBoxRecord kReset{50, 51};

class ConfirmTest : public DialogTest {
 protected:
  ConfirmTest() { dialogs_.DlgConfirmBuild(); }

  int32_t ShownLeft(uint32_t id) {
    SetupTreeNode* node = FindShown(id);
    const NodeAttr* left = node ? NodeAttrFind(node->attributes.get(), widget_attr::kLeft) : nullptr;
    return left ? static_cast<int32_t>(left->U32()) : -1;
  }
  ConfirmDialog& confirm() { return dialogs_.Confirm(); }
};

TEST_F(ConfirmTest, EachBoxTypeShowsItsButtonsAndAnswersByTheButtonPressed) {
  struct Case {
    uint8_t type;
    bool pressOk;
    StringId okText;
    StringId cancelText;
    uint32_t answer;
  };
  const Case cases[] = {
      {3, true, 58, 59, 0},  {3, false, 58, 59, 1}, {0, true, 56, 57, 0},    {0, false, 56, 57, 1},
      {2, false, 56, 57, 1}, {4, true, 56, 57, 0},  {255, false, 56, 57, 1},
  };
  // Yes and No are written over the two buttons of the tree that is there: no box type but Ok alone rebuilds it.
  const SetupTreeNode* built = confirm().Root();
  for (const Case& box : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(box.type) << (box.pressOk ? " ok" : " cancel"));
    StringId okText = 0, cancelText = 0;
    Then([&] {
      EXPECT_EQ(confirm().Root(), built);
      okText = ShownString(kOk);
      cancelText = ShownString(kCancel);
      EXPECT_EQ(ShownString(kTitle), kSaveValues.title);
      EXPECT_EQ(ShownString(kMessage), kSaveValues.message);
      EXPECT_EQ(ShownLeft(kOk), 520);
      EXPECT_EQ(ShownLeft(kCancel), 660);
    });
    Press(box.pressOk ? kOk : kCancel);
    EXPECT_EQ(confirm().DlgMessageBoxRun(kSaveValues, box.type), box.answer);
    EXPECT_EQ(okText, box.okText);
    EXPECT_EQ(cancelText, box.cancelText);
    EXPECT_EQ(confirm().MsgBoxAnswer(), box.answer);
    EXPECT_EQ(tree_.LastShown(), work_.get()) << "the page behind comes back";
    EXPECT_TRUE(script_.empty());
  }
  EXPECT_TRUE(actions_.empty()) << "the box's own buttons start no page action";
}

TEST_F(ConfirmTest, AnOkOnlyBoxHasNoCancelAndEscapeRefusesItAndTheNextBoxHasBothButtonsAgain) {
  Then([&] {
    EXPECT_EQ(FindShown(kCancel), nullptr);
    EXPECT_EQ(ShownLeft(kOk), 480);
  });
  Press(kOk);
  EXPECT_EQ(confirm().DlgMessageBoxRun(kReset, kBoxOk), 0u);

  Escape();
  EXPECT_EQ(confirm().DlgMessageBoxRun(kReset, kBoxOk), 1u);

  Then([&] {
    EXPECT_EQ(ShownLeft(kOk), 520);
    EXPECT_EQ(ShownLeft(kCancel), 660);
  });
  Escape();
  EXPECT_EQ(confirm().DlgMessageBoxRun(kReset, 0), 1u);
  // The pages' own use of the dialog, after an Ok-only box, finds both buttons too.
  Press(kOk);
  EXPECT_EQ(confirm().DlgMessageBoxRun(kReset, kBoxOk), 0u);
  confirm().DlgConfirmSetup(kSaveValues, 3);
  ASSERT_NE(confirm().Root(), nullptr);
  tree_.ShowPage(confirm().Root(), nullptr);
  EXPECT_NE(FindShown(kCancel), nullptr);
}

// An inner box (a driver's message box from a callback, say) must not answer the outer question, and the outer box
// comes back with its own texts and buttons until it is answered itself.
TEST_F(ConfirmTest, ABoxInsideABoxAnswersOnlyItselfAndTheOuterBoxComesBack) {
  uint8_t inner = 0xEE;
  Then([&] {
    EXPECT_EQ(dialogs_.DlgMessageBoxText(u"Driver", u"Disk replaced", kBoxOk, &inner), EFI_SUCCESS);
    // Back in the outer box: its own texts and buttons.
    EXPECT_EQ(ShownString(kTitle), kSaveValues.title);
    EXPECT_EQ(ShownString(kOk), 58);
    EXPECT_EQ(ShownString(kCancel), 59);
  });
  Then([&] {
    EXPECT_EQ(Text(ShownString(kTitle)), u"Driver");
    EXPECT_EQ(FindShown(kCancel), nullptr);
  });
  Press(kOk);
  Press(kCancel);
  EXPECT_EQ(confirm().DlgMessageBoxRun(kSaveValues, kBoxYesNo), 1u) << "the outer question's own No";
  EXPECT_EQ(inner, 0) << "the inner Ok";
  EXPECT_FALSE(dialogs_.DialogModal());
  EXPECT_EQ(tree_.LastShown(), work_.get());
}

// A box opened from inside a progress call (which turns the loop once) turns it once too, and answers refused.
TEST_F(ConfirmTest, UnderTheSinglePassABoxStaysOnScreenForOneTurnAndAnswersRefused) {
  dialogs_.DlgProgressBuild();
  uint32_t answer = 0;
  Then([&] { answer = confirm().DlgMessageBoxRun(kReset, 0); });
  Then([&] { EXPECT_EQ(ShownString(kTitle), kReset.title) << "the box is on the screen"; });
  void* handle = nullptr;
  EXPECT_EQ(dialogs_.GuiPostProgress(1, u"Flash", u"Writing", nullptr, 0, &handle, nullptr), EFI_SUCCESS);
  EXPECT_EQ(answer, 1u);
  EXPECT_TRUE(script_.empty());
}

TEST_F(ConfirmTest, TextBoxesAtOneDepthReuseTheirTwoTokensAndTakeNoAnswerPointer) {
  Press(kOk);
  ASSERT_EQ(dialogs_.DlgMessageBoxText(u"One", u"First", 0, nullptr), EFI_SUCCESS);
  StringId title = 0, message = 0;
  Then([&] {
    title = ShownString(kTitle);
    message = ShownString(kMessage);
  });
  Press(kOk);
  ASSERT_EQ(dialogs_.DlgMessageBoxText(u"Two", u"Second", 0, nullptr), EFI_SUCCESS);
  EXPECT_EQ(Text(title), u"Two");
  EXPECT_EQ(Text(message), u"Second");
  EXPECT_EQ(nextToken_, 1002) << "two tokens in all";

  uint8_t answer = 0;
  Escape();
  ASSERT_EQ(confirm().DlgMessageBoxTokenText(72, u"Careful", 0, &answer), EFI_SUCCESS);
  EXPECT_EQ(answer, 1);
  Press(kOk);
  ASSERT_EQ(confirm().DlgMessageBoxTokens(71, 74, kBoxOk, &answer), EFI_SUCCESS);
  EXPECT_EQ(answer, 0);
}

TEST_F(ConfirmTest, ThePagesButtonsStartThePagesActionWithTheirAnswer) {
  confirm().DlgConfirmSetup(kSaveValues, 9);
  tree_.ShowPage(confirm().Root(), nullptr);
  SetupTreeNode* ok = FindShown(kOk);
  ok->item->OwnData()->handler(*ok->item, 0);
  SetupTreeNode* cancel = FindShown(kCancel);
  cancel->item->OwnData()->handler(*cancel->item, 0);
  EXPECT_EQ(actions_, (std::vector<std::pair<uint32_t, bool>>{{9, true}, {9, false}}));
}

}  // namespace
