#include "engine/platform/platform_hooks.h"

#include "engine/boot/boot_launch.h"
#include "engine/setup_engine.h"
#include "protocols/platform_calls.h"
#include "uefi/block_io.h"
#include "uefi/device_path.h"
#include "uefi/event.h"
#include "uefi/file_system.h"
#include "uefi/handles.h"
#include "uefi/simple_text_input.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace {

constexpr Variable kRsdpAddr{u"RsdpAddr", kPlatformSetupVariable.vendor};
constexpr Variable kSetUpdateCount{u"SetUpdateCountVar", kSetUpdateCountGuid};

bool FixedVolumeHasFile(Handle handle, const String& path) {
  auto* blocks = ProtocolOn<BlockIoProtocol>(handle);
  if (!blocks || !blocks->media || blocks->media->removableMedia) return false;
  auto* fileSystem = ProtocolOn<SimpleFileSystemProtocol>(handle);
  FileProtocol* root = nullptr;
  if (!fileSystem || Failed(fileSystem->OpenVolume(fileSystem, &root))) return false;
  FileProtocol* file = nullptr;
  const bool found = Succeeded(root->Open(root, &file, path.c_str(), kFileModeRead, 0));
  if (found) file->Close(file);
  root->Close(root);
  return found;
}

}  // namespace

void SetupEnteredNotice::Signal() {
  const auto signalGroup = [] {
    auto event = Event::InGroup(kSetupEnteredGroup, Tpl::Callback, [] {});
    if (event) (void)event->Signal();
  };
  // Whoever waits on the group reads keys, so without a console input the group is told once one is there.
  if (gSystem->conIn) {
    signalGroup();
    return;
  }
  if (consoleArrival_) return;
  auto arrival = Event::OnProtocol(SimpleTextInputProtocol::kGuid, Tpl::Callback, [this, signalGroup] {
    if (!gSystem->conIn) return;
    signalGroup();
    consoleArrival_.Close();
  });
  if (arrival) consoleArrival_ = *std::move(arrival);
}

void SetupEnteredSignal(SetupEngine& engine) { engine.platformHooks().setupEntered.Signal(); }

void OsBootPolicyNotify(SetupEngine&) {
  if (auto* policy = LocateProtocol<OsBootPolicyProtocol>()) policy->SetupEnterNotify();
}

void PlatformKeyCheckCall(SetupEngine&, void*, uint64_t) {
  if (auto* check = LocateProtocol<PlatformKeyCheckProtocol>()) (void)check->KeyCheck(check, 0);
}

void PlatformBootCall(SetupEngine&) {
  if (auto* boot = LocateProtocol<PlatformBootProtocol>()) boot->BeforeBoot();
}

void PlatformBootReturnCall(SetupEngine&) {
  if (auto* boot = LocateProtocol<PlatformBootProtocol>()) boot->AfterBoot();
}

void RsdpAddrPublish(SetupEngine&) {
  std::array<uint8_t, kPlatformSetupSize> setup{};
  if (Failed(kPlatformSetupVariable.ReadInto(setup).status()) || setup[platform_setup::kPublishRsdp] == 0) return;
  const void* rsdp = RsdpFind();
  if (!rsdp) {
    (void)kRsdpAddr.Delete();
    return;
  }
  (void)kRsdpAddr.WriteAs(kVariableBootRuntime, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(rsdp)));
}

void SetupUpdateCount(SetupEngine&) {
  // An absent or unreadable count starts again from 0.
  auto count = kSetUpdateCount.ReadAs<uint32_t>();
  (void)kSetUpdateCount.WriteAs(kVariableNvBootRuntime, (count ? *count : 0u) + 1);
}

void BootManagerFileStart(SetupEngine& engine) {
  auto* policy = LocateProtocol<OsBootPolicyProtocol>();
  if (!policy) return;
  OsBootManagerRecord record{};
  policy->BootManagerRecordFill(&record);
  if (record.wanted != 1 || !policy->BootManagerWanted()) return;
  const Bytes nameField(reinterpret_cast<const uint8_t*>(record.name), sizeof(record.name));
  const String path = u"EFI\\" + Utf16Field(nameField) + u"\\Boot\\bootmgfw.efi";
  for (Handle handle : HandlesWith(SimpleFileSystemProtocol::kGuid)) {
    if (!FixedVolumeHasFile(handle, path)) continue;
    const OwnedDevicePath file = FileDevicePath(handle, path);
    Handle image = nullptr;
    if (Failed(gBoot->LoadImage(true, engine.image(), file.get(), nullptr, 0, &image))) continue;
    ProtocolSignal(kBeforeImageStartSignal);
    (void)gBoot->StartImage(image, nullptr, nullptr);
  }
}
