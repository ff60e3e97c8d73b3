// The consoles of a firmware life: where a driver finds them, keys in, text out, and consoles that come and go.
#include <gtest/gtest.h>

#include "tests/support/host_consoles.h"
#include "uefi/device_path.h"
#include "uefi/event.h"
#include "uefi/handles.h"

namespace {

class Consoles : public testing::Test {
 protected:
  HostFirmware firmware;
  HostConsoles& consoles = HostConsoles::Of(firmware);
  SystemTable& system = firmware.system();
};

// Global because RecordKey is a plain function pointer with no context argument. It outlives each
// test, so a test clears it before registering.
std::vector<char16_t> notifiedKeys;
Status EFIAPI RecordKey(KeyData* key) {
  notifiedKeys.push_back(key->key.unicodeChar);
  return EFI_SUCCESS;
}

TEST_F(Consoles, ADriverFindsThemWhereTheMachineHasThem) {
  EXPECT_EQ(system.conIn, &consoles.keyboard().input());
  EXPECT_EQ(system.conOut, &consoles.screen().protocol());
  EXPECT_EQ(system.stdErr, &consoles.errors().protocol());
  EXPECT_NE(system.consoleInHandle, system.consoleOutHandle);
  EXPECT_EQ(ProtocolOn<SimpleTextInputExProtocol>(system.consoleInHandle), &consoles.keyboard().inputEx());
  EXPECT_EQ(ProtocolOn<SimpleTextOutputProtocol>(system.consoleOutHandle), system.conOut);

  // The display is found by protocol, on a handle with a device path, in the mode the machine starts in.
  auto* display = LocateProtocol<GraphicsOutputProtocol>();
  ASSERT_EQ(display, &consoles.display().protocol());
  EXPECT_FALSE(OwnedDevicePath::Of(consoles.display().handle()).empty());
  EXPECT_EQ(display->mode->mode, 0u);
  EXPECT_EQ(display->mode->info->horizontalResolution, 1024u);
  EXPECT_EQ(display->mode->info->verticalResolution, 768u);

  // Recomputing the checksum has to give the stored value, which shows that it was brought up to
  // date after the console fields were filled in.
  const uint32_t crc = system.header.crc32;
  TableChecksumUpdate(system.header);
  EXPECT_EQ(system.header.crc32, crc);
}

TEST_F(Consoles, KeysReachBothInputsOnceInTheOrderTyped) {
  // Both input protocols draw from one queue. Simple input takes 'a', the extended one takes 'b'
  // and F2, and then simple input finds nothing left.
  HostKeyboard& keyboard = consoles.keyboard();
  keyboard.Type(u"ab");
  keyboard.Press(ScanCode::F2, kLeftShiftPressed);
  InputKey key{};
  ASSERT_EQ(system.conIn->ReadKeyStroke(system.conIn, &key), EFI_SUCCESS);
  EXPECT_EQ(key.unicodeChar, u'a');
  KeyData data{};
  SimpleTextInputExProtocol& ex = keyboard.inputEx();
  ASSERT_EQ(ex.ReadKeyStrokeEx(&ex, &data), EFI_SUCCESS);
  EXPECT_EQ(data.key.unicodeChar, u'b');
  ASSERT_EQ(ex.ReadKeyStrokeEx(&ex, &data), EFI_SUCCESS);
  EXPECT_EQ(data.key.scanCode, ScanCode::F2);
  // The valid bit comes with the pressed shift bit; without it a reader could not tell "no shift"
  // from "not reported".
  EXPECT_EQ(data.keyState.keyShiftState, kShiftStateValid | kLeftShiftPressed);
  EXPECT_EQ(data.keyState.keyToggleState, kToggleStateValid);
  EXPECT_EQ(system.conIn->ReadKeyStroke(system.conIn, &key), EFI_NOT_READY);

  // The toggle state that SetState sets comes with the next keys.
  const uint8_t capsLock = kToggleStateValid | kCapsLockActive;
  ASSERT_EQ(ex.SetState(&ex, &capsLock), EFI_SUCCESS);
  keyboard.Press(u'C');
  ASSERT_EQ(ex.ReadKeyStrokeEx(&ex, &data), EFI_SUCCESS);
  EXPECT_EQ(data.keyState.keyToggleState, capsLock);
}

TEST_F(Consoles, AWaitEndsWhenAKeyComesAndNotificationsWaitForTheLevel) {
  HostKeyboard& keyboard = consoles.keyboard();
  // The key is pressed only from inside the wait, once nothing else is left to do. Pressing it
  // earlier would let the wait return at once and prove nothing.
  firmware.events().WhenIdle([&] {
    keyboard.Press(u'x');
    return true;
  });
  // Starts at 1 so that the 0 expected below must have been written by the call.
  size_t index = 1;
  ASSERT_EQ(gBoot->WaitForEvent(1, &system.conIn->waitForKey, &index), EFI_SUCCESS);
  EXPECT_EQ(index, 0u);
  // The wait only reports the key; it does not take it out of the queue.
  EXPECT_EQ(keyboard.waiting(), 1u);

  notifiedKeys.clear();
  SimpleTextInputExProtocol& ex = keyboard.inputEx();
  // Zero shift and toggle state here still match the plain 'y' typed below.
  const KeyData wanted{{ScanCode::Null, u'y'}, {0, 0}};
  void* registration = nullptr;
  ASSERT_EQ(ex.RegisterKeyNotify(&ex, &wanted, RecordKey, &registration), EFI_SUCCESS);
  {
    // While the guard holds the level, matching keys are only remembered. They are delivered when
    // its scope closes, one call for each 'y', and the 'z' between them matches no registration.
    TplGuard raised(Tpl::Notify);
    keyboard.Type(u"yzy");
    EXPECT_TRUE(notifiedKeys.empty());
  }
  EXPECT_EQ(notifiedKeys, (std::vector<char16_t>{u'y', u'y'}));
  EXPECT_EQ(ex.UnregisterKeyNotify(&ex, registration), EFI_SUCCESS);
  // The first call ended the registration, so the same value is now unknown, and the 'y' pressed
  // next leaves the count at 2.
  EXPECT_EQ(ex.UnregisterKeyNotify(&ex, registration), EFI_INVALID_PARAMETER);
  keyboard.Press(u'y');
  EXPECT_EQ(notifiedKeys.size(), 2u);
}

TEST_F(Consoles, TheScreenKeepsWhatWasWrittenWrapsAndScrolls) {
  SimpleTextOutputProtocol* out = system.conOut;
  HostTextScreen& screen = consoles.screen();
  ASSERT_EQ(screen.columns(), 80u);
  ASSERT_EQ(out->SetAttribute(out, TextAttribute(0x0F, 0x01)), EFI_SUCCESS);
  ASSERT_EQ(out->OutputString(out, u"Hello\r\nworld"), EFI_SUCCESS);
  // Text ends each line with a single newline, whatever line ending was written, and leaves out
  // the empty rows below.
  EXPECT_EQ(screen.Text(), u"Hello\nworld\n");
  EXPECT_EQ(screen.Cell(0, 1).attribute, TextAttribute(0x0F, 0x01));
  EXPECT_EQ(out->mode->cursorColumn, 5);

  // Of 80 columns, 78 and 79 take 'a' and 'b', and 'c' wraps. Row 24 is the last, so everything
  // moves up one row: "Hello" is lost, "world" goes from row 1 to row 0, and "ab" ends on row 23.
  ASSERT_EQ(out->SetCursorPosition(out, 78, 24), EFI_SUCCESS);
  ASSERT_EQ(out->OutputString(out, u"abc"), EFI_SUCCESS);  // Wraps on the last row, which scrolls the screen.
  EXPECT_EQ(screen.Line(0), u"world");
  EXPECT_EQ(screen.Line(23), String(78, u' ') + u"ab");
  EXPECT_EQ(screen.Line(24), u"c");

  size_t columns = 0, rows = 0;
  EXPECT_EQ(out->QueryMode(out, 2, &columns, &rows), EFI_SUCCESS);
  // Folds both numbers into one comparison: 100 columns and 31 rows give 100 * 1000 + 31.
  EXPECT_EQ(columns * 1000 + rows, 100'031u);
  EXPECT_EQ(out->QueryMode(out, out->mode->maxMode, &columns, &rows), EFI_UNSUPPORTED);
  EXPECT_EQ(out->SetCursorPosition(out, 80, 0), EFI_UNSUPPORTED);
  EXPECT_EQ(out->SetAttribute(out, 0x80), EFI_UNSUPPORTED);
  ASSERT_EQ(out->ClearScreen(out), EFI_SUCCESS);
  EXPECT_EQ(screen.Text(), u"");
  // The transcript holds the strings as they were written, in order. Cursor moves leave no trace
  // in it, and clearing the screen does not empty it.
  EXPECT_EQ(screen.transcript(), u"Hello\r\nworldabc");
}

TEST_F(Consoles, ConsolesArriveInTheOrderATestPlugsThem) {
  for (Console console : {Console::Keyboard, Console::Screen, Console::Display}) consoles.Unplug(console);
  EXPECT_EQ(system.conIn, nullptr);
  EXPECT_EQ(system.conOut, nullptr);
  EXPECT_EQ(LocateProtocol<GraphicsOutputProtocol>(), nullptr);

  // A driver that watches for Simple Text Input sees the system table name the keyboard by then.
  std::vector<bool> conInSet;
  // Stores whether conIn was set at the moment of the notification, not after Plug returned. The
  // keyboard has to be in the system table before its protocol is installed, or this would record
  // false.
  auto watcher =
      Event::OnProtocol(SimpleTextInputProtocol::kGuid, Tpl::Callback, [&] { conInSet.push_back(system.conIn); });
  ASSERT_TRUE(watcher);
  consoles.Plug(Console::Keyboard);
  EXPECT_EQ(conInSet, std::vector<bool>{true});
  EXPECT_EQ(system.consoleInHandle, consoles.keyboard().handle());
  // Each console arrives alone: the keyboard leaves the output side still unset.
  EXPECT_EQ(system.conOut, nullptr);
  consoles.Plug(Console::Screen);
  EXPECT_EQ(system.conOut, &consoles.screen().protocol());
}

}  // namespace
