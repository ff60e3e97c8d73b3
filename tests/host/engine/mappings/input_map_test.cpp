#include "engine/mappings/input_map.h"

#include <gtest/gtest.h>

#include "builds/hook_tables.h"
#include "engine/setup_engine.h"
#include "tests/support/host_firmware.h"

namespace {

KeyCodeData Key(char16_t character, ScanCode scan = ScanCode::Null, uint32_t shift = 0) {
  return {.key = {scan, character}, .keyState = {.keyShiftState = shift}};
}

TEST(KeyActionOf, MapsTheTableAndTheCharacterClasses) {
  const struct {
    const char* what;
    KeyCodeData key;
    KeyAction action;
  } cases[] = {
      {"Enter", Key(u'\r'), KeyAction::Enter},
      {"Tab", Key(u'\t'), KeyAction::Tab},
      {"Tab with a valid but empty shift state", Key(u'\t', ScanCode::Null, kShiftStateValid), KeyAction::Tab},
      {"Shift+Tab with the left Shift", Key(u'\t', ScanCode::Null, kShiftStateValid | kLeftShiftPressed),
       KeyAction::ShiftTab},
      {"Shift+Tab with the right Shift", Key(u'\t', ScanCode::Null, kShiftStateValid | kRightShiftPressed),
       KeyAction::ShiftTab},
      {"Control+Tab", Key(u'\t', ScanCode::Null, kShiftStateValid | kLeftControlPressed), KeyAction::None},
      {"Backspace", Key(u'\b'), KeyAction::Backspace},
      {"minus", Key(u'-'), KeyAction::Minus},
      {"plus", Key(u'+'), KeyAction::Plus},
      {"space", Key(u' '), KeyAction::Space},
      {"left", Key(0, ScanCode::Left), KeyAction::Left},
      {"page down", Key(0, ScanCode::PageDown), KeyAction::PageDown},
      {"Escape", Key(0, ScanCode::Escape), KeyAction::Escape},
      {"End", Key(0, ScanCode::End), KeyAction::End},
      {"k", Key(u'k'), KeyAction::LetterK},
      {"m", Key(u'm'), KeyAction::LetterM},
      {"upper-case K is just a letter", Key(u'K'), KeyAction::Letter},
      {"z", Key(u'z'), KeyAction::Letter},
      {"a digit", Key(u'7'), KeyAction::Digit},
      {"a shifted letter", Key(u'Q', ScanCode::Null, kShiftStateValid | kLeftShiftPressed), KeyAction::Letter},
      {"a letter outside ASCII", Key(u'é'), KeyAction::None},
      {"F1", Key(0, ScanCode::F1), KeyAction::None},
      {"a character with a scan code", Key(u'\r', ScanCode::Up), KeyAction::None},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyActionOf(c.key), c.action) << c.what;
}

TEST(PointerActionOf, MapsTheKindsThatMeanSomething) {
  const std::pair<uint32_t, KeyAction> cases[] = {
      {1, KeyAction::Escape},       {2, KeyAction::PointerFirst}, {4, KeyAction::Enter}, {6, KeyAction::PointerSecond},
      {9, KeyAction::PointerThird}, {0, KeyAction::None},         {3, KeyAction::None},  {0xFFFF'FFFF, KeyAction::None},
  };
  for (const auto& [kind, action] : cases) {
    const PointerEvent event{kind};
    EXPECT_EQ(PointerActionOf(&event), action) << kind;
  }
  EXPECT_EQ(PointerActionOf(nullptr), KeyAction::None);
}

class InputMapTest : public testing::Test {
 protected:
  HostFirmware firmware_;
  HookTable table_;
  BuildConfiguration build_{.name = "test", .hooks = &table_};
  SetupEngine engine_{nullptr, build_};
  InputMap map_{engine_};
};

TEST_F(InputMapTest, FiresTheBuildsListsWithTheDefaultsBehindThem) {
  EXPECT_EQ(map_.HookMapKeyAction(Key(u'\r')), KeyAction::Enter);
  const PointerEvent click{2};
  EXPECT_EQ(map_.HookMapMouseAction(&click), KeyAction::PointerFirst);
  EXPECT_EQ(map_.HookMapMouseAction(nullptr), KeyAction::None);

  // A board's function in the list takes the place of the default.
  table_.mapKeyAction = {
      Hook("EverythingEscapes", +[](SetupEngine&, HookKeyRecord&) { return Raw(KeyAction::Escape); })};
  EXPECT_EQ(map_.HookMapKeyAction(Key(u'\r')), KeyAction::Escape);
}

TEST_F(InputMapTest, TheShippedTablesUseTheDefaults) {
  for (const HookTable* table : {&kSetupUiHooks, &kSetupUiBHooks}) {
    BuildConfiguration build{.name = "shipped", .hooks = table};
    SetupEngine engine{nullptr, build};
    InputMap map{engine};
    EXPECT_EQ(map.HookMapKeyAction(Key(u'\t', ScanCode::Null, kShiftStateValid | kLeftShiftPressed)),
              KeyAction::ShiftTab);
    const PointerEvent cancel{1};
    EXPECT_EQ(map.HookMapMouseAction(&cancel), KeyAction::Escape);
  }
}

TEST_F(InputMapTest, TheColourSchemeFillsOnlyTheGivenPositions) {
  uint8_t second = 0xAA, twelfth = 0xAA, last = 0xAA;
  HookColorOutputs outputs{};
  outputs[1] = &second;
  outputs[11] = &twelfth;
  outputs[14] = &last;
  EXPECT_EQ(HookGetColorScheme(engine_, kSetupUiHooks.getColorScheme, nullptr, outputs), Raw(EFI_SUCCESS));
  EXPECT_EQ(second, 0x08);
  EXPECT_EQ(twelfth, 0x10);
  EXPECT_EQ(last, 0x10);
}

}  // namespace
