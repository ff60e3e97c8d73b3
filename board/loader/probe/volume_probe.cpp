#include "board/loader/probe/volume_probe.h"

#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/loaded_image.h"

namespace loader {

namespace {

Result<Guid> OwnFileName(const LoadedImageProtocol& loaded) {
  const OwnedDevicePath path = OwnedDevicePath::CopyOf(loaded.filePath);
  for (const DevicePathNode& node : path.Nodes()) {
    if (node.kind == path_node::kFirmwareFile) return ReadAt<Guid>(node.payload, 0);
  }
  return EFI_NOT_FOUND;
}

}  // namespace

Result<PoolBuffer> OwnFreeformSection(Handle image, const Guid& subtype) {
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
    const Result<Guid> found = ReadAt<Guid>(section, 0);
    if (found && *found == subtype) return PoolBuffer::CopyOf(section.subspan(sizeof(Guid)));
  }
}

Status VolumeProbeMain(Handle image, SystemTable*) {
  DebugPrint("volume probe: dispatched from volume");
  const Result<PoolBuffer> section = OwnFreeformSection(image, kVolumeProbeSectionGuid);
  if (!section) {
    DebugPrint("volume probe: cannot read its freeform section: %r", section.status());
    return section.status();
  }
  const std::string_view text(reinterpret_cast<const char*>(section->data()), section->size());
  DebugPrint("volume probe: its freeform section holds %u bytes: %a", section->size(), text);
  return EFI_SUCCESS;
}

}  // namespace loader
