#include "engine/hdd/sata_settings.h"

#include "uefi/debug.h"
#include "uefi/handles.h"

namespace {

// A bus whose list loops would keep the reset waiting for ever; no board has this many disks.
constexpr size_t kMaxDevicesPerBus = 256;

}  // namespace

bool SataPreservationApplies(const SataDeviceRecord& device) {
  const uint16_t* identify = device.identify;
  if (identify[ata_identify::kSataCapabilitiesWord] == ata_identify::kWordAbsent) return false;
  if (!(identify[ata_identify::kSataFeaturesSupportedWord] & ata_identify::kSettingsPreservation)) return false;
  const uint16_t security = identify[ata_identify::kSecurityStatusWord];
  return (security & ata_identify::kSecurityEnabled) && !(security & ata_identify::kSecurityLocked);
}

void SataSettingsPreservationOff() {
  for (Handle handle : HandlesWith(SataBusProtocol::kGuid)) {
    SataBusProtocol* bus = ProtocolOn<SataBusProtocol>(handle);
    if (!bus) continue;
    size_t seen = 0;
    for (const SataDeviceRecord* device = bus->devices; device && seen < kMaxDevicesPerBus;
         device = device->next, ++seen) {
      if (!SataPreservationApplies(*device)) continue;
      const AtaCommand command{.command = kAtaSetFeatures,
                               .features = kAtaDisableSataFeature,
                               .sectorCount = kSataSoftwareSettingsPreservation};
      const Status status = bus->NonDataCommand(bus, device, &command);
      if (Failed(status)) DebugPrint("Disk security: port %u keeps its settings: %r", device->port, status);
    }
  }
}
