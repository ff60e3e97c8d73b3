#include "board/loader/loader.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "board/boot/boot_policy.h"
#include "board/loader/board_volume.h"
#include "board/loader/boot_mode.h"
#include "board/probe/probe_protocol.h"
#include "protocols/post_manager.h"
#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/event.h"
#include "uefi/file_system.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/pci_io.h"
#include "uefi/simple_text_input.h"
#include "uefi/simple_text_output.h"
#include "uefi/variable.h"

namespace loader {

namespace {

constexpr Variable kConsoleVariables[] = {
    {u"ConIn", kGlobalVariableGuid}, {u"ConOut", kGlobalVariableGuid}, {u"ErrOut", kGlobalVariableGuid}};
constexpr Variable kBootNext{u"BootNext", kGlobalVariableGuid};
constexpr Variable kBootOrder{u"BootOrder", kGlobalVariableGuid};
// Set by the setup engine as setup opens: from then on any device may be asked for.
constexpr Guid kSetupEnterSignal = "71202EEE-5F53-40D9-AB3D-9E0C26D96657"_guid;
// A path that names a USB device by class or serial number matches whichever port it sits on.
constexpr DevicePathKind kUsbWwidNode{DevicePathType::Messaging, 16};
// PCI configuration space: the programming interface, subclass and base class, from this offset.
constexpr uint32_t kPciClassCodeOffset = 0x09;
struct PciClassCode {
  uint8_t interface;
  uint8_t sub;
  uint8_t base;
};
static_assert(sizeof(PciClassCode) == 3);
constexpr uint8_t kPciClassSerialBus = 0x0C, kPciSubclassUsb = 0x03;
// A node never leads into a deeper driver stack than this; a firmware that goes on regardless is stopped here.
constexpr size_t kMaxPathConnectSteps = 32;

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
    EveryHandleConnect();
  } while (++passes < kMaxDispatchRounds && DispatchAll(dxe) > 0);
}

void EveryHandleConnect() {
  const std::vector<Handle> handles = AllHandles();
  for (Handle handle : handles) gBoot->ConnectController(handle, nullptr, nullptr, true);
  DebugPrint("loader: connected %u handles", handles.size());
}

std::vector<OwnedDevicePath> PathInstances(Bytes bytes) {
  std::vector<OwnedDevicePath> instances;
  OwnedDevicePath instance;
  ByteReader in(bytes);
  while (!in.AtEnd()) {
    const auto type = in.U8();
    const auto subtype = in.U8();
    const auto length = in.U16();
    if (!type || !subtype || !length || *length < sizeof(DevicePath)) break;
    const auto payload = in.Bytes(*length - sizeof(DevicePath));
    if (!payload) break;
    const DevicePathKind kind{DevicePathType{*type}, *subtype};
    if (kind.type != DevicePathType::End) {
      instance.Append(kind, *payload);
      continue;
    }
    if (!instance.empty()) instances.push_back(std::move(instance));
    instance = OwnedDevicePath();
    if (kind == path_node::kEnd) break;
  }
  return instances;
}

bool PathConnect(const OwnedDevicePath& path) {
  Handle previous = nullptr;
  const DevicePath* previousRest = nullptr;
  for (size_t step = 0; step < kMaxPathConnectSteps; ++step) {
    const DevicePath* rest = path.get();
    Handle handle = nullptr;
    if (Failed(gBoot->LocateDevicePath(&DevicePath::kGuid, &rest, &handle))) {
      DebugPrint("loader: no device on the way of a path");
      return false;
    }
    // The whole path is there, or all of it but the file: the drivers above the last device come along.
    if (rest->kind.type == DevicePathType::End || rest->kind == path_node::kFilePath) {
      gBoot->ConnectController(handle, nullptr, nullptr, true);
      return true;
    }
    // No driver took the next node last time.
    if (handle == previous && rest == previousRest) {
      DebugPrint("loader: no driver for node %u.%u of a path", static_cast<unsigned>(rest->kind.type),
                 rest->kind.subtype);
      return false;
    }
    previous = handle;
    previousRest = rest;
    gBoot->ConnectController(handle, nullptr, rest, false);
  }
  return false;
}

