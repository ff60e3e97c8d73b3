// The password prompt on the console of a host firmware life: the screen that the box comes up on.
#include <gtest/gtest.h>

#include "builds/hook_tables.h"
#include "engine/engine_strings.h"
#include "engine/passwords/firmware_password_peers.h"
#include "engine/setup_engine.h"
#include "protocols/console_control.h"
#include "resources/setup_strings.h"
#include "tests/support/host_consoles.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_keyboard.h"
#include "tests/support/host_text_screen.h"
#include "uefi/handles.h"
#include "uefi/system_table.h"

namespace {

// The console-control protocol, keeping the mode that it was set to.
class FakeConsoleControl {
 public:
  FakeConsoleControl() : installed_(*InstalledProtocol::Install(interface_)) {}

  ConsoleScreenMode mode = ConsoleScreenMode::Graphics;

 private:
  struct Interface : ConsoleControlProtocol {
    FakeConsoleControl* owner;
  };
  static Status EFIAPI GetMode(ConsoleControlProtocol* self, ConsoleScreenMode* mode, Boolean*, Boolean*) {
    if (mode) *mode = static_cast<Interface*>(self)->owner->mode;
    return EFI_SUCCESS;
  }
  static Status EFIAPI SetMode(ConsoleControlProtocol* self, ConsoleScreenMode mode) {
    static_cast<Interface*>(self)->owner->mode = mode;
    return EFI_SUCCESS;
  }
  static Status EFIAPI LockStdIn(ConsoleControlProtocol*, const char16_t*) { return EFI_UNSUPPORTED; }

  Interface interface_{{GetMode, SetMode, LockStdIn}, this};
  InstalledProtocol installed_;
};

// HII Font's glyphs as the system font has them: 8 pixels wide, 16 for the wide ones of Chinese, Japanese and Korean.
Status EFIAPI GetGlyph(const HiiFontProtocol*, char16_t character, const FontDisplayInfo*, ImageOutput** blt, size_t*) {
  void* image = nullptr;
  gBoot->AllocatePool(MemoryType::BootServicesData, sizeof(ImageOutput), &image);
  *static_cast<ImageOutput*>(image) = {.width = static_cast<uint16_t>(character >= 0x3000 ? 16 : 8), .height = 19};
  *blt = static_cast<ImageOutput*>(image);
  return EFI_SUCCESS;
}

TEST(PromptCells, AWideGlyphTakesTwoCellsAndATextIsCutToTheCellsGiven) {
  HostFirmware firmware;
  HiiFontProtocol font{.GetGlyph = GetGlyph};
  HiiServices hii{.font = &font};
  HiiHandle package = nullptr;
  EngineStrings strings{hii, package};
  // "Enter the password" in Japanese: eight wide glyphs.
  const StringView japanese = u"\u30D1\u30B9\u30EF\u30FC\u30C9\u3092\u5165\u529B";
  EXPECT_EQ(PromptCells(strings, u"Invalid Password"), 16u);
  EXPECT_EQ(PromptCells(strings, japanese), 16u);
  EXPECT_EQ(PromptFitted(strings, japanese, 7), japanese.substr(0, 3));
  EXPECT_EQ(PromptFitted(strings, u"Invalid Password", 7), u"Invalid");

  // Without a font to ask, a unit is a cell.
  HiiServices none;
  EngineStrings unmeasured{none, package};
  EXPECT_EQ(PromptCells(unmeasured, japanese), 8u);
}

TEST(ConsolePasswordPromptTest, TheBoxComesUpOnTheTextScreenWithThePictureGone) {
  HostFirmware firmware;
  FakeConsoleControl control;
  HostGraphics& display = HostConsoles::Of(firmware).display();
  // The logo screen, as a prompt at setup entry finds it.
  BltPixel cyan{.blue = 0xFE, .green = 0xEC, .red = 0x1C};
  ASSERT_EQ(display.protocol().Blt(&display.protocol(), &cyan, BltOperation::VideoFill, 0, 0, 0, 0, display.width(),
                                   display.height(), 0),
            EFI_SUCCESS);
  BuildConfiguration build{.name = "SetupUi", .hooks = &kSetupUiHooks};
  SetupEngine engine{nullptr, build};
  ConsolePasswordPrompt prompt{engine};

  size_t column = 0, row = 0;
  prompt.PasswordPromptBoxDraw(Str::EnterPassword, 20, 0, column, row);

  EXPECT_EQ(control.mode, ConsoleScreenMode::Text);
  for (const auto& [x, y] : {std::pair{0u, 0u}, {display.width() - 1, display.height() - 1}}) {
    EXPECT_EQ(display.At(x, y), BltPixel{}) << x << ", " << y;
  }
}

// The row of the box's top-left corner on the console, or the console's row count without one.
size_t BoxTop(const HostTextScreen& out) {
  for (size_t row = 0; row < out.rows(); ++row) {
    if (out.Line(row).find(box_glyph::kTopLeft) != String::npos) return row;
  }
  return out.rows();
}

TEST(ConsolePasswordPromptTest, TheBoxHasRoomForItsLabelsAndWhatLayUnderItComesBack) {
  HostFirmware firmware;
  HostTextScreen& out = HostConsoles::Of(firmware).screen();
  HostKeyboard& keys = HostConsoles::Of(firmware).keyboard();
  BuildConfiguration build{.name = "SetupUi", .hooks = &kSetupUiHooks};
  SetupEngine engine{nullptr, build};
  TextScreen& screen = engine.textScreen();
  screen.ScreenBuffersCreate();
  screen.ScreenDrawString(0, 0, u"Before the prompt", kTextAttributeNormal);
  screen.MarkDirty(0, 0);
  screen.ScreenFlush();
  ConsolePasswordPrompt prompt{engine};
  prompt.ScreenSave();

  struct Case {
    size_t labelLines;
    size_t boxRows;
  };
  for (const Case c : {Case{0, 5}, Case{1, 6}}) {
    size_t column = 0, row = 0;
    prompt.PasswordPromptBoxDraw(Str::EnterPassword, 20, c.labelLines, column, row);
    const size_t top = BoxTop(out);
    ASSERT_LT(top, out.rows()) << "no box with " << c.labelLines << " label lines";
    EXPECT_EQ(top, (out.rows() - c.boxRows) / 2);
    // The title's line, then the labels, then the entry line, one more line and the bottom edge.
    EXPECT_EQ(row, top + 2 + c.labelLines);
    EXPECT_NE(out.Line(top + c.boxRows - 1).find(box_glyph::kBottomLeft), String::npos);
    EXPECT_EQ(column, (out.columns() - 20) / 2 + 1);
    EXPECT_EQ(out.Cell(column - 2, row).attribute, 0x1F);
    EXPECT_EQ(out.Line(0), u"") << "the prompt has the screen to itself";

    keys.Type(u"ab");
    keys.Press(u'\r');
    std::array<char16_t, 20> typed{};
    ASSERT_EQ(prompt.PasswordRead(typed, column, row), EFI_SUCCESS);
    EXPECT_EQ(StringView(typed.data(), 2), u"ab");
    EXPECT_EQ(out.Cell(column, row).character, u'*');
    EXPECT_EQ(out.Cell(column + 1, row).character, u'*');
    EXPECT_EQ(out.Cell(column + 2, row).character, u' ');
    EXPECT_EQ(out.Cell(column + 19, row).attribute, 0x71) << "the field is as wide as the entry";
  }

  prompt.ScreenRestore();
  EXPECT_EQ(out.Text(), u"Before the prompt\n");
}

}  // namespace
