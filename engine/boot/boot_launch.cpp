#include "engine/boot/boot_launch.h"

#include "engine/boot/driver_health.h"
#include "engine/boot/usb_boot.h"
#include "engine/hook_table.h"
#include "engine/setup_engine.h"
#include "uefi/block_io.h"
#include "uefi/debug.h"
#include "uefi/file_system.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/loaded_image.h"
#include "uefi/simple_text_output.h"

namespace {

constexpr char16_t kRemovableMediaFile[] = u"\\EFI\\BOOT\\BOOTX64.EFI";
// The console mode that a shell's notification asks for.
constexpr size_t kShellTextMode = 3;

// A hard-drive node's payload: the partition number, then start and size, the signature and its kinds.
constexpr size_t kPartitionNumberOffset = 0;
constexpr size_t kSignatureOffset = 20;
constexpr size_t kSignatureSize = 16;
constexpr size_t kSignatureTypeOffset = 37;

struct PartitionIdentity {
  uint32_t number;
  Bytes signature;
  uint8_t signatureType;

  static std::optional<PartitionIdentity> Of(const DevicePathNode& node) {
    if (node.kind != path_node::kHardDrive) return std::nullopt;
    const auto number = ReadAt<uint32_t>(node.payload, kPartitionNumberOffset);
    const auto signature = Slice(node.payload, kSignatureOffset, kSignatureSize);
    const auto type = ReadAt<uint8_t>(node.payload, kSignatureTypeOffset);
    if (!number || !signature || !type) return std::nullopt;
    return PartitionIdentity{*number, *signature, *type};
  }
  bool operator==(const PartitionIdentity& other) const {
    return number == other.number && signatureType == other.signatureType && BytesEqual(signature, other.signature);
  }
};

void FireVoid(SetupEngine& engine, const HookList<VoidHook>& list) { HookCallVoid(engine, list, nullptr); }

}  // namespace

std::optional<OwnedDevicePath> HardDrivePathExpand(const OwnedDevicePath& path) {
  const std::vector<DevicePathNode> nodes = path.Nodes();
  if (nodes.empty()) return std::nullopt;
  const std::optional<PartitionIdentity> wanted = PartitionIdentity::Of(nodes.front());
  if (!wanted) return std::nullopt;
  for (Handle handle : HandlesWith(BlockIoProtocol::kGuid)) {
    const auto* blocks = ProtocolOn<BlockIoProtocol>(handle);
    if (!blocks || !blocks->media->logicalPartition) continue;
    OwnedDevicePath expanded = OwnedDevicePath::Of(handle);
    const std::vector<DevicePathNode> own = expanded.Nodes();
    if (own.empty() || PartitionIdentity::Of(own.back()) != wanted) continue;
    for (size_t i = 1; i < nodes.size(); ++i) expanded.Append(nodes[i].kind, nodes[i].payload);
    return expanded;
  }
  return std::nullopt;
}

Status BootLauncher::BootOptionLaunch(Bytes devicePath, Bytes optionalData, bool reportStatus) {
  const PostState previousState = engine_.post().session().postState;
  engine_.post().session().postState = PostState::Booting;

  {
    auto readyToBoot = Event::InGroup(kReadyToBootGroup, Tpl::Callback, [] {});
    if (!readyToBoot) return readyToBoot.status();
    readyToBoot->Signal();
  }
  needs_.ReportStatusCode(boot_status_code::kProgress, boot_status_code::kReadyToBoot);
  needs_.HddSecFinishAll();

  const bool legacy = DevicePathIsLegacy(devicePath);
  const auto flow = kBootFlowVariable.ReadAs<uint32_t>();
  if (flow && *flow == kBootFlowFastBoot) return FastBoot(legacy);

  needs_.TextScreenForLaunch();
  if (legacy) {
    const Status status = LegacyLaunch(devicePath);
    RestorePostState(previousState);
    ProtocolSignal(kLaunchReturnedSignal);
    return status;
  }

  // Outside bytes: a path that does not parse is not handed to the firmware at all.
  auto path = OwnedDevicePath::Parse(devicePath);
  if (!path) {
    DebugPrint("boot: an option's device path is malformed: %r", path.status());
    RestorePostState(previousState);
    return EFI_INVALID_PARAMETER;
  }
  const Tpl callerTpl = gBoot->RaiseTPL(Tpl::HighLevel);
  gBoot->RestoreTPL(Tpl::Application);
  const Status status = EfiLaunch(*path, optionalData, reportStatus);
  RestorePostState(previousState);
  if (callerTpl > Tpl::Application) gBoot->RaiseTPL(callerTpl);
  return status;
}

