// Key records carry the key's place on the keyboard, and the input lock holds keys until its password is typed.
#include "board/devices/key_translation.h"

#include <gtest/gtest.h>

namespace {

KeyData Stroke(ScanCode scan, char16_t character, uint8_t toggles = 0) {
  return {.key = {scan, character}, .keyState = {.keyShiftState = kShiftStateValid, .keyToggleState = toggles}};
}

TEST(KeyTranslation, GivesThePositionOfScanCodesAndCharactersOfBothShiftLevels) {
  const struct {
    InputKey key;
    uint32_t position;
  } kCases[] = {
      {{ScanCode::Up, 0}, 27},       {{ScanCode::Delete, 0}, 61},   {{ScanCode::F1, 0}, 90},
      {{ScanCode::F12, 0}, 101},     {{ScanCode::Escape, 0}, 89},   {{ScanCode::PageDown, 0}, 63},
      {{ScanCode::Null, u'`'}, 67},  {{ScanCode::Null, u'1'}, 68},  {{ScanCode::Null, u'!'}, 68},
      {{ScanCode::Null, u'='}, 79},  {{ScanCode::Null, u'q'}, 48},  {{ScanCode::Null, u'Q'}, 48},
      {{ScanCode::Null, u'\\'}, 60}, {{ScanCode::Null, u'a'}, 32},  {{ScanCode::Null, u'"'}, 42},
      {{ScanCode::Null, u'z'}, 16},  {{ScanCode::Null, u'?'}, 25},  {{ScanCode::Null, u' '}, 3},
      {{ScanCode::Null, u'\r'}, 13}, {{ScanCode::Null, u'\t'}, 47}, {{ScanCode::Null, u'\b'}, 81},
      {{ScanCode::Null, u'.'}, 24},
  };
  for (const auto& [key, position] : kCases) {
    EXPECT_EQ(Raw(KeyPositionOf(key)), position) << "scan " << Raw(key.scanCode) << " char " << int(key.unicodeChar);
  }
  EXPECT_EQ(KeyPositionOf({ScanCode::Null, u'\u00E9'}), KeyPosition::Unknown);
  EXPECT_EQ(KeyPositionOf({ScanCode::Null, 0}), KeyPosition::Unknown);
}

TEST(KeyTranslation, KeepsTheStrokeAndNamesTheLockKeyOfABareToggleChange) {
  const uint8_t before = kToggleStateValid | kKeyStateExposed;
  const auto caps = KeyCodeFromKeyData(Stroke(ScanCode::Null, 0, before | kCapsLockActive), before);
  EXPECT_EQ(caps.position, KeyPosition::CapsLock);
  EXPECT_EQ(caps.keyState.keyToggleState, before | kCapsLockActive);
  EXPECT_EQ(caps.keyState.keyShiftState, kShiftStateValid);

  EXPECT_EQ(KeyCodeFromKeyData(Stroke(ScanCode::Null, 0, before), before | kNumLockActive).position,
            KeyPosition::NumLock);
  EXPECT_EQ(KeyCodeFromKeyData(Stroke(ScanCode::Null, 0, before | kScrollLockActive), before).position,
            KeyPosition::ScrollLock);
  // A bare shift change: no lock key changed.
  EXPECT_EQ(KeyCodeFromKeyData(Stroke(ScanCode::Null, 0, before), before).position, KeyPosition::Unknown);
  // A real key while Caps Lock comes on is still that key.
  const auto letter = KeyCodeFromKeyData(Stroke(ScanCode::Null, u'A', before | kCapsLockActive), before);
  EXPECT_EQ(letter.position, KeyPosition::C1);
  EXPECT_EQ(letter.key.unicodeChar, u'A');
}

TEST(InputLock, OpensOnlyWhenThePasswordIsTypedAndStartsAnewWhenLockedAgain) {
  InputLock lock;
  EXPECT_EQ(lock.Lock(u""), EFI_INVALID_PARAMETER);
  EXPECT_FALSE(lock.locked());

  ASSERT_EQ(lock.Lock(u"Plume"), EFI_SUCCESS);
  for (char16_t c : StringView(u"xxPlum")) lock.Type(c);
  EXPECT_TRUE(lock.locked());
  ASSERT_EQ(lock.Lock(u"Plume"), EFI_SUCCESS);  // What was typed before no longer counts.
  lock.Type(u'e');
  EXPECT_TRUE(lock.locked());
  for (char16_t c : StringView(u"Plum")) lock.Type(c);
  lock.Type(0);  // A key without a character does not break the sequence.
  lock.Type(u'e');
  EXPECT_FALSE(lock.locked());
  lock.Type(u'x');
  EXPECT_FALSE(lock.locked());

  ASSERT_EQ(lock.Lock(u"Plume"), EFI_SUCCESS);
  lock.Release();
  EXPECT_FALSE(lock.locked());
}

}  // namespace
