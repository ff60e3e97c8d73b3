/*
 * Feeds keys straight into a TextEditBox and checks the text it holds, what its callback reports
 * and which keys it rejects. Each field is built from a string opcode that carries the prompt and
 * the maximum length. Keys go through a TextAction and HandleAction, so neither the keyboard nor a
 * waiting loop takes part. Other tests cover the password buffer and the restoring of the screen.
 */
#include "forms/text/text_edit_box.h"

#include "tests/host/forms/text/text_fixture.h"

namespace {

constexpr uint8_t kStringOpcode = 0x1C;
constexpr uint8_t kStringOpLength = 16;
constexpr size_t kMaxSizeOffset = 14;

// The prompt id is stored low byte first: 0x0123 would give 0x23 in byte 2 and 0x01 in byte 3.
// Bytes not set here stay zero.
std::vector<uint8_t> StringOp(StringId prompt, uint8_t maximum) {
  std::vector<uint8_t> op(kStringOpLength, 0);
  op[0] = kStringOpcode;
  op[1] = kStringOpLength;
  op[2] = static_cast<uint8_t>(prompt);
  op[3] = static_cast<uint8_t>(prompt >> 8);
  op[kMaxSizeOffset] = maximum;
  return op;
}

class TextEditBoxTest : public TextFixture {
 protected:
  TextEditBoxTest() { console().SetMode(2); }

  // The text is set before Initialize brings the maximum, so it is cut to fit: ten digits with a
  // maximum of 4 leave "0123".
  std::unique_ptr<TextEditBox> Field(const char16_t* text, bool masked, uint8_t maximum = 8) {
    auto field = std::make_unique<TextEditBox>(context_);
    field->SetText(text);
    field->SetMask(masked);
    EXPECT_EQ(field->Initialize({.hii = kEngineStrings,
                                 .type = ControlType::String,
                                 .shown = true,
                                 .op = StringOp(text_string::kErrorTitle, maximum)}),
              EFI_SUCCESS);
    // A null event means the entry was cancelled; an accepted one carries the text.
    field->SetCallback([this](TextObject&, const TextEvent* event) {
      if (!event) {
        cancelled_ = true;
      } else if (const auto* entry = std::get_if<EditBoxEntry>(event)) {
        accepted_ = String(entry->text);
      }
    });
    return field;
  }
  void Type(TextEditBox& field, std::initializer_list<KeyCodeData> keys) {
    for (const KeyCodeData& key : keys) {
      action_.SetKey(key);
      EXPECT_EQ(field.HandleAction(action_), EFI_SUCCESS);
    }
  }
  void Type(TextEditBox& field, StringView text) {
    for (char16_t c : text) Type(field, {Code(c)});
  }
  static KeyCodeData Code(char16_t c) { return {.key = {ScanCode::Null, c}}; }
  static KeyCodeData Code(ScanCode scan) { return {.key = {scan, 0}}; }

  TextAction action_;
  String accepted_;
  bool cancelled_ = false;
};

TEST_F(TextEditBoxTest, IsAsWideAsItsLongestPartAndMargins) {
  // The maximum of 8 is longer than the five-letter prompt "ERROR", so it decides the width: 8 + 4
  // = 12.
  EXPECT_EQ(Field(u"", false)->width(), 8 + 4);
  EXPECT_EQ(Field(u"", false, 20)->width(), 20 + 4);
  const auto tooLong = Field(u"0123456789", false, 4);
  EXPECT_EQ(tooLong->text(), u"0123");
}

TEST_F(TextEditBoxTest, EscapeBringsBackTheTextBeforeTheFirstChange) {
  const auto field = Field(u"ab", false);
  Type(*field, u"xyz");
  EXPECT_EQ(field->text(), u"abxyz");
  Type(*field, {Code(ScanCode::Escape)});
  EXPECT_EQ(field->text(), u"ab");
  EXPECT_TRUE(cancelled_);

  Type(*field, u"cd\r");
  EXPECT_EQ(accepted_, u"abcd");
  // Enter made "abcd" the text to go back to, so Escape undoes just the Backspace and the e, not
  // the earlier typing.
  Type(*field, {Code(u'\b'), Code(u'e'), Code(ScanCode::Escape)});
  EXPECT_EQ(field->text(), u"abcd");
}

TEST_F(TextEditBoxTest, RejectsWhatDoesNotFit) {
  const auto masked = Field(u"", true, 3);
  // A masked field refuses the accented letter but goes on taking keys, so a and b both arrive.
  // Below, c fills the third place and d is the second rejection.
  Type(*masked, u"a\u00E9b");
  EXPECT_EQ(masked->text(), u"ab");
  EXPECT_EQ(hooks_.rejected, 1u);
  Type(*masked, u"cd");
  EXPECT_EQ(masked->text(), u"abc");
  EXPECT_EQ(hooks_.rejected, 2u);
  EXPECT_EQ(masked->maskCharacter(), u'*');

  const auto plain = Field(u"", false);
  Type(*plain, u"\u00E9");
  EXPECT_EQ(plain->text(), u"\u00E9");
}

TEST_F(TextEditBoxTest, APasswordStaysInOneBufferWhileItIsTyped) {
  // A buffer that grew would leave the characters typed so far in the pool, out of the wipe's reach.
  const auto field = Field(u"", true, 40);
  // The address is taken before typing. 39 characters, an Escape back to the empty text and 38
  // more must all stay within the 40 cells found here.
  const char16_t* const cells = field->text().data();
  Type(*field, u"correct-horse-battery-staple-and-more!!");
  Type(*field, {Code(ScanCode::Escape)});
  Type(*field, u"another-password-typed-after-escape-xx");
  EXPECT_EQ(field->text().size(), 38u);
  EXPECT_EQ(field->text().data(), cells);
}

TEST_F(TextEditBoxTest, IgnoresSilentKeysWithoutComplaint) {
  const auto field = Field(u"", false);
  KeyCodeData capsLock{};
  capsLock.position = KeyPosition::CapsLock;
  // Backspace on an empty text, a key known just by its position, and Left change nothing and are
  // not counted as rejected; F1 is.
  Type(*field, {Code(u'\b'), capsLock, Code(ScanCode::Left)});
  EXPECT_EQ(hooks_.rejected, 0u);
  Type(*field, {Code(ScanCode::F1)});
  EXPECT_EQ(hooks_.rejected, 1u);
  EXPECT_EQ(field->text(), u"");
}

TEST_F(TextEditBoxTest, PutsTheScreenBackWhenItGoes) {
  screen_.ScreenDrawString(0, 15, u"underneath", 0x07);
  screen_.MarkDirty(15, 15);
  screen_.ScreenFlush();
  {
    // The field dies at the end of this block. No flush follows, so its destructor has to bring
    // the row back to the console itself.
    const auto field = Field(u"secret", true);
    field->Draw();
    screen_.MarkDirty(0, 30);
    screen_.ScreenFlush();
    EXPECT_NE(console().Line(15), u"underneath");
  }
  EXPECT_EQ(console().Line(15), u"underneath");
}

}  // namespace
