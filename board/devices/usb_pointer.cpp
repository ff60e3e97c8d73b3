#include "board/devices/usb_pointer.h"

#include "board/devices/settings.h"
#include "uefi/debug.h"

namespace {

constexpr uint32_t kControlTimeoutMs = 100;
constexpr uint8_t kFallbackIntervalMs = 8;

// A HID interface that speaks its own report protocol, as a tablet does; boot keyboards and boot mice send reports
// of another shape.
bool IsTablet(const UsbInterfaceDescriptor& interface) {
  return interface.interfaceClass == kUsbClassHid && interface.interfaceProtocol != kHidProtocolKeyboard &&
         interface.interfaceProtocol != kHidProtocolMouse;
}

}  // namespace

Result<std::unique_ptr<UsbPointer>> UsbPointer::Start() {
  auto pointer = std::make_unique<UsbPointer>();
  pointer->instance_ = {
      .protocol = {.Sync = Sync,
                   .SetScreenArea = SetScreenArea,
                   .Resume = Resume,
                   .Suspend = Suspend,
                   .GetPosition = GetPosition,
                   .SetReportMask = SetReportMask,
                   .GetState = GetState,
                   .Release = Release,
                   .SetCursorMode = SetCursorMode,
                   .InUse = InUse,
                   .Service = Service},
      .owner = pointer.get(),
  };
  UsbPointer* self = pointer.get();
  pointer->arrival_ = TRY(Event::OnProtocol(UsbIoProtocol::kGuid, Tpl::Callback, [self] {
    while (Handle handle = self->arrival_.NextNewHandle()) self->Probe(handle);
  }));
  for (Handle handle : HandlesWith(UsbIoProtocol::kGuid)) pointer->Probe(handle);
  pointer->installed_ = TRY(InstalledProtocol::Install(pointer->instance_.protocol));
  return pointer;
}

void UsbPointer::Probe(Handle handle) {
  auto* io = ProtocolOn<UsbIoProtocol>(handle);
  UsbInterfaceDescriptor interface{};
  if (!io || Failed(io->GetInterfaceDescriptor(io, &interface)) || !IsTablet(interface)) return;
  for (const auto& tablet : tablets_) {
    if (tablet->io == io) return;
  }
  for (uint8_t index = 0; index < interface.numEndpoints; ++index) {
    UsbEndpointDescriptor endpoint{};
    if (Failed(io->GetEndpointDescriptor(io, index, &endpoint))) continue;
    const bool in = (endpoint.endpointAddress & kUsbEndpointDirectionIn) != 0;
    if (!in || (endpoint.attributes & kUsbEndpointTypeMask) != kUsbEndpointInterrupt) continue;

    // Reports only when something changed; without it some devices repeat the last report for ever.
    UsbDeviceRequest idle{.requestType = kHidRequestTypeClassInterfaceOut,
                          .request = kHidRequestSetIdle,
                          .index = interface.interfaceNumber};
    uint32_t usbStatus = 0;
    io->ControlTransfer(io, &idle, UsbDataDirection::None, kControlTimeoutMs, nullptr, 0, &usbStatus);

    tablets_.push_back(std::make_unique<Tablet>(Tablet{
        .owner = this,
        .io = io,
        .endpoint = endpoint.endpointAddress,
        .reportSize = endpoint.maxPacketSize,
        .intervalMs = endpoint.interval ? endpoint.interval : kFallbackIntervalMs,
    }));
    if constexpr (kBoardLogInput) {
      DebugPrint("board: tablet on endpoint %x, reports of %u bytes", endpoint.endpointAddress, endpoint.maxPacketSize);
    }
    StartTransfers();
    return;
  }
}

void UsbPointer::StartTransfers() {
  for (const auto& tablet : tablets_) {
    if (tablet->running && !tablet->failed) continue;
    if (tablet->running) {
      tablet->io->AsyncInterruptTransfer(tablet->io, tablet->endpoint, false, 0, 0, nullptr, nullptr);
    }
    tablet->failed = false;
    tablet->running = Succeeded(tablet->io->AsyncInterruptTransfer(
        tablet->io, tablet->endpoint, true, tablet->intervalMs, tablet->reportSize, OnReport, tablet.get()));
  }
}