namespace {

bool HasNodeOf(const OwnedDevicePath& path, std::initializer_list<DevicePathKind> kinds) {
  const std::vector<DevicePathNode> nodes = path.Nodes();
  return std::any_of(nodes.begin(), nodes.end(), [&](const DevicePathNode& node) {
    return std::find(kinds.begin(), kinds.end(), node.kind) != kinds.end();
  });
}

// Every USB host controller, with whatever hangs off it, for a console that can be on any port.
void UsbHostsConnect() {
  for (Handle handle : HandlesWith(PciIoProtocol::kGuid)) {
    auto* pci = ProtocolOn<PciIoProtocol>(handle);
    PciClassCode code{};
    if (!pci || Failed(pci->pci.Read(pci, PciIoWidth::Uint8, kPciClassCodeOffset, sizeof(code), &code))) continue;
    if (code.base == kPciClassSerialBus && code.sub == kPciSubclassUsb)
      gBoot->ConnectController(handle, nullptr, nullptr, true);
  }
}

std::vector<uint16_t> BootCandidates() {
  std::vector<uint16_t> numbers;
  if (const auto next = kBootNext.ReadAs<uint16_t>()) numbers.push_back(*next);
  if (const auto order = kBootOrder.Read()) {
    for (uint16_t number : ElementsOf<uint16_t>(*order)) numbers.push_back(number);
  }
  return numbers;
}

}  // namespace

void ConsolesConnect() {
  bool usbHostsDone = false;
  for (const Variable& console : kConsoleVariables) {
    const auto stored = console.Read();
    if (!stored) continue;
    for (const OwnedDevicePath& instance : PathInstances(*stored)) {
      if (!HasNodeOf(instance, {path_node::kUsbClass, kUsbWwidNode})) {
        PathConnect(instance);
      } else if (!usbHostsDone) {
        UsbHostsConnect();
        usbHostsDone = true;
      }
    }
  }
}

bool BootPathsConnect() {
  size_t connected = 0;
  for (uint16_t number : BootCandidates()) {
    const String name = StrFormat(StringView(u"Boot%04X"), number);
    const auto option = Variable{name.c_str(), kGlobalVariableGuid}.Read();
    const std::optional<OwnedDevicePath> path = option ? board::OptionPath(*option) : std::nullopt;
    // The firmware's own applications lie in its volumes, which need no driver; the board drops their options.
    if (path && !HasNodeOf(*path, {path_node::kFirmwareFile}) && PathConnect(*path)) ++connected;
  }
  DebugPrint("loader: connected the devices of %u boot options", connected);
  return connected > 0;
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
  // Before any of the board's drivers runs: they read the boot mode as they start.
  BootModeApply(MachineFirmwareConfig());
  CapsuleHobApply(MachineFirmwareConfig());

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
  ConsolesConnect();
  // A machine whose options lead nowhere (its first start, a disk that went) looks at every device for one.
  if (!BootPathsConnect()) ConnectAll(*dxe);
  // Setup and its boot menu offer every device, the network and the files on any volume among them. The notify
  // runs at TPL_CALLBACK, where connecting is allowed and dispatching is not.
  bool everythingConnected = false;
  const Result<Event> setupEnter = Event::OnProtocol(kSetupEnterSignal, Tpl::Callback, [&everythingConnected] {
    if (std::exchange(everythingConnected, true)) return;
    DebugPrint("loader: setup opens; connecting every device");
    EveryHandleConnect();
  });
  if (!setupEnter) DebugPrint("loader: cannot watch for setup: %r", setupEnter.status());
  const board::BootPolicyResult boot = board::BootOptionsPrepare();
  DebugPrint("loader: boot options ready (%u of the firmware's dropped, %u added)", boot.dropped, boot.added);
  BootManager(image);
}

}  // namespace loader
