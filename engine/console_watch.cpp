#include "engine/console_watch.h"

#include "protocols/console_control.h"
#include "protocols/own_pointer.h"
#include "uefi/device_path.h"
#include "uefi/graphics_output.h"
#include "uefi/handles.h"
#include "uefi/simple_text_input.h"
#include "uefi/simple_text_output.h"

ConsoleWatch::ConsoleWatch(Callbacks callbacks) : callbacks_(std::move(callbacks)) {
  const auto fill = [&](size_t index, uint32_t bit, const Guid& protocol, bool needsDevicePath) {
    records_[index].bit = bit;
    records_[index].protocol = protocol;
    records_[index].needsDevicePath = needsDevicePath;
  };
  fill(0, console_bit::kGraphicsOutput, GraphicsOutputProtocol::kGuid, true);
  fill(1, console_bit::kConsoleControl, ConsoleControlProtocol::kGuid, false);
  fill(2, console_bit::kTextInput, SimpleTextInputProtocol::kGuid, false);
  fill(3, console_bit::kTextOutput, SimpleTextOutputProtocol::kGuid, false);
  fill(4, console_bit::kPointer, OwnPointerProtocol::kGuid, false);
}

Status ConsoleWatch::ConsoleNotifyRegister() {
  for (ConsoleNotifyRecord& record : records_) {
    Result<Event> event =
        Event::OnProtocol(record.protocol, Tpl::Callback, [this, &record] { ConsoleProtocolNotify(record); });
    if (!event) continue;
    record.event = std::move(*event);
    record.event.Signal();
  }
  graphicsOutputLocator_ = TRY(Event::OnProtocol(GraphicsOutputProtocol::kGuid, Tpl::Callback, [this] {
    if (callbacks_.graphicsOutputArrived) callbacks_.graphicsOutputArrived();
  }));
  graphicsOutputLocator_.Signal();
  return EFI_SUCCESS;
}

void ConsoleWatch::ConsoleProtocolNotify(ConsoleNotifyRecord& record) {
  if (callbacks_.postState && callbacks_.postState() >= kPostStateEnteringSetup) return;
  for (Handle handle = record.event.NextNewHandle(); handle; handle = record.event.NextNewHandle()) {
    if (record.needsDevicePath && !HandleHas(handle, DevicePath::kGuid)) continue;
    // Only the first instance of each protocol counts; a later one changes nothing that was recorded.
    if (arrivalMask_ & record.bit) return;
    record.handle = handle;
    record.interface = ProtocolOn<void>(handle, record.protocol);
    if (record.bit == console_bit::kGraphicsOutput)
      graphicsOutput_ = static_cast<GraphicsOutputProtocol*>(record.interface);

    if (record.bit == console_bit::kTextInput) {
      if (!gSystem->conIn) return;
      // The engine reads its key-code protocol from ConsoleInHandle, which shares the console's handle.
      gSystem->consoleInHandle = gSystem->consoleOutHandle;
    }
    arrivalMask_ |= record.bit;

    if ((arrivalMask_ & console_bit::kConsoles) == console_bit::kConsoles && gSystem->conIn && !started_) {
      started_ = true;
      if (callbacks_.consolesArrived) callbacks_.consolesArrived();
    }
    return;
  }
}