void UsbPointer::StopTransfers() {
  for (const auto& tablet : tablets_) {
    if (!tablet->running) continue;
    tablet->io->AsyncInterruptTransfer(tablet->io, tablet->endpoint, false, 0, 0, nullptr, nullptr);
    tablet->running = false;
  }
  state_.ReleaseButtons();
}

Status EFIAPI UsbPointer::OnReport(void* data, size_t length, void* context, uint32_t usbStatus) {
  auto& tablet = *static_cast<Tablet*>(context);
  UsbPointer& pointer = *tablet.owner;
  if (usbStatus != 0) {
    // Restarted from the caller's next turn: the bus driver must not be re-entered from its own callback.
    tablet.failed = true;
    return EFI_DEVICE_ERROR;
  }
  if (!data) return EFI_SUCCESS;
  const auto report = TabletReportParse({static_cast<const uint8_t*>(data), length});
  if (!report) return EFI_SUCCESS;
  pointer.state_.OnReport(*report);
  if constexpr (kBoardLogInput) {
    DebugPrint("board: pointer x %u y %u buttons %u%u%u wheel %d", report->x, report->y, report->left, report->right,
               report->middle, report->wheel);
  }
  return EFI_SUCCESS;
}

Status EFIAPI UsbPointer::Sync(OwnPointerProtocol* self) {
  UsbPointer& pointer = Of(self);
  pointer.StartTransfers();
  TplGuard guard(Tpl::Notify);
  pointer.state_.Sync();
  return EFI_SUCCESS;
}

Status EFIAPI UsbPointer::SetScreenArea(OwnPointerProtocol* self, int32_t left, int32_t top, uint32_t width,
                                        uint32_t height) {
  if (width == 0 || height == 0) return EFI_INVALID_PARAMETER;
  Of(self).state_.SetArea({left, top, width, height});
  return EFI_SUCCESS;
}

Status EFIAPI UsbPointer::Resume(OwnPointerProtocol* self) {
  UsbPointer& pointer = Of(self);
  pointer.state_.SetSuspended(false);
  pointer.StartTransfers();
  return EFI_SUCCESS;
}

Status EFIAPI UsbPointer::Suspend(OwnPointerProtocol* self) {
  TplGuard guard(Tpl::Notify);
  Of(self).state_.SetSuspended(true);
  return EFI_SUCCESS;
}

Status EFIAPI UsbPointer::GetPosition(OwnPointerProtocol* self, int32_t* x, int32_t* y, int32_t* wheel) {
  if (!x || !y) return EFI_INVALID_PARAMETER;
  const auto position = Of(self).state_.position();
  *x = position.x;
  *y = position.y;
  if (wheel) *wheel = position.wheel;
  return EFI_SUCCESS;
}

Status EFIAPI UsbPointer::SetReportMask(OwnPointerProtocol* self, uint32_t mask) {
  TplGuard guard(Tpl::Notify);
  Of(self).state_.SetReportMask(mask);
  return EFI_SUCCESS;
}

Status EFIAPI UsbPointer::GetState(OwnPointerProtocol* self, PointerButtonCode* code) {
  if (!code) return EFI_INVALID_PARAMETER;
  TplGuard guard(Tpl::Notify);
  *code = Of(self).state_.NextCode();
  return EFI_SUCCESS;
}

Status EFIAPI UsbPointer::Release(OwnPointerProtocol* self) {
  TplGuard guard(Tpl::Notify);
  Of(self).StopTransfers();
  return EFI_SUCCESS;
}

Status EFIAPI UsbPointer::SetCursorMode(OwnPointerProtocol* self, PointerCursorMode mode) {
  if (mode != PointerCursorMode::Hidden && mode != PointerCursorMode::Visible) return EFI_UNSUPPORTED;
  TplGuard guard(Tpl::Notify);
  Of(self).state_.SetHidden(mode == PointerCursorMode::Hidden);
  return EFI_SUCCESS;
}

Boolean EFIAPI UsbPointer::InUse(OwnPointerProtocol* self) {
  TplGuard guard(Tpl::Notify);
  return Of(self).state_.ButtonHeld();
}

Status EFIAPI UsbPointer::Service(OwnPointerProtocol* self) {
  Of(self).StartTransfers();
  return EFI_SUCCESS;
}
