// The consoles of a host firmware life, connected at power-on as the machine's are by the time drivers run: a
// keyboard as ConIn, a text screen as ConOut and another as StdErr, each on its own handle (so ConsoleInHandle and
// ConsoleOutHandle differ), and a display with Graphics Output and a device path on a fourth.
//
//   HostConsoles& consoles = HostConsoles::Of(firmware);
//   consoles.keyboard().Type(u"y");
//   consoles.Unplug(Console::Display);   // as on a machine without graphics
//   EXPECT_EQ(consoles.display().At(10, 10), kAccent);
#pragma once

#include <memory>

#include "tests/support/host_firmware.h"
#include "tests/support/host_graphics.h"
#include "tests/support/host_keyboard.h"
#include "tests/support/host_text_screen.h"

enum class Console { Keyboard, Screen, Display };

class HostConsoles : public HostService {
 public:
  explicit HostConsoles(SystemTable& system);
  ~HostConsoles() override;

  static HostConsoles& Of(HostFirmware& firmware);

  // Each of these stops the test when its console is unplugged.
  HostKeyboard& keyboard() { return Plugged(keyboard_); }
  HostTextScreen& screen() { return Plugged(screen_); }
  HostTextScreen& errors() { return *errors_; }
  HostGraphics& display() { return Plugged(display_); }

  // Takes a console away: its protocols leave the handle database, and the system table forgets the keyboard as
  // ConIn and the screen as ConOut. Plugging it in again connects a new one on a new handle, which the system table
  // then names, so that a test can make consoles arrive in the order it wants.
  void Unplug(Console console);
  void Plug(Console console);

 private:
  template <typename Device>
  static Device& Plugged(const std::unique_ptr<Device>& device) {
    if (!device) Panic("that console is unplugged");
    return *device;
  }
  void Attach();

  SystemTable& system_;
  std::unique_ptr<HostKeyboard> keyboard_;
  std::unique_ptr<HostTextScreen> screen_;
  std::unique_ptr<HostTextScreen> errors_;
  std::unique_ptr<HostGraphics> display_;
};
