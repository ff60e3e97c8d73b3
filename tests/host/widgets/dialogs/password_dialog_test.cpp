// The password dialog: whether a password is set (any unit of the stored value), typing, the checks of the current,
// new and confirmed entries, the clear question, case, encoding, and a store that fails.
#include "widgets/dialogs/password_dialog.h"

#include <cstring>

#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

using dialog_fixture::DialogTest;
using Field = PasswordDialog::Field;

// FindShown looks these ids up in the tree on the screen, so each must match an object that the
// dialog builds there. A lookup made while another page is up finds nothing.
enum : uint32_t { kCurrentLabel = 30, kCurrentField = 31, kNewField = 34, kConfirmField = 37, kOk = 38, kCancel = 39 };
// The clear question and the error notices come up on the confirm box, a tree of its own. After Ok
// (38) has raised one, the next press must therefore name 67 or 68.
enum : uint32_t { kConfirmTitle = 65, kConfirmMessage = 66, kConfirmOk = 67, kConfirmCancel = 68 };
constexpr StringId kInvalidPassword = 20;
constexpr StringId kClearOldPassword = 70;
constexpr StringId kWrongCurrent = 175;
// The character passed along when the third argument of DlgPasswordTypeChar is true, which deletes
// the last character instead of adding one.
constexpr char16_t kBackspace = 0;

// The bytes a text has as a stored value: two per character, low byte first, then zeros up to the
// width. "ab1" becomes 61 00 62 00 31 00 00 00. A text that fills the width has no closing zero, a
// longer one is cut, and an empty one gives all zeros, the value of a question without a password.
std::vector<uint8_t> Stored(std::u16string_view text, size_t width = 8) {
  std::vector<uint8_t> bytes(width, 0);
  std::memcpy(bytes.data(), text.data(), std::min(width, text.size() * 2));
  return bytes;
}

// Runs the dialog without a modal loop or script: Open returns with the page on the screen, and
// the tests then type and press by direct calls, so each effect can be checked on the next line.
class PasswordTest : public DialogTest {
 protected:
  PasswordTest() {
    dialogs_.DlgConfirmBuild();
    question_.item.kind = GuiItemKind::Engine;
    question_.item.subKind = ItemSubKind::Value;
    // The item's data is a variant, and the cast names the alternative to hold. The item points at
    // its neighbour in the same struct, so both live as long as the fixture.
    question_.item.data = static_cast<const Control*>(&question_.control);
  }
  PasswordDialog& dialog() { return dialogs_.Password(); }
  void Open() { dialog().Open(question_.item); }
  // Looks the item up afresh on each call and does not test for a missing one, so the field must
  // be on the page now shown.
  GuiItem& FieldItem(uint32_t id) { return *FindShown(id)->item; }
  void Type(uint32_t field, std::u16string_view text) {
    for (char16_t character : text) dialog().DlgPasswordTypeChar(FieldItem(field), character, false);
  }
  // Calls the button's handler at once, where the fixture's Press would queue it for a modal loop
  // that never runs here. The assertion leaves just this helper; the test itself goes on.
  void PressShown(uint32_t id) {
    SetupTreeNode* node = FindShown(id);
    ASSERT_NE(node, nullptr) << id;
    node->item->OwnData()->handler(*node->item, 0);
  }

  struct Question {
    Control control{};
    GuiItem item;
  } question_;
};

