// Three small questions and one chore that belong to this board's chipset: whether the processor is the family that
// has no power-saving tuning profile, whether a disk hangs on an added storage controller rather than the chipset's
// own, and the extended CMOS flag that must be cleared before setup resets the machine.
#pragma once

class SetupEngine;
struct DevicePath;

// True on a family 17h, model 08h processor of any stepping.
bool ProcessorFamilyTest();

// True when the PCI device under the path is an AHCI SATA or NVM Express controller that is not one of the chipset's
// own ports; false for anything else, and for a path that leads to no PCI device.
bool PciStorageClassTest(const DevicePath* path);

// Registered before setup's reset: clears bit 1 of extended CMOS register 0x84 and leaves the rest of it alone.
void ResetHookClearCmosFlag(SetupEngine& engine);
