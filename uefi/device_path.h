// Device paths: a bounded walk over their nodes, and an owner that builds them.
#pragma once

#include "uefi/bytes.h"
#include "uefi/guid.h"

enum class DevicePathType : uint8_t { Hardware = 1, Acpi = 2, Messaging = 3, Media = 4, Bbs = 5, End = 0x7F };

struct DevicePathKind {
  DevicePathType type;
  uint8_t subtype;

  constexpr bool operator==(const DevicePathKind&) const = default;
};

namespace path_node {
inline constexpr DevicePathKind kPci{DevicePathType::Hardware, 1};
inline constexpr DevicePathKind kMemoryMapped{DevicePathType::Hardware, 3};
inline constexpr DevicePathKind kHardwareVendor{DevicePathType::Hardware, 4};
inline constexpr DevicePathKind kAcpi{DevicePathType::Acpi, 1};
inline constexpr DevicePathKind kAtapi{DevicePathType::Messaging, 1};
inline constexpr DevicePathKind kScsi{DevicePathType::Messaging, 2};
inline constexpr DevicePathKind kUsb{DevicePathType::Messaging, 5};
inline constexpr DevicePathKind kMessagingVendor{DevicePathType::Messaging, 10};
inline constexpr DevicePathKind kMac{DevicePathType::Messaging, 11};
inline constexpr DevicePathKind kIpv4{DevicePathType::Messaging, 12};
inline constexpr DevicePathKind kIpv6{DevicePathType::Messaging, 13};
inline constexpr DevicePathKind kUsbClass{DevicePathType::Messaging, 15};
inline constexpr DevicePathKind kSata{DevicePathType::Messaging, 18};
inline constexpr DevicePathKind kNvme{DevicePathType::Messaging, 23};
inline constexpr DevicePathKind kHardDrive{DevicePathType::Media, 1};
inline constexpr DevicePathKind kCdRom{DevicePathType::Media, 2};
inline constexpr DevicePathKind kMediaVendor{DevicePathType::Media, 3};
inline constexpr DevicePathKind kFilePath{DevicePathType::Media, 4};
inline constexpr DevicePathKind kFirmwareFile{DevicePathType::Media, 6};
inline constexpr DevicePathKind kFirmwareVolume{DevicePathType::Media, 7};
inline constexpr DevicePathKind kBbs{DevicePathType::Bbs, 1};
inline constexpr DevicePathKind kEndInstance{DevicePathType::End, 1};
inline constexpr DevicePathKind kEnd{DevicePathType::End, 0xFF};
}  // namespace path_node

// A node's header, and with that the protocol: a path is a pointer to its first node.
struct [[gnu::packed]] DevicePath {
  static constexpr Guid kGuid = "09576E91-6D3F-11D2-8E39-00A0C969723B"_guid;

  DevicePathKind kind;
  uint16_t length;
};
static_assert(sizeof(DevicePath) == 4);

struct DevicePathNode {
  DevicePathKind kind;
  Bytes payload;
};

// A well-formed path, end node included.
class OwnedDevicePath {
 public:
  // The empty path.
  OwnedDevicePath();

  // Takes outside bytes up to their first end node; fails when a node is malformed or there is no end node.
  static Result<OwnedDevicePath> Parse(Bytes bytes);
  // Copies a path that the firmware vouches for. Null gives the empty path.
  static OwnedDevicePath CopyOf(const DevicePath* path);
  // Empty for a handle without a path.
  static OwnedDevicePath Of(Handle handle);

  OwnedDevicePath& Append(DevicePathKind kind, Bytes payload);
  OwnedDevicePath& Append(const OwnedDevicePath& tail);

  // Without the end node. The payloads point into this path.
  std::vector<DevicePathNode> Nodes() const&;
  std::vector<DevicePathNode> Nodes() const&& = delete;

  bool StartsWith(const OwnedDevicePath& prefix) const;
  bool operator==(const OwnedDevicePath&) const = default;

  bool empty() const { return bytes_.size() == sizeof(DevicePath); }
  Bytes bytes() const { return bytes_; }
  const DevicePath* get() const { return reinterpret_cast<const DevicePath*>(bytes_.data()); }

 private:
  Bytes WithoutEnd() const { return bytes().first(bytes_.size() - sizeof(DevicePath)); }
  void InsertBeforeEnd(Bytes nodes);

  std::vector<uint8_t> bytes_;
};

OwnedDevicePath DevicePathAppend(const DevicePath* first, const DevicePath* second);

// The path of a file on `device`; with a null handle, the file node alone.
OwnedDevicePath FileDevicePath(Handle device, StringView fileName);

// The name of the firmware file that a path ends in, as the file path of an image loaded from a firmware volume
// does. EFI_NOT_FOUND when the path has no firmware-file node.
Result<Guid> FirmwareFileName(const DevicePath* path);
