#include "engine/boot/driver_health.h"

#include <algorithm>
#include <vector>

#include "uefi/form_browser2.h"
#include "uefi/handles.h"
#include "uefi/pool.h"

namespace {

constexpr uint32_t kOpenByChildController = 0x08;
constexpr uint32_t kOpenByDriver = 0x10;

// True when one of the handle's protocols is held, by driver or by child controller, with the device as agent or
// controller, directly or through the agents that hold it.
bool HeldForDevice(Handle handle, Handle device, std::vector<Handle>& visited) {
  if (!handle || std::find(visited.begin(), visited.end(), handle) != visited.end()) return false;
  visited.push_back(handle);
  PoolPtr<Guid*> guids;
  size_t guidCount = 0;
  if (Failed(gBoot->ProtocolsPerHandle(handle, Out(guids), &guidCount))) return false;
  for (size_t g = 0; g < guidCount; ++g) {
    PoolPtr<OpenProtocolInformationEntry> entries;
    size_t entryCount = 0;
    if (Failed(gBoot->OpenProtocolInformation(handle, guids.get()[g], Out(entries), &entryCount))) continue;
    for (size_t e = 0; e < entryCount; ++e) {
      const OpenProtocolInformationEntry& entry = entries.get()[e];
      if (!(entry.attributes & (kOpenByDriver | kOpenByChildController))) continue;
      if (entry.agentHandle == device || entry.controllerHandle == device) return true;
      if (HeldForDevice(entry.agentHandle, device, visited)) return true;
    }
  }
  return false;
}

bool ManagedByDriverHealth(Handle device) {
  std::vector<Handle> visited;
  const std::vector<Handle> instances = HandlesWith(DriverHealthProtocol::kGuid);
  return std::any_of(instances.begin(), instances.end(),
                     [&](Handle instance) { return HeldForDevice(instance, device, visited); });
}

}  // namespace

Status DriverHealthRepairForPath(const OwnedDevicePath& path) {
  const DevicePath* remaining = path.get();
  Handle device = nullptr;
  TRY(gBoot->LocateDevicePath(&DevicePath::kGuid, &remaining, &device));
  if (!ManagedByDriverHealth(device)) return EFI_UNSUPPORTED;

  DriverHealthProtocol* health = nullptr;
  TRY(gBoot->HandleProtocol(device, &DriverHealthProtocol::kGuid, reinterpret_cast<void**>(&health)));
  DriverHealthStatus status{};
  TRY(health->GetHealthStatus(health, device, nullptr, &status, nullptr, nullptr));
  // A repair may need to show its forms.
  if (!ProtocolExists(FormBrowser2Protocol::kGuid)) return EFI_NOT_FOUND;
  if (status == DriverHealthStatus::RepairRequired && Failed(health->Repair(health, device, nullptr, nullptr))) {
    return EFI_UNSUPPORTED;
  }
  TRY(health->GetHealthStatus(health, device, nullptr, &status, nullptr, nullptr));
  return status == DriverHealthStatus::Healthy ? EFI_SUCCESS : EFI_UNSUPPORTED;
}
