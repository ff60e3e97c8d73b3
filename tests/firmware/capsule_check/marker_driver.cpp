// The update driver that the capsule check's capsules carry: it says that it runs, which only the signed one may,
// and publishes an update interface whose model names it.
#include "protocols/flash_update.h"
#include "uefi/debug.h"
#include "uefi/handles.h"

namespace {

uint32_t EFIAPI Refuse(const void*, FlashProgressCallback, uint64_t) { return kFlashResultOk + 1; }

FlashUpdateInfo info{.model = "CapsuleMarker"};
FlashUpdateProtocol protocol{.info = &info, .Flash = Refuse, .Verify = Refuse};

}  // namespace

Status CapsuleMarkerMain(Handle, SystemTable*) {
  DebugPrint("capsule-check: the carried driver runs");
  Handle handle = nullptr;
  return gBoot->InstallProtocolInterface(&handle, &FlashUpdateProtocol::kGuid, InterfaceType::Native, &protocol);
}
