#include "board/loader/loader.h"

#include "board/boot/boot_policy.h"
#include "board/loader/board_volume.h"
#include "board/probe/probe_protocol.h"
#include "protocols/post_manager.h"
#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/file_system.h"
#include "uefi/handles.h"
#include "uefi/simple_text_input.h"
#include "uefi/simple_text_output.h"

namespace loader {

namespace {

constexpr size_t kNoConsoleResetDelayMicroseconds = 5'000'000;

void WatchdogSet(size_t seconds) { gBoot->SetWatchdogTimer(seconds, 0, 0, nullptr); }

// Each file system that has the removable-media loader, in handle order, until one of them boots.
void LaunchRemovable(Handle image) {
  for (Handle device : HandlesWith(SimpleFileSystemProtocol::kGuid)) {
    const OwnedDevicePath path = FileDevicePath(device, kRemovableBootPath);
    Handle loaded = nullptr;
    const Status load = gBoot->LoadImage(true, image, path.get(), nullptr, 0, &loaded);
    if (Failed(load)) continue;
    DebugPrint("loader: starting %s from file system %x", kRemovableBootPath, reinterpret_cast<uintptr_t>(device));
    WatchdogSet(kBootWatchdogSeconds);
    const Status started = gBoot->StartImage(loaded, nullptr, nullptr);
    WatchdogSet(0);
    DebugPrint("loader: %s returned %r", kRemovableBootPath, started);
  }
}

// The board's test driver, when the volume carries it, shows what reaches it from the keyboard and the pointer until
// Escape. It runs only once nothing has booted, so that it never stands in the way of a boot.
void RunProbe() {
  auto* probe = LocateProtocol<BoardProbeProtocol>();
  if (!probe) return;
  DebugPrint("loader: nothing booted; handing the input to the probe");
  const Status status = probe->Run(probe);
  DebugPrint("loader: the probe returned %r", status);
}

[[noreturn]] void WaitForKeyThenReset() {
  // The key comes through ConIn, never through ConsoleInHandle, which the setup engine points elsewhere.
  SimpleTextInputProtocol* in = gSystem->conIn;
  if (gSystem->conOut) gSystem->conOut->OutputString(gSystem->conOut, u"No boot device. Press a key to restart.\r\n");
  if (in) {
    // Keys typed before this point are dropped; one typed after the line below is not.
    in->Reset(in, false);
    DebugPrint("loader: nothing to boot; waiting for a key");
    size_t index = 0;
    gBoot->WaitForEvent(1, &in->waitForKey, &index);
    InputKey key{};
    in->ReadKeyStroke(in, &key);
  } else {
    DebugPrint("loader: nothing to boot and no console to wait on");
    gBoot->Stall(kNoConsoleResetDelayMicroseconds);
  }
  DebugPrint("loader: resetting");
  gRuntime->ResetSystem(ResetType::Cold, EFI_SUCCESS, 0, nullptr);
  Panic("the machine did not reset");
}

}  // namespace

DxeServices* FindDxeServices() { return static_cast<DxeServices*>(ConfigurationTableFind(DxeServices::kTableGuid)); }

Result<Handle> PublishVolume(const DxeServices& dxe, Bytes volume) {
  if (volume.empty()) return EFI_NOT_FOUND;
  const size_t pages = AlignUp(volume.size(), kPageSize) / kPageSize;
  PhysicalAddress address = 0;
  TRY(gBoot->AllocatePages(AllocateType::AnyPages, MemoryType::BootServicesData, pages, &address));
  void* copy = reinterpret_cast<void*>(address);
  BytesCopy({static_cast<uint8_t*>(copy), volume.size()}, volume);
  Handle handle = nullptr;
  const Status status = dxe.ProcessFirmwareVolume(copy, volume.size(), &handle);
  if (Failed(status)) {
    gBoot->FreePages(address, pages);
    return status;
  }
  // The pages are never freed: the DXE core reads the volume's files from them for as long as it runs.
  return handle;
}

size_t DispatchAll(const DxeServices& dxe) {
  size_t rounds = 0;
  while (rounds < kMaxDispatchRounds && Succeeded(dxe.Dispatch())) ++rounds;
  return rounds;
}

void ConnectAll(const DxeServices& dxe) {
  size_t passes = 0;
  do {
    const std::vector<Handle> handles = AllHandles();
    for (Handle handle : handles) gBoot->ConnectController(handle, nullptr, nullptr, true);
    DebugPrint("loader: connected %u handles", handles.size());
  } while (++passes < kMaxDispatchRounds && DispatchAll(dxe) > 0);
}

void BootManager(Handle image) {
  if (auto* postManager = LocateProtocol<PostManagerProtocol>()) {
    DebugPrint("loader: handing the end of POST to the post manager");
    const Status status = postManager->PostHandshake();
    DebugPrint("loader: the post manager returned %r", status);
  } else {
    DebugPrint("loader: there is no post manager; looking for %s", kRemovableBootPath);
  }
  LaunchRemovable(image);
  RunProbe();
  WaitForKeyThenReset();
}

Status LoaderMain(Handle image, SystemTable*) {
  WatchdogSet(0);
  DebugPrint("loader: watchdog disarmed");

  DxeServices* dxe = FindDxeServices();
  if (!dxe) {
    DebugPrint("loader: the firmware has no DXE services table");
    BootManager(image);
  }
  const Bytes volume = BoardVolume();
  const Result<Handle> published = PublishVolume(*dxe, volume);
  if (published) {
    DebugPrint("loader: published the board volume (%u bytes) on handle %x", volume.size(),
               reinterpret_cast<uintptr_t>(*published));
  } else {
    DebugPrint("loader: could not publish the board volume (%u bytes): %r", volume.size(), published.status());
  }
  DebugPrint("loader: dispatched drivers in %u rounds", DispatchAll(*dxe));
  ConnectAll(*dxe);
  const board::BootPolicyResult boot = board::BootOptionsPrepare();
  DebugPrint("loader: boot options ready (%u of the firmware's dropped, %u added)", boot.dropped, boot.added);
  BootManager(image);
}

}  // namespace loader
