// Device paths for the devices that the host layer makes: under the PCI root, as on the machine, and never the path
// of a device that is already there (the firmware refuses a second handle with the same path).
#pragma once

#include <functional>

#include "uefi/device_path.h"

// PciRoot(0)/Pci(device, function).
OwnedDevicePath PciPath(uint8_t device, uint8_t function = 0);

// The first of make(0), make(1) and so on that no handle has.
OwnedDevicePath UnusedDevicePath(const std::function<OwnedDevicePath(uint8_t instance)>& make);
