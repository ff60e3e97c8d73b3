// The names that hard-drive boot options get in setup: the option's own name followed by the drive's name and the
// board connector that the drive hangs on.
#pragma once

#include <optional>

#include "uefi/base.h"
#include "uefi/text.h"

class SetupEngine;
struct BootOption;

// What decides a disk's connector: the last PCI node and the last messaging node of its device path, the channel
// and device that its Disk Info reports, and its controller's PCI identifier (device id in the upper half).
struct DiskConnectorFacts {
  uint8_t pciDevice = 0;
  uint8_t pciFunction = 0;
  uint8_t messagingSubtype = 0;     // 0 when the path has no messaging node
  std::optional<uint32_t> channel;  // none when Disk Info cannot say
  uint32_t device = 0;
  uint32_t pciId = 0;
};

inline constexpr uint8_t kNoConnector = 255;
inline constexpr uint8_t kM2Connector = 4;

// The connector's index, 0 to 7, or `kNoConnector`.
uint8_t DiskConnectorIndex(const DiskConnectorFacts& disk);

// The option's name with the drive's name and connector; an empty drive name is left out where the connector is
// unknown.
String DriveNamedOption(StringView name, StringView driveName, uint8_t connector);
// The option's name when its file system is gone.
String DriveMissingOption(StringView name);

// The whole disk of a partition's Block I/O handle; none when the handle is not a partition.
std::optional<Handle> DiskHandleOfPartition(Handle partition);
// The name that the driver of the disk, or of its nearest named ancestor, gives it; empty when none does.
String DriveName(Handle disk);
uint8_t DiskConnectorIndex(Handle disk);
// The new name of a hard-drive option, or none to leave its name alone.
std::optional<String> BootOptionDriveName(const BootOption& option);

// The entry of the before-setup hook: names every hard-drive boot option by its drive.
void BootOptionDriveNames(SetupEngine& engine);
