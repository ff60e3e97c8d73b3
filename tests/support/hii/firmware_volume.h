// A Firmware Volume 2 protocol over a firmware volume held in memory (the FFS2 layout: files and their sections),
// for a test to install on the device handle of an image so that the driver can read the sections of its own file;
// and the small packer that makes such volumes for tests. Faults (host_faults.h) hit "ReadFile" and "ReadSection".
#pragma once

#include <memory>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/firmware_volume.h"

class HostFirmwareVolume {
 public:
  // Checks the volume header and keeps a copy of the bytes. EFI_VOLUME_CORRUPTED when it is not a volume.
  static Result<std::unique_ptr<HostFirmwareVolume>> Open(Bytes volume);
  HostFirmwareVolume(const HostFirmwareVolume&) = delete;

  FirmwareVolume2Protocol* protocol() { return &interface_; }

 private:
  struct Interface : FirmwareVolume2Protocol {
    HostFirmwareVolume* owner;
  };
  struct File {
    Guid name;
    FfsFileType type;
    uint8_t attributes;
    Bytes data;  // After the header.
  };

  HostFirmwareVolume();
  static HostFirmwareVolume& Of(const FirmwareVolume2Protocol* self) {
    return *static_cast<const Interface*>(self)->owner;
  }

  static Status EFIAPI GetVolumeAttributes(const FirmwareVolume2Protocol* self, uint64_t* attributes);
  static Status EFIAPI SetVolumeAttributes(const FirmwareVolume2Protocol* self, uint64_t* attributes);
  static Status EFIAPI ReadFile(const FirmwareVolume2Protocol* self, const Guid* name, void** buffer, size_t* size,
                                FfsFileType* foundType, uint32_t* fileAttributes, uint32_t* authenticationStatus);
  static Status EFIAPI ReadSection(const FirmwareVolume2Protocol* self, const Guid* name, SectionType type,
                                   size_t instance, void** buffer, size_t* size, uint32_t* authenticationStatus);
  static Status EFIAPI GetNextFile(const FirmwareVolume2Protocol* self, void* key, FfsFileType* type, Guid* name,
                                   uint32_t* attributes, size_t* size);

  const File* Find(const Guid& name) const;

  Interface interface_;
  std::vector<uint8_t> bytes_;
  std::vector<File> files_;
  uint32_t volumeAttributes_ = 0;
};

// Builds volumes for tests: sections, files of sections, and a volume of files with valid checksums.
namespace fv_pack {

std::vector<uint8_t> Section(SectionType type, Bytes payload);
std::vector<uint8_t> UiSection(StringView name);
std::vector<uint8_t> FreeformGuidSection(const Guid& subtype, Bytes payload);
// An encapsulation that holds the sections as they are, uncompressed.
std::vector<uint8_t> UncompressedSection(const std::vector<std::vector<uint8_t>>& sections);

struct FileSpec {
  Guid name;
  FfsFileType type;
  std::vector<std::vector<uint8_t>> sections;
};
std::vector<uint8_t> Volume(const std::vector<FileSpec>& files);

}  // namespace fv_pack
