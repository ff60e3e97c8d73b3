// The board's loader, the first of our images that the machine starts: it disarms the watchdog, publishes the
// board's firmware volume, has the drivers in it dispatched, connects every device and then plays the boot manager.
#pragma once

#include "uefi/dxe_services.h"
#include "uefi/system_table.h"

namespace loader {

// A misbehaving firmware that always reports a started driver cannot keep the loader in its dispatch loop forever.
inline constexpr size_t kMaxDispatchRounds = 100;
// The boot manager's watchdog for a loaded operating system, in seconds.
inline constexpr size_t kBootWatchdogSeconds = 5 * 60;
inline constexpr char16_t kRemovableBootPath[] = u"\\EFI\\BOOT\\BOOTX64.EFI";

// Null when the firmware publishes no DXE services table.
DxeServices* FindDxeServices();

// Copies the volume into pages of its own, which stay for as long as boot services do, and has the DXE core read it.
Result<Handle> PublishVolume(const DxeServices& dxe, Bytes volume);

// Runs Dispatch until a round starts nothing, and returns the number of rounds that started drivers.
size_t DispatchAll(const DxeServices& dxe);

// Connects every controller recursively, and again after any driver that the connections brought along (an option
// ROM's) was dispatched.
void ConnectAll(const DxeServices& dxe);

// Hands the end of POST to the post manager; when there is none, or it returns, starts the removable-media loader
// from the first file system that has one; when nothing boots, lets the board's probe run, if there is one, and then
// waits for a key and resets the machine. Does not return.
[[noreturn]] void BootManager(Handle image);

Status LoaderMain(Handle image, SystemTable* system);

}  // namespace loader
