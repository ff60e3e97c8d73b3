#include "engine/hdd/sata_settings.h"

#include "uefi/debug.h"
#include "uefi/handles.h"

namespace {

// IDENTIFY words and bits.
constexpr size_t kSataCapabilitiesWord = 76;
constexpr uint16_t kWordAbsent = 0xFFFF;
constexpr size_t kSataFeaturesSupportedWord = 78;
constexpr uint16_t kSettingsPreservationSupported = 1 << 6;
constexpr size_t kSecurityStatusWord = 128;
constexpr uint16_t kSecurityEnabled = 1 << 1;
constexpr uint16_t kSecurityLocked = 1 << 2;

// SET FEATURES, disable a SATA feature: Software Settings Preservation.
constexpr uint8_t kSetFeatures = 0xEF;
constexpr uint8_t kDisableSataFeature = 0x90;
constexpr uint8_t kSoftwareSettingsPreservation = 6;

// A bus whose list loops would keep the reset waiting for ever; no board has this many disks.
constexpr size_t kMaxDevicesPerBus = 256;

}  // namespace

bool SataPreservationApplies(const SataDeviceRecord& device) {
  const uint16_t* identify = device.identify;
  if (identify[kSataCapabilitiesWord] == kWordAbsent) return false;
  if (!(identify[kSataFeaturesSupportedWord] & kSettingsPreservationSupported)) return false;
  const uint16_t security = identify[kSecurityStatusWord];
  return (security & kSecurityEnabled) && !(security & kSecurityLocked);
}

void SataSettingsPreservationOff() {
  for (Handle handle : HandlesWith(SataBusProtocol::kGuid)) {
    SataBusProtocol* bus = ProtocolOn<SataBusProtocol>(handle);
    if (!bus) continue;
    size_t seen = 0;
    for (const SataDeviceRecord* device = bus->devices; device && seen < kMaxDevicesPerBus;
         device = device->next, ++seen) {
      if (!SataPreservationApplies(*device)) continue;
      const AtaCommand command{
          .command = kSetFeatures, .features = kDisableSataFeature, .sectorCount = kSoftwareSettingsPreservation};
      const Status status = bus->NonDataCommand(bus, device, &command);
      if (Failed(status)) DebugPrint("Disk security: port %u keeps its settings: %r", device->port, status);
    }
  }
}