Status BootLauncher::FastBoot(bool legacy) {
  if (legacy) {
    FireVoid(engine_, engine_.hooks().beforeLegacyBoot);
    needs_.BootLogoTableRemove();
  } else {
    FireVoid(engine_, engine_.hooks().beforeEfiBoot);
    ShellNotificationsClose();
    needs_.GopRestorePostResolution();
    ProtocolSignal(kBeforeImageStartSignal);
    ShellNotificationsRegister();
  }
  auto* fast = LocateProtocol<FastBootProtocol>();
  const Status status = fast ? fast->Boot() : EFI_UNSUPPORTED;
  ProtocolSignal(kLaunchReturnedSignal);
  // The fast path stays in the booting state.
  return status;
}

Status BootLauncher::LegacyLaunch(Bytes devicePath) {
  needs_.ConsoleToTextForLegacy();
  FireVoid(engine_, engine_.hooks().beforeLegacyBoot);
  needs_.BootLogoTableRemove();
  const Status status = needs_.LegacyBoot(devicePath);
  if (Failed(status)) needs_.LegacyBootFailureBox(status);
  FireVoid(engine_, engine_.hooks().afterLegacyBoot);
  return status;
}

Result<Handle> BootLauncher::LoadWithFallbacks(const OwnedDevicePath& path) {
  Handle image = nullptr;
  const Status loaded = gBoot->LoadImage(true, engine_.image(), path.get(), nullptr, 0, &image);
  if (Succeeded(loaded)) return image;
  needs_.BootFailureBox(loaded);
  if (Succeeded(DriverHealthRepairForPath(path))) {
    const Status again = gBoot->LoadImage(true, engine_.image(), path.get(), nullptr, 0, &image);
    if (Succeeded(again)) return image;
    needs_.BootFailureBox(again);
  }
  return LoadRemovableFile(path);
}

Result<Handle> BootLauncher::LoadRemovableFile(const OwnedDevicePath& path) {
  // The device's own removable-media file: on the USB device that the path names by its class or identity, or on
  // the file system that the whole path leads to.
  Handle device = nullptr;
  if (UsbShortFormPath(path)) {
    device = UsbBootFileSystemFind(path, engine_.image(), kRemovableMediaFile);
  } else {
    const DevicePath* remaining = path.get();
    Handle located = nullptr;
    if (Succeeded(gBoot->LocateDevicePath(&SimpleFileSystemProtocol::kGuid, &remaining, &located)) &&
        remaining->kind == path_node::kEnd) {
      device = located;
    }
  }
  if (!device) return EFI_NOT_FOUND;
  const OwnedDevicePath file = FileDevicePath(device, kRemovableMediaFile);
  // Reading the first block wakes a medium that was changed since the device was last read.
  if (auto* blocks = ProtocolOn<BlockIoProtocol>(device); blocks && blocks->media->blockSize) {
    if (auto scratch = PoolBuffer::Allocate(blocks->media->blockSize)) {
      blocks->ReadBlocks(blocks, blocks->media->mediaId, 0, scratch->size(), scratch->data());
    }
  }
  Handle image = nullptr;
  const Status loaded = gBoot->LoadImage(true, engine_.image(), file.get(), nullptr, 0, &image);
  if (Failed(loaded)) {
    needs_.BootFailureBox(loaded);
    return loaded;
  }
  return image;
}

