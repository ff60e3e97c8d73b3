// The text-input dialog: its own texts or the caller's, the starting text, a commit by Enter or Ok into the caller's
// buffer and never past it, and Cancel and Escape leaving the buffer alone.
#include "widgets/dialogs/input_dialog.h"

#include <array>

#include "gui/nodes/own_fields.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

using dialog_fixture::DialogTest;

enum : uint32_t { kTitle = 36868, kPrompt = 36869, kField = 36870, kOk = 36871, kCancel = 36872 };
constexpr char16_t kUntouched = u'#';

class InputTest : public DialogTest {
 protected:
  InputTest() {
    strings_[{nullptr, 503}] = u"Edit Box";
    strings_[{nullptr, 504}] = u"Please input..............";
    strings_[{hii_, 7}] = u"Profile name";
    strings_[{hii_, 8}] = u"Name the profile";
    buffer_.fill(kUntouched);
  }
  // The field reports its text as the edit box does on Enter: the tree stores it and tells the field's page.
  void TypeAndEnter(std::u16string_view text) {
    Then([this, text] { Commit(text); });
  }
  void Commit(std::u16string_view text) {
    std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
    std::memcpy(bytes.data(), text.data(), text.size() * 2);
    StoreFieldText(ownValues_.texts[0], bytes);
    SetupTreeNode* field = FindShown(kField);
    ASSERT_NE(field, nullptr);
    field->item->OwnData()->onEvent(*field->item, 0);
  }
  // The field holds `text` typed but not yet committed: Enter commits it, as the edit box does.
  void Type(std::u16string_view text) {
    Then([this, text] {
      SetupTreeNode* field = FindShown(kField);
      ASSERT_TRUE(field && field->Widget());
      static_cast<dialog_fixture::FakeWidget*>(field->Widget())->onKey = [this, text](KeyAction key) {
        if (key != KeyAction::Enter) return false;
        Commit(text);
        return true;
      };
    });
  }
  // A buffer of `size` characters at the front of a larger array, whose rest must stay untouched.
  std::span<char16_t> Buffer(size_t size) { return std::span(buffer_).first(size); }
  std::u16string_view Written() const { return std::u16string_view(buffer_.data()); }

  HiiHandle hii_ = reinterpret_cast<HiiHandle>(0x2000);
  std::array<char16_t, 16> buffer_{};
};

TEST_F(InputTest, WithoutAPackageItShowsItsOwnTextsAndEnterWritesTheText) {
  StringView title, prompt;
  Then([&] {
    title = strings_[{nullptr, ShownString(kTitle)}];
    prompt = strings_[{nullptr, ShownString(kPrompt)}];
  });
  TypeAndEnter(u"Quiet");
  buffer_[0] = u'\0';
  EXPECT_EQ(dialogs_.Input().DlgInputBox(nullptr, 7, 8, Buffer(10)), EFI_SUCCESS);
  EXPECT_EQ(title, u"Edit Box");
  EXPECT_EQ(prompt, u"Please input..............");
  EXPECT_EQ(Written(), u"Quiet");
  EXPECT_EQ(tree_.LastShown(), work_.get());
  EXPECT_FALSE(dialogs_.DialogModal());
}

TEST_F(InputTest, APackagesTextsReplaceItsOwnAndTheFieldStartsWithTheBuffersText) {
  String field;
  Then([&] {
    EXPECT_EQ(Text(ShownString(kTitle)), u"Profile name");
    EXPECT_EQ(Text(ShownString(kPrompt)), u"Name the profile");
    field = ownValues_.texts[0].text;
  });
  Press(kOk);
  std::u16string_view start = u"Old";
  std::copy(start.begin(), start.end(), buffer_.begin());
  buffer_[start.size()] = u'\0';
  EXPECT_EQ(dialogs_.Input().DlgInputBox(hii_, 7, 8, Buffer(10)), EFI_SUCCESS);
  EXPECT_EQ(field, u"Old");
  EXPECT_EQ(Written(), u"Old") << "Ok commits what the field holds";
}

TEST_F(InputTest, OkTakesWhatWasTypedWithoutEnter) {
  Type(u"Typed");
  Press(kOk);
  buffer_[0] = u'\0';
  EXPECT_EQ(dialogs_.Input().DlgInputBox(nullptr, 0, 0, Buffer(10)), EFI_SUCCESS);
  EXPECT_EQ(Written(), u"Typed");
  EXPECT_EQ(tree_.LastShown(), work_.get());
}

TEST_F(InputTest, CancelAndEscapeLeaveTheBufferAsItWas) {
  for (auto close : {std::function<void()>([&] { Press(kCancel); }), std::function<void()>([&] { Escape(); })}) {
    buffer_.fill(kUntouched);
    buffer_[2] = u'\0';
    close();
    EXPECT_EQ(dialogs_.Input().DlgInputBox(nullptr, 0, 0, Buffer(8)), EFI_SUCCESS);
    EXPECT_EQ(Written(), u"##");
  }
}

TEST_F(InputTest, TheTextAndItsZeroStayWithinTheBuffer) {
  TypeAndEnter(u"LongerThanTheBuffer");
  buffer_[0] = u'\0';
  EXPECT_EQ(dialogs_.Input().DlgInputBox(nullptr, 0, 0, Buffer(6)), EFI_SUCCESS);
  EXPECT_EQ(ownValues_.texts[0].limit, 5);
  EXPECT_EQ(Written(), u"Longe");
  for (size_t at = 6; at < buffer_.size(); ++at) EXPECT_EQ(buffer_[at], kUntouched) << at;
}

}  // namespace
