// What the devices of the host layer share: a handle with a device path and the device's protocol, and paths under
// the PCI root, as on the machine, that no other device has (the firmware refuses a second handle with a path).
#pragma once

#include <functional>

#include "uefi/device_path.h"

// PciRoot(0)/Pci(device, function).
OwnedDevicePath PciPath(uint8_t device, uint8_t function = 0);

// The first of make(0), make(1) and so on that no handle has.
OwnedDevicePath UnusedDevicePath(const std::function<OwnedDevicePath(uint8_t instance)>& make);

// A device's handle: its path and its protocol, installed from `Install` until it goes.
class InstalledDevice {
 public:
  InstalledDevice() = default;
  InstalledDevice(const InstalledDevice&) = delete;
  ~InstalledDevice();

  // Stops the test when the firmware refuses.
  void Install(OwnedDevicePath path, const Guid& protocol, void* interface);

  Handle handle() const { return handle_; }
  const OwnedDevicePath& path() const { return path_; }

 private:
  OwnedDevicePath path_;
  Guid protocol_{};
  void* interface_ = nullptr;
  Handle handle_ = nullptr;
};