// The fake store starts as eight zero bytes, which counts as no password, so the dialog has
// nothing to ask for in the current field.
TEST_F(PasswordTest, WithoutAStoredPasswordTheCurrentFieldIsHiddenAndANewOneTypedTwiceIsStored) {
  Open();
  EXPECT_EQ(FindShown(kCurrentField)->item->state, ItemState::Hidden);
  EXPECT_EQ(ShownString(kCurrentLabel), 0);
  EXPECT_EQ(FieldItem(kNewField).EngineControl(), &question_.control) << "each field carries the question's item";
  Type(kNewField, u"ab1");
  Type(kConfirmField, u"ab1");
  PressShown(kOk);
  EXPECT_EQ(passwords_.stored, Stored(u"ab1"));
  // One accepted password means one notice to the driver and one redraw of the page behind the
  // dialog.
  EXPECT_EQ(passwords_.updates, 1);
  EXPECT_EQ(passwords_.pageRefreshes, 1);
  EXPECT_EQ(tree_.LastShown(), work_.get());
  EXPECT_TRUE(dialog().Entered(Field::New).empty()) << "typed passwords are wiped once used";
}

TEST_F(PasswordTest, APasswordIsSetWhenAnyUnitOfItsValueIsNotZero) {
  // The second value has a zero first unit and a set second one; the third has just the high byte
  // of its fourth unit set. A test of the first unit, or of low bytes alone, would miss one of
  // them.
  for (const std::vector<uint8_t>& value :
       {Stored(u"x"), std::vector<uint8_t>{0, 0, 'x', 0, 0, 0, 0, 0}, std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 1}}) {
    passwords_.stored = value;
    EXPECT_TRUE(dialog().PasswordIsSet(question_.control));
  }
  passwords_.stored = Stored(u"");
  EXPECT_FALSE(dialog().PasswordIsSet(question_.control));
}

// A value whose first unit is zero is still a password: leaving the current field empty does not skip it.
TEST_F(PasswordTest, AStoredValueBeginningWithZeroStillAsksForTheCurrentPassword) {
  passwords_.stored = {0, 0, 'q', 0, 0, 0, 0, 0};
  Open();
  EXPECT_NE(FindShown(kCurrentField)->item->state, ItemState::Hidden);
  Type(kNewField, u"new");
  Type(kConfirmField, u"new");
  // Read as zero-terminated text, this value would be empty and would match the empty entry.
  // Invalid shows that a missing current entry is turned down before the new password gets to the
  // store.
  EXPECT_EQ(dialog().DlgPasswordValidate(), PasswordResult::Invalid);
  EXPECT_EQ(passwords_.writes, 0);
}

// A disk's question asks for the current password exactly while the disk's security is on.
TEST_F(PasswordTest, ADiskAsksForItsCurrentPasswordOnlyOnceItHasOne) {
  // The store's bytes play no part for a disk: DiskCheck answers false until DiskTake has switched
  // the security on, and that answer hides or shows the current field.
  passwords_.disk = true;
  Open();
  EXPECT_EQ(FindShown(kCurrentField)->item->state, ItemState::Hidden) << "a disk without a password";
  Type(kNewField, u"dk1");
  Type(kConfirmField, u"dk1");
  PressShown(kOk);
  EXPECT_EQ(passwords_.diskPassword, u"dk1");
  EXPECT_EQ(passwords_.writes, 0) << "the disk took it";
  EXPECT_EQ(tree_.LastShown(), work_.get());

  Open();
  EXPECT_NE(FindShown(kCurrentField)->item->state, ItemState::Hidden) << "a disk with a password";
  Type(kNewField, u"dk2");
  Type(kConfirmField, u"dk2");
  EXPECT_EQ(dialog().DlgPasswordValidate(), PasswordResult::Invalid);
  Open();
  Type(kCurrentField, u"dk1");
  Type(kNewField, u"dk2");
  Type(kConfirmField, u"dk2");
  // All three fields are filled after a fresh Open. The final DiskCheck compares "dk1" with the
  // disk's own password, and then DiskTake replaces it with "dk2".
  EXPECT_EQ(dialog().DlgPasswordValidate(), PasswordResult::Stored);
  EXPECT_EQ(passwords_.diskPassword, u"dk2");

  // A disk that refuses the new password keeps the old one, and nothing else takes it in the disk's place.
  passwords_.diskRefuses = true;
  Open();
  Type(kCurrentField, u"dk2");
  Type(kNewField, u"dk3");
  Type(kConfirmField, u"dk3");
  PressShown(kOk);
  // DiskTake fails before it changes diskPassword, and the dialog reports that with the same text
  // as an invalid entry.
  EXPECT_EQ(ShownString(kConfirmMessage), kInvalidPassword);
  EXPECT_EQ(passwords_.diskPassword, u"dk2");
  EXPECT_EQ(passwords_.writes, 0);
}

