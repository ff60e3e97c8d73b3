#include "engine/mappings/drive_names.h"

#include <array>

#include "uefi/format.h"

namespace {

constexpr uint8_t kMessagingAtapi = 1;
constexpr uint8_t kMessagingNvme = 23;

// ATAPI: by channel + 2 x device, and 4 more on the controller's function 5.
constexpr std::array<uint8_t, 8> kAtapiConnectors = {0, 1, 2, 3, 4, 5, 5, 0};
constexpr uint8_t kSecondAtapiFunction = 5;
constexpr uint8_t kSecondAtapiOffset = 4;

// The chipset's SATA controllers on device 0 function 1: by channel, counted from 1.
constexpr uint32_t kChipsetSataIds[] = {0x43B51022, 0x43B61022, 0x43B71022, 0x43B81022, 0x43C81022};
constexpr std::array<uint8_t, 8> kChipsetSataConnectors = {1, 2, 5, 6, 3, 4, 7, 8};
constexpr uint8_t kChipsetSataFunction = 1;

// The processor's SATA controllers: their channel is the connector, except the one that is wired to M.2.
constexpr uint16_t kProcessorSataDeviceIds[] = {0x7901, 0x7904};
constexpr uint8_t kLegacySataDevice = 0x11;

bool IsProcessorSata(uint32_t pciId) {
  const uint16_t deviceId = static_cast<uint16_t>(pciId >> 16);
  for (const uint16_t id : kProcessorSataDeviceIds) {
    if (id == deviceId) return true;
  }
  return false;
}

bool IsChipsetSata(uint32_t pciId) {
  for (const uint32_t id : kChipsetSataIds) {
    if (id == pciId) return true;
  }
  return false;
}

// The channels of each controller that lead to the M.2 connector.
bool OnM2(const DiskConnectorFacts& disk, uint32_t channel) {
  if (disk.pciDevice == kLegacySataDevice && disk.pciFunction == 0) return channel == 1;
  if (disk.pciDevice == 0 && disk.pciFunction == 2) return channel == 3;
  return disk.pciDevice == 0 && disk.pciFunction == 0 && (channel == 1 || channel == 5);
}

}  // namespace

uint8_t DiskConnectorIndex(const DiskConnectorFacts& disk) {
  if (!disk.channel) return kNoConnector;
  const uint32_t channel = *disk.channel;
  if (disk.messagingSubtype == kMessagingNvme) return kNoConnector;
  if (disk.messagingSubtype == kMessagingAtapi) {
    const uint64_t index =
        channel + 2ull * disk.device + (disk.pciFunction == kSecondAtapiFunction ? kSecondAtapiOffset : 0);
    return index < kAtapiConnectors.size() ? kAtapiConnectors[index] : kNoConnector;
  }
  if (disk.pciDevice == 0 && disk.pciFunction == kChipsetSataFunction && IsChipsetSata(disk.pciId)) {
    return channel < kChipsetSataConnectors.size() ? kChipsetSataConnectors[channel] - 1 : kNoConnector;
  }
  const bool legacySata = disk.pciDevice == kLegacySataDevice && disk.pciFunction == 0;
  const bool processorSata =
      disk.pciDevice == 0 && (disk.pciFunction == 2 || disk.pciFunction == 0) && IsProcessorSata(disk.pciId);
  if (legacySata || processorSata) {
    if (OnM2(disk, channel)) return kM2Connector;
    return channel < kNoConnector ? static_cast<uint8_t>(channel) : kNoConnector;
  }
  return kNoConnector;
}

String DriveNamedOption(StringView name, StringView driveName, uint8_t connector) {
  if (connector == kNoConnector) {
    return driveName.empty() ? String(name) : StrFormat(u"%s (%s)", name, driveName);
  }
  if (connector == kM2Connector) return StrFormat(u"%s (%s%s)", name, u"M.2_1: ", driveName);
  return StrFormat(u"%s (SATA6G_%d: %s)", name, connector + 1, driveName);
}

String DriveMissingOption(StringView name) { return StrFormat(u"%s (Drive not present)", name); }
