#include "uefi/own_sections.h"

#include "uefi/device_path.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/loaded_image.h"

Result<std::vector<OwnSection>> OwnFreeformSections(Handle image) {
  auto* loaded = ProtocolOn<LoadedImageProtocol>(image);
  if (!loaded) return EFI_NOT_FOUND;
  auto* volume = ProtocolOn<FirmwareVolume2Protocol>(loaded->deviceHandle);
  if (!volume) return EFI_NOT_FOUND;
  const Guid name = TRY(FirmwareFileName(loaded->filePath));

  std::vector<OwnSection> sections;
  for (size_t instance = 0;; ++instance) {
    PoolPtr<uint8_t> buffer;
    size_t size = 0;
    uint32_t authentication = 0;
    const Status status = volume->ReadSection(volume, &name, SectionType::FreeformSubtypeGuid, instance, Out(buffer),
                                              &size, &authentication);
    // The instances are numbered without gaps: the first that is missing ends the file's sections.
    if (status == EFI_NOT_FOUND) return sections;
    TRY(status);
    const Bytes section{buffer.get(), size};
    const Guid subtype = TRY(ReadAt<Guid>(section, 0));
    sections.push_back({subtype, TRY(PoolBuffer::CopyOf(section.subspan(sizeof(Guid))))});
  }
}