Status BootLauncher::EfiLaunch(const OwnedDevicePath& path, Bytes optionalData, bool reportStatus) {
  std::optional<OwnedDevicePath> expanded = HardDrivePathExpand(path);
  const Result<Handle> image = LoadWithFallbacks(expanded ? *expanded : path);
  if (!image) {
    if (reportStatus) needs_.ReportStatusCode(boot_status_code::kError, boot_status_code::kLoadFailed);
    return image.status();
  }

  SimpleTextOutputProtocol* out = gSystem->conOut;
  if (out) out->EnableCursor(out, false);
  // The image reads its load options from our copy for as long as it runs.
  lastImage_ = *image;
  lastLoadOptions_.assign(optionalData.begin(), optionalData.end());
  if (auto* loaded = ProtocolOn<LoadedImageProtocol>(*image)) {
    loaded->loadOptions = lastLoadOptions_.empty() ? nullptr : lastLoadOptions_.data();
    loaded->loadOptionsSize = static_cast<uint32_t>(lastLoadOptions_.size());
  }
  FireVoid(engine_, engine_.hooks().beforeEfiBoot);
  needs_.GopRestorePostResolution();
  ProtocolSignal(kBeforeImageStartSignal);
  ShellNotificationsRegister();
  const Status started = gBoot->StartImage(*image, nullptr, nullptr);

  ShellNotificationsClose();
  FireVoid(engine_, engine_.hooks().afterEfiBoot);
  ProtocolSignal(kLaunchReturnedSignal);
  needs_.GopClearScreen();
  if (Failed(started)) {
    if (reportStatus) needs_.ReportStatusCode(boot_status_code::kError, boot_status_code::kStartFailed);
    needs_.TextScreenAfterFailedStart();
  } else {
    needs_.BootLogoMarkNotShown();
  }
  return started;
}

void BootLauncher::ShellNotificationsRegister() {
  if (auto event = Event::OnProtocol(kShellInterfaceGuid, Tpl::Callback, [this] { ShellArrived(); })) {
    shellInterface_ = *std::move(event);
  }
  if (auto event = Event::OnProtocol(kShellProtocolGuid, Tpl::Callback, [this] { ShellArrived(); })) {
    shellProtocol_ = *std::move(event);
  }
}

void BootLauncher::ShellNotificationsClose() {
  shellInterface_.Close();
  shellProtocol_.Close();
}

void BootLauncher::ShellArrived() {
  // A shell draws its own text console: the logo goes and the console is left clean for it.
  needs_.BootLogoMarkNotShown();
  needs_.GopClearScreen();
  SimpleTextOutputProtocol* out = gSystem->conOut;
  if (out) out->ClearScreen(out);
  ShellNotificationsClose();
  if (out) {
    out->EnableCursor(out, true);
    // A console with fewer modes refuses this, which is fine.
    out->SetMode(out, kShellTextMode);
  }
}

void BootLauncher::RestorePostState(PostState state) const { engine_.post().session().postState = state; }

Status BootLauncher::BootOptionLaunchByNumber(uint16_t number, std::span<const uint16_t> run) {
  BootOption* option = options_.BootOptionFind(number);
  if (!option) return EFI_NOT_FOUND;
  kBootCurrentVariable.WriteAs(kVariableBootRuntime, number);
  const auto flow = kBootFlowVariable.ReadAs<uint32_t>();
  if (!(flow && *flow == kBootFlowFastBoot)) needs_.BbsPrioritiesForOrder(*option, run);
  const Status status = BootOptionLaunch(option->devicePath, option->optionalData, true);
  kBootCurrentVariable.Delete();
  return status;
}