// Each row is typed into a newly opened dialog over the stored password "old", and
// DlgPasswordValidate is called directly to see its result without a notice on top.
TEST_F(PasswordTest, TheEntriesAgainstAStoredPassword) {
  struct Case {
    const char16_t* current;
    const char16_t* created;
    const char16_t* confirmed;
    PasswordResult result;
  };
  // With a minimum of 2 and a maximum of 3, "n" is too short. "toolong" is held as "tool", the
  // four characters the width allows, and is too long. Two empty new entries ask for a clear
  // although 0 is below the minimum, so that case must be decided before the length check.
  const Case cases[] = {
      {u"", u"new", u"new", PasswordResult::Invalid},     {u"bad", u"new", u"new", PasswordResult::WrongCurrent},
      {u"old", u"", u"", PasswordResult::ClearRequested}, {u"old", u"new", u"now", PasswordResult::Invalid},
      {u"old", u"n", u"n", PasswordResult::Invalid},      {u"old", u"toolong", u"toolong", PasswordResult::Invalid},
      {u"old", u"new", u"new", PasswordResult::Stored},
  };
  passwords_.minimum = 2;
  // Kept below the four characters that fit the width: typing stops at the width, not at this
  // maximum, so an entry can still be too long when it is validated.
  passwords_.maximum = 3;
  for (const Case& entry : cases) {
    SCOPED_TRACE(testing::Message() << "current " << String(entry.current).size() << " result " << int(entry.result));
    passwords_.stored = Stored(u"old");
    Open();
    Type(kCurrentField, entry.current);
    Type(kNewField, entry.created);
    Type(kConfirmField, entry.confirmed);
    EXPECT_EQ(dialog().DlgPasswordValidate(), entry.result);
    // ClearRequested leaves the store as it was too; clearing waits for the answer to the
    // question.
    EXPECT_EQ(passwords_.stored, entry.result == PasswordResult::Stored ? Stored(u"new") : Stored(u"old"));
  }
}

TEST_F(PasswordTest, OkAsksAboutClearingAndItsAnswersClearOrReturnToTheDialog) {
  passwords_.stored = Stored(u"old");
  Open();
  // The new and confirm fields stay empty, which together with a right current password makes Ok
  // ask about clearing.
  Type(kCurrentField, u"old");
  PressShown(kOk);
  EXPECT_EQ(tree_.LastShown(), dialogs_.DlgConfirmRoot());
  EXPECT_EQ(ShownString(kConfirmTitle), confirm_strings::kWarning);
  EXPECT_EQ(ShownString(kConfirmMessage), kClearOldPassword);
  PressShown(kConfirmCancel);
  EXPECT_EQ(tree_.LastShown(), dialog().Root()) << "back to the dialog";
  EXPECT_EQ(passwords_.stored, Stored(u"old"));

  // Ok has emptied the entries, so the password is typed again. Had the first "old" stayed, the
  // field would now hold "oldo" and be refused.
  Type(kCurrentField, u"old");
  PressShown(kOk);
  PressShown(kConfirmOk);
  EXPECT_EQ(passwords_.stored, Stored(u""));
  EXPECT_EQ(tree_.LastShown(), work_.get());
}

