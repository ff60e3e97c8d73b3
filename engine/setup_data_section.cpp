#include "engine/setup_data_section.h"

#include "forms/compiled_setup_data.h"
#include "uefi/device_path.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/loaded_image.h"

namespace {

Result<Guid> OwnFileName(const LoadedImageProtocol& loaded) {
  const OwnedDevicePath path = OwnedDevicePath::CopyOf(loaded.filePath);
  for (const DevicePathNode& node : path.Nodes()) {
    if (node.kind == path_node::kFirmwareFile) return ReadAt<Guid>(node.payload, 0);
  }
  return EFI_NOT_FOUND;
}

}  // namespace

Result<PoolBuffer> SetupDataSectionRead(Handle image) {
  auto* loaded = ProtocolOn<LoadedImageProtocol>(image);
  if (!loaded) return EFI_NOT_FOUND;
  auto* volume = ProtocolOn<FirmwareVolume2Protocol>(loaded->deviceHandle);
  if (!volume) return EFI_NOT_FOUND;
  const Guid name = TRY(OwnFileName(*loaded));

  for (size_t instance = 0;; ++instance) {
    PoolPtr<uint8_t> buffer;
    size_t size = 0;
    uint32_t authentication = 0;
    TRY(volume->ReadSection(volume, &name, SectionType::FreeformSubtypeGuid, instance, Out(buffer), &size,
                            &authentication));
    const Bytes section{buffer.get(), size};
    const Result<Guid> subtype = ReadAt<Guid>(section, 0);
    if (subtype && *subtype == kSetupDataSectionGuid) return PoolBuffer::CopyOf(section.subspan(sizeof(Guid)));
  }
}
