// Updates the board's flash chip from the board's newer capsule as the update utility does: its signed driver is
// loaded, verifies the image and writes it while its progress counter counts down. The test compares the chip.
#include "protocols/flash_update.h"
#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/runtime_services.h"
#include "update/capsule_loader.h"

Bytes FlashCheckCapsule();
Bytes CapsuleCheckTrustedKey();

namespace {

int progressCalls = 0;
void EFIAPI CountProgress() { ++progressCalls; }

void Run(Handle image) {
  // The chip's disk is found only once its controller is connected.
  for (const Handle handle : AllHandles()) (void)gBoot->ConnectController(handle, nullptr, nullptr, true);
  UpdateDriverLoader loader(image, CapsuleCheckTrustedKey(), &FirmwareDecompressor());
  const Status loaded = loader.FlashLoadCapsuleDriver(FlashCheckCapsule());
  auto* driver = LocateProtocol<FlashUpdateProtocol>();
  DebugPrint("flash-check: load %r", loaded);
  if (Failed(loaded) || !driver) return;
  *driver->info->control = kFlashControlWord;
  const uint32_t verified = driver->Verify(FlashCheckCapsule().data(), nullptr, kFlashCallFlags);
  DebugPrint("flash-check: verify %d, %a %a%a of %a", verified, driver->info->model, driver->info->versionMajor,
             driver->info->versionMinor, driver->info->date);
  *driver->info->control = kFlashControlWord;
  const uint32_t start = *driver->info->progress;
  const uint32_t flashed = driver->Flash(FlashCheckCapsule().data(), CountProgress, kFlashCallFlags);
  DebugPrint("flash-check: flash %d, %d progress calls, counter %d from %d", flashed, progressCalls,
             *driver->info->progress, start);
}

}  // namespace

Status FlashCheckMain(Handle image, SystemTable*) {
  Run(image);
  DebugPrint("flash-check: done");
  gRuntime->ResetSystem(ResetType::Shutdown, EFI_SUCCESS, 0, nullptr);
  return EFI_SUCCESS;
}