Status BootLauncher::BootLaunchEntry(size_t n) {
  FireVoid(engine_, engine_.hooks().beforeOptionLaunch);
  if (options_.bootOptions().empty()) return EFI_NOT_FOUND;
  BootOption* chosen = nullptr;
  size_t device = 0;
  size_t entry = 0;
  for (BootOption& option : options_.bootOptions()) {
    const size_t entries = option.legacy() ? option.deviceCount : 1;
    if (n < entry + entries) {
      chosen = &option;
      device = n - entry;
      break;
    }
    entry += entries;
  }
  if (!chosen) return EFI_OUT_OF_RESOURCES;
  if (chosen->legacy() && Failed(needs_.BbsPrioritiesForDevice(*chosen, device))) return EFI_UNSUPPORTED;
  kBootCurrentVariable.WriteAs(kVariableBootRuntime, chosen->number);
  Status status;
  {
    auto marker = InstalledProtocol::Install(kBootMenuLaunchMarker, nullptr);
    status = BootOptionLaunch(chosen->devicePath, chosen->optionalData, true);
  }
  kBootCurrentVariable.Delete();
  return status;
}

Status BootLauncher::KeyOptionLaunch(std::optional<uint16_t>& recorded) {
  const std::optional<uint16_t> number = std::exchange(recorded, std::nullopt);
  if (!number) return EFI_NOT_FOUND;
  const Status status = BootOptionLaunchByNumber(*number);
  return status == EFI_UNSUPPORTED || status == EFI_NOT_STARTED ? EFI_LOAD_ERROR : status;
}

Status BootLauncher::BootFromFilePath(const Guid& fileName) {
  Status status = EFI_UNSUPPORTED;
  for (Handle volume : HandlesWith(FirmwareVolume2Protocol::kGuid)) {
    OwnedDevicePath path = OwnedDevicePath::Of(volume);
    path.Append(path_node::kFirmwareFile, BytesOf(fileName));
    status = BootOptionLaunch(path.bytes(), {}, false);
    if (Succeeded(status)) break;
  }
  return status;
}

Status BootLauncher::BootFromRemovable(StringView file) {
  Status status = EFI_UNSUPPORTED;
  for (Handle device : HandlesWith(SimpleFileSystemProtocol::kGuid)) {
    status = BootOptionLaunch(FileDevicePath(device, file).bytes(), {}, false);
    if (Succeeded(status)) break;
  }
  return status;
}

std::optional<uint16_t> BootLauncher::BootNextTake() {
  const auto next = kBootNextVariable.Read();
  if (!next || next->size() != sizeof(uint16_t)) return std::nullopt;
  const uint16_t number = *ReadAt<uint16_t>(*next, 0);
  kBootNextVariable.Delete();
  return number;
}

std::vector<uint16_t> BootLauncher::BootOrderLeadingRun() {
  std::vector<uint16_t> run;
  const auto order = kBootOrderVariable.Read();
  if (!order) return run;
  for (uint16_t number : OrderEntries(*order)) {
    const BootOption* option = options_.BootOptionFind(number);
    if (!option || !option->active()) break;
    run.push_back(number);
  }
  return run;
}

bool BootLauncher::LegacyOptionSkipped(uint16_t number) {
  const BootOption* option = options_.BootOptionFind(number);
  return option && option->legacy() && !needs_.LegacyGroupBootable(*option);
}

Status BootLauncher::BootNextLaunch() {
  const std::optional<uint16_t> next = BootNextTake();
  if (!next) return EFI_NOT_FOUND;
  return BootOptionLaunchByNumber(*next);
}

Status BootLauncher::LaunchAll(const std::function<bool()>& afterFirstLaunch) {
  const std::vector<uint16_t> run = BootOrderLeadingRun();
  Status status = EFI_NOT_FOUND;
  bool launched = false;
  for (size_t j = 0; j < run.size(); ++j) {
    if (LegacyOptionSkipped(run[j])) continue;
    status = BootOptionLaunchByNumber(run[j], std::span(run).subspan(j));
    if (!launched) {
      launched = true;
      if (afterFirstLaunch && !afterFirstLaunch()) break;
    }
  }
  return status;
}
