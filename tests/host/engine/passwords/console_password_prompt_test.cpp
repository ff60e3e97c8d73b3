// The password prompt on the console of a host firmware life: the screen that the box comes up on.
#include <gtest/gtest.h>

#include "builds/hook_tables.h"
#include "engine/passwords/firmware_password_peers.h"
#include "engine/setup_engine.h"
#include "protocols/console_control.h"
#include "resources/setup_strings.h"
#include "tests/support/host_consoles.h"
#include "tests/support/host_firmware.h"
#include "uefi/handles.h"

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
  prompt.PasswordPromptBoxDraw(Str::EnterPassword, 20, column, row);

  EXPECT_EQ(control.mode, ConsoleScreenMode::Text);
  for (const auto& [x, y] : {std::pair{0u, 0u}, {display.width() - 1, display.height() - 1}}) {
    EXPECT_EQ(display.At(x, y), BltPixel{}) << x << ", " << y;
  }
}

}  // namespace
