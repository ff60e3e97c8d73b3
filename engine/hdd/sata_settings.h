// Before setup resets the machine, a SATA disk with security enabled is asked to forget its preserved settings, so
// that it comes back from the reset as from a power-on: locked, with its security session to run again.
#pragma once

#include "protocols/hdd_security.h"

// Whether the disk's IDENTIFY data calls for the command: a Serial ATA disk that preserves its settings and has
// security enabled but is not locked.
bool SataPreservationApplies(const SataDeviceRecord& device);

// Sends the command to every such disk on every SATA bus.
void SataSettingsPreservationOff();
