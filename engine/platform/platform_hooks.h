// The small functions that tie the setup to this board's firmware at fixed hooks: calls of the platform's own
// protocols, the ACPI RSDP address for the OS, the count of saves and the setup-entered signal. None of them gives
// the engine a result; a missing protocol or variable just ends the function concerned.
#pragma once

#include "engine/platform/platform_setup.h"
#include "uefi/base.h"
#include "uefi/event.h"
#include "uefi/guid.h"

class SetupEngine;

inline constexpr Guid kSetupEnteredGroup = "1BB13967-8B24-411B-9828-18D285A9CC4D"_guid;
inline constexpr Guid kSetUpdateCountGuid = "81C76078-BFDE-4368-9790-570914C01A65"_guid;

// Tells whoever waits on the setup-entered group, once there is a console input to read keys from.
class SetupEnteredNotice {
 public:
  void Signal();

 private:
  // Armed while there is no console input yet, until one arrives.
  Event consoleArrival_;
};

void SetupEnteredSignal(SetupEngine& engine);
void OsBootPolicyNotify(SetupEngine& engine);
// Fired with the hot-key hook's arguments, which the platform is not given.
void PlatformKeyCheckCall(SetupEngine& engine, void* pointer, uint64_t value);
void PlatformBootCall(SetupEngine& engine);
void PlatformBootReturnCall(SetupEngine& engine);
void RsdpAddrPublish(SetupEngine& engine);
void SetupUpdateCount(SetupEngine& engine);
// Starts the OS boot manager that the platform names, from every fixed volume that holds it, before an EFI boot.
void BootManagerFileStart(SetupEngine& engine);
