/*
 * Builds device paths under the PCI root, finds a free one by asking the boot services, and keeps
 * a device's path and protocol on a handle for the life of an InstalledDevice.
 */
#include "tests/support/host_devices.h"

#include "uefi/system_table.h"

namespace {

constexpr uint32_t kPciRootId = 0x0A03'41D0;  // PNP0A03, compressed as ACPI does.

// LocateDevicePath accepts a partial match and moves remaining past it, so only a match that
// reaches the end node means that the whole path is taken.
bool PathInUse(const OwnedDevicePath& path) {
  const DevicePath* remaining = path.get();
  Handle device = nullptr;
  return Succeeded(gBoot->LocateDevicePath(&DevicePath::kGuid, &remaining, &device)) &&
         remaining->kind == path_node::kEnd;
}

}  // namespace

OwnedDevicePath PciPath(uint8_t device, uint8_t function) {
  const uint32_t root[] = {kPciRootId, 0};
  const uint8_t pci[] = {function, device};
  OwnedDevicePath path;
  path.Append(path_node::kAcpi, BytesOf(root)).Append(path_node::kPci, pci);
  return path;
}

OwnedDevicePath UnusedDevicePath(const std::function<OwnedDevicePath(uint8_t instance)>& make) {
  for (uint8_t instance = 0; instance < UINT8_MAX; ++instance) {
    OwnedDevicePath path = make(instance);
    if (!PathInUse(path)) return path;
  }
  Panic("no free device path");
}

void InstalledDevice::Install(OwnedDevicePath path, const Guid& protocol, void* interface) {
  // Stored before the call, as the destructor must uninstall with the same pointers that were
  // installed here.
  path_ = std::move(path);
  protocol_ = protocol;
  interface_ = interface;
  if (Failed(gBoot->InstallMultipleProtocolInterfaces(&handle_, &DevicePath::kGuid, path_.get(), &protocol_, interface_,
                                                      nullptr))) {
    Panic("could not set up a host device");
  }
}

InstalledDevice::~InstalledDevice() {
  if (handle_) {
    gBoot->UninstallMultipleProtocolInterfaces(handle_, &DevicePath::kGuid, path_.get(), &protocol_, interface_,
                                               nullptr);
  }
}