TEST_F(PasswordTest, ErrorsAreShownAndRetryOrLeave) {
  passwords_.stored = Stored(u"old");
  Open();
  Type(kCurrentField, u"bad");
  PressShown(kOk);
  EXPECT_EQ(ShownString(kConfirmMessage), kWrongCurrent);
  // After an error Ok means retry and Cancel leaves the dialog altogether, whereas Cancel on the
  // clear question above goes back to the dialog.
  PressShown(kConfirmOk);
  EXPECT_EQ(tree_.LastShown(), dialog().Root());
  PressShown(kOk);
  EXPECT_EQ(ShownString(kConfirmMessage), kInvalidPassword) << "the current field left empty";
  PressShown(kConfirmCancel);
  EXPECT_EQ(tree_.LastShown(), work_.get());
  // The answers went to the password dialog itself; none was passed on through ConfirmAction.
  EXPECT_TRUE(actions_.empty());
}

TEST_F(PasswordTest, AWriteThatFailsIsNotTakenForAStoredPassword) {
  // WriteStored counts the attempt and returns this status before it touches the stored bytes.
  passwords_.writeStatus = EFI_WRITE_PROTECTED;
  Open();
  Type(kNewField, u"abc");
  Type(kConfirmField, u"abc");
  EXPECT_EQ(dialog().DlgPasswordValidate(), PasswordResult::NotStored);
  EXPECT_EQ(passwords_.updates, 0) << "the driver hears of no change";
  Type(kNewField, u"abc");
  Type(kConfirmField, u"abc");
  PressShown(kOk);
  EXPECT_EQ(ShownString(kConfirmMessage), kInvalidPassword);
}

TEST_F(PasswordTest, SetupPasswordsCompareWithoutCaseAndEncodedOnesCompareEncoded) {
  passwords_.caseInsensitive = true;
  passwords_.encoded = true;
  std::vector<uint8_t> old = Stored(u"OLD");
  // The padding is encoded as well: "OLD" becomes 50 01 4D 01 45 01 01 01. The comparison
  // therefore has to encode the full width of the entry, not just its characters.
  for (uint8_t& byte : old) ++byte;
  passwords_.stored = old;
  Open();
  Type(kCurrentField, u"oLd");
  Type(kNewField, u"ab");
  Type(kConfirmField, u"AB");
  EXPECT_EQ(dialog().DlgPasswordValidate(), PasswordResult::Stored);
  // The new field was typed in lower case, yet the value stored is the encoded upper-case form.
  std::vector<uint8_t> expected = Stored(u"AB");
  for (uint8_t& byte : expected) ++byte;
  EXPECT_EQ(passwords_.stored, expected);
}

TEST_F(PasswordTest, TypingStopsAtTheWidthAndTakesOnlyPrintableCharacters) {
  Open();
  GuiItem& field = FieldItem(kNewField);
  // Deleting from an empty field must do nothing.
  dialog().DlgPasswordTypeChar(field, kBackspace, true);
  EXPECT_TRUE(dialog().Entered(Field::New).empty());
  // The tab, 0x7F and 0xE9 are dropped without using up room, so a, b, c and d fill the field and
  // e finds it full.
  for (char16_t character : {u'a', u'\t', char16_t(0x7F), char16_t(0xE9), u'b', u'c', u'd', u'e'})
    dialog().DlgPasswordTypeChar(field, character, false);
  EXPECT_EQ(dialog().Entered(Field::New), u"abcd") << "four characters fill eight bytes";
  dialog().DlgPasswordTypeChar(field, kBackspace, true);
  EXPECT_EQ(dialog().Entered(Field::New), u"abc");
  auto* widget = static_cast<dialog_fixture::FakeWidget*>(FindShown(kNewField)->Widget());
  EXPECT_EQ(widget->value, Stored(u"***", 8)) << "the field shows stars, never the characters";
  // Another item than a field's takes nothing.
  GuiItem other;
  dialog().DlgPasswordTypeChar(other, u'z', false);
  EXPECT_EQ(dialog().Entered(Field::New), u"abc");
  PressShown(kCancel);
  EXPECT_TRUE(dialog().Entered(Field::New).empty());
  EXPECT_EQ(tree_.LastShown(), work_.get());
}

}  // namespace
