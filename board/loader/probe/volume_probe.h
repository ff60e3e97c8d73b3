// A driver that proves the board volume end to end: the loader's dispatch starts it, and it reads a section of its
// own file through the Firmware Volume 2 protocol on its device handle, as the setup driver reads its setup data.
#pragma once

#include "uefi/pool.h"
#include "uefi/system_table.h"

namespace loader {

inline constexpr Guid kVolumeProbeSectionGuid = "3B8D54A1-7C2E-4F90-9A61-D5E0C47B2F18"_guid;

// The body of the first freeform-subtype-GUID section of the image's own file whose subtype is `subtype`, without
// the subtype. EFI_NOT_FOUND when the image did not come from a volume or its file has no such section.
Result<PoolBuffer> OwnFreeformSection(Handle image, const Guid& subtype);

Status VolumeProbeMain(Handle image, SystemTable* system);

}  // namespace loader
