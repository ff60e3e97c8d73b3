#include "forms/text/text_post_boxes.h"

#include "tests/host/forms/text/text_fixture.h"

namespace {

constexpr uint8_t kNone = static_cast<uint8_t>(MsgBoxKind::None);
constexpr uint8_t kOkCancel = static_cast<uint8_t>(MsgBoxKind::OkCancel);
constexpr uint8_t kCustom = static_cast<uint8_t>(MsgBoxKind::Custom);
constexpr uint8_t kUntouched = 0xEE;

class TextPostBoxesTest : public TextFixture {
 protected:
  TextPostBoxesTest() { console().SetMode(2); }

  Status MsgBox(uint8_t type, std::vector<StringId> buttons = {}, std::vector<BoxKeyRecord> hotKeys = {}) {
    chosen_ = kUntouched;
    pressed_ = {};
    return boxes_.TextMsgBox(u"Notice", u"Fan speed below limit", u"Press a key", 0, type,
                             buttons.empty() ? nullptr : buttons.data(), static_cast<uint16_t>(buttons.size()),
                             hotKeys.empty() ? nullptr : hotKeys.data(), static_cast<uint16_t>(hotKeys.size()),
                             &chosen_, &pressed_);
  }

  TextPostBoxes boxes_{context_, hii_, engineHandle_};
  uint8_t chosen_ = kUntouched;
  BoxKeyRecord pressed_{};
};

TEST_F(TextPostBoxesTest, RefusesMessageBoxesItCannotShow) {
  const StringId button = text_string::kOk;
  EXPECT_EQ(boxes_.TextMsgBox(nullptr, u"m", nullptr, 0, 1, nullptr, 0, nullptr, 0, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(boxes_.TextMsgBox(u"t", u"m", nullptr, 0, kCustom, nullptr, 0, nullptr, 0, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(boxes_.TextMsgBox(u"t", u"m", nullptr, 0, 1, nullptr, 1, nullptr, 0, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(boxes_.TextMsgBox(u"t", u"m", nullptr, 0, 1, nullptr, 0, nullptr, 2, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(MsgBox(kCustom, {button, button, button, button, button}), EFI_UNSUPPORTED);
}

TEST_F(TextPostBoxesTest, EndsWithTheInputsFailureRatherThanWaitForEver) {
  input_.reset();
  EXPECT_EQ(MsgBox(kOkCancel), EFI_UNSUPPORTED);
  EXPECT_EQ(chosen_, kUntouched);
  uint8_t chosen = kUntouched;
  EXPECT_EQ(boxes_.TextPostMsgBox(u"Hard Disk Security", u"The disk is locked.", kNone, &chosen), EFI_UNSUPPORTED);
  EXPECT_EQ(chosen, kUntouched);
}

TEST_F(TextPostBoxesTest, ReportsTheCallersButtons) {
  namespace ids = text_string;
  TypeInTurn({Key(ScanCode::Right), Key(ScanCode::Right), Key(ScanCode::Right), Key(u'\r')});
  ASSERT_EQ(MsgBox(kCustom, {ids::kYes, ids::kNo, ids::kCancel}), EFI_SUCCESS);
  EXPECT_EQ(chosen_, 2);
  EXPECT_FALSE(overrun_);
  Shot("post_msg_box_custom");

  TypeInTurn({Key(ScanCode::Escape)});
  ASSERT_EQ(MsgBox(kCustom, {ids::kYes, ids::kNo, ids::kCancel}), EFI_SUCCESS);
  EXPECT_EQ(chosen_, kMsgBoxCancel);
}

TEST_F(TextPostBoxesTest, EndsOnAHotKeyWithoutAButton) {
  TypeInTurn({Key(ScanCode::Right), Key(ScanCode::F9)});
  ASSERT_EQ(MsgBox(kOkCancel, {}, {{ScanCode::F9, 0, 0}}), EFI_SUCCESS);
  EXPECT_EQ(chosen_, kUntouched);
  EXPECT_EQ(pressed_.scanCode, ScanCode::F9);

  // Without hot keys, a box without buttons closes on any key and reports none.
  TypeInTurn({Key(u'x')});
  ASSERT_EQ(MsgBox(kNone), EFI_SUCCESS);
  EXPECT_EQ(chosen_, kUntouched);
  EXPECT_FALSE(overrun_);
}

TEST_F(TextPostBoxesTest, PlainMessageBoxWithoutButtonsClosesOnEscapeOnly) {
  uint8_t chosen = kUntouched;
  TypeInTurn({Key(u'x'), Key(u'\r'), Key(ScanCode::Escape)});
  toType_.push_front(Key(ScanCode::Null));  // a bare record, typed while the screen is looked at
  Event look = *Event::Timer(Tpl::Callback, [this] {
    if (toType_.size() == 3) Shot("post_plain_msg_box");
  });
  ASSERT_EQ(look.StartPeriodic(kTypingInterval), EFI_SUCCESS);
  ASSERT_EQ(boxes_.TextPostMsgBox(u"Hard Disk Security", u"The disk is locked.", kNone, &chosen), EFI_SUCCESS);
  EXPECT_EQ(chosen, kMsgBoxCancel);
  EXPECT_FALSE(overrun_);
  EXPECT_TRUE(toType_.empty());
}

TEST_F(TextPostBoxesTest, ProgressBoxKeepsItsOwnLegendAndCapsThePercentage) {
  void* handle = nullptr;
  {
    const String legend = u"Do not switch off";
    ASSERT_EQ(
        boxes_.TextProgressBox(ProgressBoxOperation::Open, u"Flash", u"Erasing", legend.c_str(), 0, &handle, nullptr),
        EFI_SUCCESS);
  }
  BoxKeyRecord key{};
  ASSERT_EQ(boxes_.TextProgressBox(ProgressBoxOperation::Update, nullptr, u"Writing", nullptr, 250, &handle, &key),
            EFI_SUCCESS);
  ASSERT_EQ(boxes_.TextProgressBox(ProgressBoxOperation::Update, nullptr, nullptr, nullptr, 40, &handle, &key),
            EFI_SUCCESS);
  const String shot = Shot("post_progress_box");
  EXPECT_NE(shot.find(u"Writing"), String::npos);
  EXPECT_NE(shot.find(u"40%"), String::npos);
  EXPECT_NE(shot.find(u"Do not switch off"), String::npos);
  EXPECT_EQ(key.scanCode, ScanCode::Null);

  keyboard().Press(ScanCode::Escape);
  ASSERT_EQ(boxes_.TextProgressBox(ProgressBoxOperation::Update, nullptr, nullptr, nullptr, 250, &handle, &key),
            EFI_SUCCESS);
  EXPECT_NE(console().Text().find(u"100%"), String::npos);
  EXPECT_EQ(key.scanCode, ScanCode::Escape);

  void* stranger = &key;
  EXPECT_EQ(boxes_.TextProgressBox(ProgressBoxOperation::Update, nullptr, nullptr, nullptr, 1, &stranger, &key),
            EFI_UNSUPPORTED);
  EXPECT_EQ(boxes_.TextProgressBox(ProgressBoxOperation::Close, nullptr, nullptr, nullptr, 0, &handle, nullptr),
            EFI_SUCCESS);
  EXPECT_EQ(boxes_.TextProgressBox(ProgressBoxOperation::Update, nullptr, nullptr, nullptr, 1, &handle, &key),
            EFI_UNSUPPORTED);
}

TEST_F(TextPostBoxesTest, InfoBoxGoesWhenItsTimeIsUp) {
  postState_ = PostState::InSetup;
  EventHandle event = nullptr;
  ASSERT_EQ(boxes_.TextInfoBox(u"Info", u"Saving settings", 0, &event), EFI_SUCCESS);
  EXPECT_EQ(event, nullptr);
  ASSERT_EQ(boxes_.TextInfoBox(u"Info", u"Settings saved", 3, &event), EFI_SUCCESS);
  Shot("post_info_box");
  EXPECT_NE(console().Text().find(u"Settings saved"), String::npos);
  EXPECT_NE(event, nullptr);
  firmware_.Advance(Seconds(2));
  EXPECT_TRUE(boxes_.InfoBoxShown());
  firmware_.Advance(Seconds(2));
  EXPECT_FALSE(boxes_.InfoBoxShown());
  EXPECT_EQ(console().Text(), u"");
}

class TextInputBoxTest : public TextPostBoxesTest {
 protected:
  TextInputBoxTest() {
    title_ = AddString(u"Enter Password");
    digitsLabel_ = AddString(u"PIN");
    passwordLabel_ = AddString(u"Password");
  }
  InputBoxItem Item(StringId label, uint8_t maximum, InputFilter filter, bool masked, char16_t* text) {
    return {label, maximum, filter, static_cast<uint8_t>(masked), {}, text};
  }

  StringId title_ = 0;
  StringId digitsLabel_ = 0;
  StringId passwordLabel_ = 0;
};

TEST_F(TextInputBoxTest, FiltersEveryPrintableCharacterOfAField) {
  char16_t pin[7] = u"1";
  char16_t password[11] = u"";
  InputBoxItem items[] = {Item(digitsLabel_, 6, InputFilter::Digits, false, pin),
                          Item(passwordLabel_, 10, InputFilter::Any, true, password)};
  TypeInTurn({Key(u'5'), Key(u'a'), Key(u'.'), Key(u'\r'), Key(u'S'), Key(u'e'), Key(u'.'), Key(u'7')});
  // The last key of the password is typed once the screen has been looked at.
  toType_.push_back(Key(u'\r'));
  ASSERT_EQ(boxes_.TextInputBox(engineHandle_, title_, items, 2, nullptr), EFI_SUCCESS);
  EXPECT_FALSE(overrun_);
  EXPECT_EQ(String(pin), u"15");
  EXPECT_EQ(String(password), u"Se.7");
  // The box is gone and the screen is as it was.
  EXPECT_EQ(console().Text(), u"");
}

TEST_F(TextInputBoxTest, ShowsLabelsFieldsAndMaskedText) {
  char16_t pin[7] = u"12";
  char16_t password[11] = u"abc";
  InputBoxItem items[] = {Item(digitsLabel_, 6, InputFilter::Digits, false, pin),
                          Item(passwordLabel_, 10, InputFilter::Any, true, password)};
  String screen;
  typist_ = *Event::Timer(Tpl::Callback, [&] {
    if (screen.empty()) {
      screen = Shot("post_input_box");
      keyboard().Press(ScanCode::Escape);
    }
  });
  ASSERT_EQ(typist_.StartPeriodic(kTypingInterval), EFI_SUCCESS);
  EXPECT_EQ(boxes_.TextInputBox(engineHandle_, title_, items, 2, nullptr), EFI_ABORTED);
  EXPECT_EQ(String(pin), u"12");
  EXPECT_NE(screen.find(u"Enter Password"), String::npos);
  EXPECT_NE(screen.find(u"PIN  [12"), String::npos);
  EXPECT_NE(screen.find(u"Password  [***"), String::npos);
  EXPECT_EQ(screen.find(u"abc"), String::npos);
}

TEST_F(TextInputBoxTest, RefusesFieldsItCannotHold) {
  char16_t text[4] = u"";
  InputBoxItem noBuffer[] = {Item(digitsLabel_, 3, InputFilter::Any, false, nullptr)};
  EXPECT_EQ(boxes_.TextInputBox(engineHandle_, title_, noBuffer, 1, nullptr), EFI_INVALID_PARAMETER);
  InputBoxItem empty[] = {Item(digitsLabel_, 0, InputFilter::Any, false, text)};
  EXPECT_EQ(boxes_.TextInputBox(engineHandle_, title_, empty, 1, nullptr), EFI_INVALID_PARAMETER);
  InputBoxItem fine[] = {Item(digitsLabel_, 3, InputFilter::Any, false, text)};
  EXPECT_EQ(boxes_.TextInputBox(engineHandle_, EngineStrings::kInvalidStringId, fine, 1, nullptr), EFI_UNSUPPORTED);
  EXPECT_EQ(boxes_.TextInputBox(nullptr, title_, fine, 1, nullptr), EFI_UNSUPPORTED);
  EXPECT_EQ(console().Text(), u"");
}

}  // namespace
