// The board's loader, the first of our images that the machine starts: it disarms the watchdog, publishes the
// board's firmware volume, has the drivers in it dispatched, connects the consoles and the devices of the boot
// options (every device only when none of those leads anywhere, or once setup opens) and then plays the boot manager.
#pragma once

#include <vector>

#include "uefi/device_path.h"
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
// One pass of connecting every handle recursively, without dispatching.
void EveryHandleConnect();

// The instances of a multi-instance path, as a console variable holds them; nothing from a malformed node on.
std::vector<OwnedDevicePath> PathInstances(Bytes bytes);

// Connects the drivers along the path, node by node, and everything above its last device; false when some node
// cannot be reached.
bool PathConnect(const OwnedDevicePath& path);

// The consoles of ConIn, ConOut and ErrOut. A USB console named by class or serial number brings every USB host
// controller along.
void ConsolesConnect();

// Connects the device of BootNext and of every BootOrder entry; false when none of them could be reached.
bool BootPathsConnect();

// Hands the end of POST to the post manager; when there is none, or it returns, starts the removable-media loader
// from the first file system that has one; when nothing boots, lets the board's probe run, if there is one, and then
// waits for a key and resets the machine. Does not return.
[[noreturn]] void BootManager(Handle image);

Status LoaderMain(Handle image, SystemTable* system);

}  // namespace loader
