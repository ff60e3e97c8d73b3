#include "engine/mappings/drive_names.h"

#include <array>

#include "engine/boot/boot_launch.h"
#include "engine/setup_engine.h"
#include "uefi/block_io.h"
#include "uefi/component_name.h"
#include "uefi/device_path.h"
#include "uefi/disk_info.h"
#include "uefi/file_system.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/pci_io.h"
#include "uefi/system_table.h"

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

// The name of a drive fits this many characters, terminator included.
constexpr size_t kDriveNameUnits = 50;
constexpr const char* kNameLanguages[] = {"en-US", "en"};
constexpr uint32_t kPciIdOffset = 0;

// The handle of the longest start of `path` that has the protocol.
std::optional<Handle> HandleOnPath(const Guid& protocol, const OwnedDevicePath& path) {
  const DevicePath* rest = path.get();
  Handle handle = nullptr;
  if (Failed(gBoot->LocateDevicePath(&protocol, &rest, &handle))) return std::nullopt;
  return handle;
}

OwnedDevicePath WithoutLastNode(const OwnedDevicePath& path) {
  std::vector<DevicePathNode> nodes = path.Nodes();
  OwnedDevicePath shorter;
  for (size_t i = 0; i + 1 < nodes.size(); ++i) shorter.Append(nodes[i].kind, nodes[i].payload);
  return shorter;
}

// What a driver that manages `controller` calls it, in the first language it knows.
template <typename Names>
std::optional<String> ControllerNameFrom(Handle controller) {
  for (Handle driver : HandlesWith(Names::kGuid)) {
    auto* names = ProtocolOn<Names>(driver);
    if (!names) continue;
    for (const char* language : kNameLanguages) {
      const char16_t* name = nullptr;
      if (Succeeded(names->GetControllerName(names, controller, nullptr, language, &name)) && name) return String(name);
    }
  }
  return std::nullopt;
}

std::optional<String> ControllerName(Handle controller) {
  if (auto name = ControllerNameFrom<ComponentName2Protocol>(controller)) return name;
  return ControllerNameFrom<ComponentNameProtocol>(controller);
}

String FittedName(String name) {
  if (name.size() >= kDriveNameUnits) name.resize(kDriveNameUnits - 1);
  while (!name.empty() && name.back() == u' ') name.pop_back();
  return name;
}

DiskConnectorFacts ConnectorFacts(Handle disk) {
  DiskConnectorFacts facts;
  const OwnedDevicePath path = OwnedDevicePath::Of(disk);
  for (const DevicePathNode& node : path.Nodes()) {
    if (node.kind == path_node::kPci && node.payload.size() >= 2) {
      facts.pciFunction = node.payload[0];
      facts.pciDevice = node.payload[1];
    }
    if (node.kind.type == DevicePathType::Messaging) facts.messagingSubtype = node.kind.subtype;
  }
  if (auto* info = ProtocolOn<DiskInfoProtocol>(disk)) {
    uint32_t channel = 0, device = 0;
    if (Succeeded(info->WhichIde(info, &channel, &device))) {
      facts.channel = channel;
      facts.device = device;
    }
  }
  if (std::optional<Handle> controller = HandleOnPath(PciIoProtocol::kGuid, path)) {
    if (auto* pci = ProtocolOn<PciIoProtocol>(*controller)) {
      pci->pci.Read(pci, PciIoWidth::Uint32, kPciIdOffset, 1, &facts.pciId);
    }
  }
  return facts;
}

}  // namespace

uint8_t DiskConnectorIndex(Handle disk) { return DiskConnectorIndex(ConnectorFacts(disk)); }

std::optional<Handle> DiskHandleOfPartition(Handle partition) {
  Handle handle = partition;
  bool wasPartition = false;
  for (;;) {
    auto* block = ProtocolOn<BlockIoProtocol>(handle);
    if (!block || !block->media || !block->media->logicalPartition) break;
    wasPartition = true;
    const OwnedDevicePath shorter = WithoutLastNode(OwnedDevicePath::Of(handle));
    if (shorter.empty()) break;
    const std::optional<Handle> parent = HandleOnPath(BlockIoProtocol::kGuid, shorter);
    if (!parent || *parent == handle) break;
    handle = *parent;
  }
  if (!wasPartition) return std::nullopt;
  return handle;
}

String DriveName(Handle disk) {
  if (std::optional<String> name = ControllerName(disk)) return FittedName(*name);
  // The nearest ancestor on the disk's path that a driver names.
  OwnedDevicePath path = OwnedDevicePath::Of(disk);
  while (!path.empty()) {
    path = WithoutLastNode(path);
    const DevicePath* rest = path.get();
    Handle ancestor = nullptr;
    if (Failed(gBoot->LocateDevicePath(&DevicePath::kGuid, &rest, &ancestor))) break;
    if (std::optional<String> name = ControllerName(ancestor)) return FittedName(*name);
  }
  return String();
}

std::optional<String> BootOptionDriveName(const BootOption& option) {
  const Result<OwnedDevicePath> path = OwnedDevicePath::Parse(option.devicePath);
  if (!path) return std::nullopt;
  const std::optional<OwnedDevicePath> full = HardDrivePathExpand(*path);
  if (!full) return std::nullopt;
  if (!HandleOnPath(SimpleFileSystemProtocol::kGuid, *full)) return DriveMissingOption(option.name);
  const std::optional<Handle> partition = HandleOnPath(BlockIoProtocol::kGuid, *full);
  if (!partition) return std::nullopt;
  const std::optional<Handle> disk = DiskHandleOfPartition(*partition);
  if (!disk) return std::nullopt;
  return DriveNamedOption(option.name, DriveName(*disk), DiskConnectorIndex(*disk));
}

void BootOptionDriveNames(SetupEngine& engine) {
  for (BootOption& option : engine.bootOptions().bootOptions()) {
    const Result<OwnedDevicePath> path = OwnedDevicePath::Parse(option.devicePath);
    if (!path || path->empty() || path->Nodes().front().kind != path_node::kHardDrive) continue;
    if (std::optional<String> name = BootOptionDriveName(option)) option.name = *name;
  }
}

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
