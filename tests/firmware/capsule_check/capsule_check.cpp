// Loads the update driver of four capsules on the firmware: one signed with the build's key, one unsigned, one
// signed with another key and one altered after signing. Only the first may run; each result is logged.
#include "protocols/flash_update.h"
#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/runtime_services.h"
#include "update/capsule_loader.h"

Bytes CapsuleCheckGood();
Bytes CapsuleCheckUnsigned();
Bytes CapsuleCheckUntrusted();
Bytes CapsuleCheckStored();
Bytes CapsuleCheckTrustedKey();

namespace {

void Report(const char* name, Status status) {
  const auto* installed = LocateProtocol<FlashUpdateProtocol>();
  DebugPrint("capsule-check: %a: %r, model %a", name, status,
             installed && installed->info && installed->info->model ? installed->info->model : "none");
}

void Run(Handle image) {
  UpdateDriverLoader loader(image, CapsuleCheckTrustedKey(), &FirmwareDecompressor());
  Report("signed", loader.FlashLoadCapsuleDriver(CapsuleCheckGood()));
  loader.Restore();
  Report("restored", EFI_SUCCESS);
  Report("unsigned", loader.FlashLoadCapsuleDriver(CapsuleCheckUnsigned()));
  Report("untrusted", loader.FlashLoadCapsuleDriver(CapsuleCheckUntrusted()));

  // The signed driver with one byte of its code changed, in a capsule whose volume is stored as it stands.
  auto altered = PoolBuffer::CopyOf(CapsuleCheckStored());
  if (!altered) return;
  CapsuleSearch search(nullptr);
  const auto driver = CapsuleFindUpdateDriver(search, *altered);
  if (!driver) return Report("altered", driver.status());
  altered->data()[driver->data() - altered->data() + driver->size() / 4] ^= 0x01;
  Report("altered", loader.FlashLoadCapsuleDriver(*altered));
}

}  // namespace

Status CapsuleCheckMain(Handle image, SystemTable*) {
  Run(image);
  DebugPrint("capsule-check: done");
  gRuntime->ResetSystem(ResetType::Shutdown, EFI_SUCCESS, 0, nullptr);
  return EFI_SUCCESS;
}
