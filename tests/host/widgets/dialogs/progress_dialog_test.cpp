// The progress box: its percentage line, a turn of the loop for each call, the cursor hidden from open to close, an
// update without a handle, and no box without a console.
#include "widgets/dialogs/progress_dialog.h"

#include "tests/host/widgets/dialogs/dialog_fixture.h"
#include "uefi/system_table.h"

namespace {

using dialog_fixture::DialogTest;

enum : uint32_t { kTitle = 72, kMessage = 73, kLine = 74, kBar = 75 };
// The operations GuiPostProgress is called with; the tests also pass 9, which is none of them.
constexpr uint8_t kOpen = 1, kUpdate = 2, kClose = 3;

class ProgressTest : public DialogTest {
 protected:
  ProgressTest() { dialogs_.DlgProgressBuild(); }
  // The title and message are the same for each call; the tests that leave them out call
  // GuiPostProgress themselves.
  Status Call(uint8_t operation, uint64_t percentage, void** box) {
    return dialogs_.GuiPostProgress(operation, u"Update", u"Writing the flash", nullptr, percentage, box, nullptr);
  }
  // Stays null until a call fills it in. What an update needs is the address: it works with a null
  // handle behind it, but not without the pointer.
  void* handle_ = nullptr;
};

TEST_F(ProgressTest, TheLineShowsTheDigitsUpTo99AndThenDotsThatGoRoundAndCarryOver) {
  struct Case {
    uint64_t percentage;
    const char16_t* line;
  };
  // The order of the rows matters. 99 is still shown as digits; from 100 on the number stays at 99
  // and the dots step once per call, whatever the value: none, one, two, three, then none again.
  // So 250 shows one dot because it is the second such call, not because it is larger.
  const Case cases[] = {
      {0, u"Progress: 0%"},      {50, u"Progress: 50%"},     {98, u"Progress: 98%"},
      {99, u"Progress: 99%"},    {100, u"Progress: 99%"},    {250, u"Progress: 99%."},
      {100, u"Progress: 99%.."}, {100, u"Progress: 99%..."}, {100, u"Progress: 99%"},
  };
  ProgressDialog& progress = dialogs_.Progress();
  for (const Case& update : cases) EXPECT_EQ(progress.PercentageLine(update.percentage), update.line);
  // The dots carry over into the next box.
  EXPECT_EQ(progress.PercentageLine(100), u"Progress: 99%.");
}

TEST_F(ProgressTest, EachCallShowsTheBoxForOneTurnAndCloseBringsThePageAndTheCursorBack) {
  String line;
  std::vector<uint8_t> bar;
  EXPECT_EQ(Call(kOpen, 0, &handle_), EFI_SUCCESS);
  EXPECT_EQ(tree_.LastShown(), dialogs_.Progress().Root());
  EXPECT_EQ(Text(ShownString(kTitle)), u"Update");
  EXPECT_EQ(Text(ShownString(kMessage)), u"Writing the flash");
  // Hidden once by the open; the updates below must not hide it again, as the record at the end
  // holds one false and one true.
  EXPECT_EQ(pointerShown_, std::vector<bool>{false});

  const int turns = turns_;
  EXPECT_EQ(Call(kUpdate, 42, &handle_), EFI_SUCCESS);
  // The script is empty, which OnTick accepts because the box runs a single pass. A box that went
  // on waiting would fail there.
  EXPECT_EQ(turns_, turns + 1);
  EXPECT_EQ(Text(ShownString(kLine)), u"Progress: 42%");
  auto* widget = static_cast<dialog_fixture::FakeWidget*>(FindShown(kBar)->Widget());
  ASSERT_NE(widget, nullptr);
  // The bar gets the percentage as a four-byte number, low byte first.
  EXPECT_EQ(widget->value, (std::vector<uint8_t>{42, 0, 0, 0}));
  EXPECT_FALSE(dialogs_.DialogModal());

  EXPECT_EQ(Call(kUpdate, 60, nullptr), EFI_UNSUPPORTED);
  EXPECT_EQ(Text(ShownString(kLine)), u"Progress: 42%") << "the line waits for an update with a handle";
  // An operation that is none of the three succeeds and leaves the cursor alone.
  EXPECT_EQ(Call(9, 60, &handle_), EFI_SUCCESS);
  EXPECT_EQ(Call(kClose, 0, &handle_), EFI_SUCCESS);
  EXPECT_EQ(pointerShown_, (std::vector<bool>{false, true}));
  EXPECT_EQ(tree_.LastShown(), work_.get());
}

TEST_F(ProgressTest, AnUpdateWithoutTextsKeepsTheTitleAndMessageOfTheOpen) {
  EXPECT_EQ(Call(kOpen, 0, &handle_), EFI_SUCCESS);
  EXPECT_EQ(dialogs_.GuiPostProgress(kUpdate, nullptr, nullptr, nullptr, 20, &handle_, nullptr), EFI_SUCCESS);
  EXPECT_EQ(Text(ShownString(kTitle)), u"Update");
  EXPECT_EQ(Text(ShownString(kMessage)), u"Writing the flash");
  EXPECT_EQ(Text(ShownString(kLine)), u"Progress: 20%");
  // Each text is kept or replaced on its own: the new title comes in while the missing message
  // leaves the old one.
  EXPECT_EQ(dialogs_.GuiPostProgress(kUpdate, u"Verify", nullptr, nullptr, 40, &handle_, nullptr), EFI_SUCCESS);
  EXPECT_EQ(Text(ShownString(kTitle)), u"Verify");
  EXPECT_EQ(Text(ShownString(kMessage)), u"Writing the flash");
}

TEST_F(ProgressTest, AnUpdateBeforeAnyOpenShowsTheBoxToo) {
  // No open has run, so this update has to put the page up itself.
  EXPECT_EQ(Call(kUpdate, 10, &handle_), EFI_SUCCESS);
  EXPECT_EQ(tree_.LastShown(), dialogs_.Progress().Root());
}

TEST_F(ProgressTest, WithoutAConsoleThereIsNoBox) {
  // The system table is shared by the whole test program, so the console is put back right after
  // the call. The check in between is an EXPECT, since a failed ASSERT would return before that.
  SimpleTextOutputProtocol* console = std::exchange(gSystem->conOut, nullptr);
  EXPECT_EQ(Call(kOpen, 0, &handle_), EFI_NOT_READY);
  gSystem->conOut = console;
  EXPECT_NE(tree_.LastShown(), dialogs_.Progress().Root());
}

}  // namespace
