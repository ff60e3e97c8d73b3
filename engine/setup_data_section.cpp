#include "engine/setup_data_section.h"

#include "forms/compiled_setup_data.h"
#include "uefi/own_sections.h"

Result<PoolBuffer> SetupDataSectionRead(Handle image) {
  std::vector<OwnSection> sections = TRY(OwnFreeformSections(image));
  for (OwnSection& section : sections) {
    if (section.subtype == kSetupDataSectionGuid) return std::move(section.body);
  }
  return EFI_NOT_FOUND;
}
