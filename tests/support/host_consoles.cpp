/*
 * Keeps the system table's console fields in step with the devices that exist. Registration makes
 * the firmware build this service at power-on. Plugging or unplugging replaces a device, then has
 * Attach rewrite the fields and the table's checksum from the current pointers.
 */
#include "tests/support/host_consoles.h"

#include "uefi/event.h"

namespace {

constexpr std::string_view kServiceName = "consoles";

const HostServiceRegistration kRegistration{
    kServiceName, [](HostFirmware& firmware) { return std::make_unique<HostConsoles>(firmware.system()); }};

}  // namespace

// errors_ must exist before the first Plug, because Attach uses it without a check.
HostConsoles::HostConsoles(SystemTable& system) : system_(system), errors_(std::make_unique<HostTextScreen>()) {
  for (Console console : {Console::Display, Console::Keyboard, Console::Screen}) Plug(console);
}

HostConsoles::~HostConsoles() {
  for (Console console : {Console::Keyboard, Console::Screen, Console::Display}) Unplug(console);
  // Cleared after the loop, since the Attach in each Unplug names the error screen again.
  system_.standardErrorHandle = nullptr;
  system_.stdErr = nullptr;
  TableChecksumUpdate(system_.header);
}

HostConsoles& HostConsoles::Of(HostFirmware& firmware) {
  HostService* service = firmware.FindService(kServiceName);
  if (!service) Panic("the consoles are not registered");
  // The cast relies on the registry refusing a second service of the same name.
  return *static_cast<HostConsoles*>(service);
}

void HostConsoles::Attach() {
  system_.consoleInHandle = keyboard_ ? keyboard_->handle() : nullptr;
  system_.conIn = keyboard_ ? &keyboard_->input() : nullptr;
  system_.consoleOutHandle = screen_ ? screen_->handle() : nullptr;
  system_.conOut = screen_ ? &screen_->protocol() : nullptr;
  system_.standardErrorHandle = errors_->handle();
  system_.stdErr = &errors_->protocol();
  TableChecksumUpdate(system_.header);
}

void HostConsoles::Unplug(Console console) {
  switch (console) {
    case Console::Keyboard: keyboard_.reset(); break;
    case Console::Screen: screen_.reset(); break;
    case Console::Display: display_.reset(); break;
  }
  Attach();
}

// Notifications at Tpl::Notify or below wait until the guard goes, which is after Attach.
void HostConsoles::Plug(Console console) {
  // The system table names the console before anyone hears of it, as with the firmware's console splitter.
  TplGuard quiet(Tpl::Notify);
  switch (console) {
    case Console::Keyboard: keyboard_ = std::make_unique<HostKeyboard>(); break;
    case Console::Screen: screen_ = std::make_unique<HostTextScreen>(); break;
    case Console::Display: display_ = std::make_unique<HostGraphics>(); break;
  }
  Attach();
}
