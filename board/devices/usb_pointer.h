// The platform pointer protocol over the USB tablets that the firmware leaves without a driver: each HID interface
// that reports absolute positions is read with an interrupt transfer, and its reports feed one `PointerState`.
#pragma once

#include <memory>
#include <vector>

#include "board/devices/pointer_state.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/usb_io.h"

class UsbPointer {
 public:
  // Installs the protocol at once; tablets are taken as their USB interfaces appear.
  static Result<std::unique_ptr<UsbPointer>> Start();
  UsbPointer() = default;
  UsbPointer(const UsbPointer&) = delete;

 private:
  struct Tablet {
    UsbPointer* owner;
    UsbIoProtocol* io;
    uint8_t endpoint;
    uint16_t reportSize;
    uint8_t intervalMs;
    bool running = false;
    bool failed = false;
  };

  struct Instance {
    OwnPointerProtocol protocol;
    UsbPointer* owner;
  };

  static UsbPointer& Of(OwnPointerProtocol* self) { return *reinterpret_cast<Instance*>(self)->owner; }

  static Status EFIAPI Sync(OwnPointerProtocol* self);
  static Status EFIAPI SetScreenArea(OwnPointerProtocol* self, int32_t left, int32_t top, uint32_t width,
                                     uint32_t height);
  static Status EFIAPI Resume(OwnPointerProtocol* self);
  static Status EFIAPI Suspend(OwnPointerProtocol* self);
  static Status EFIAPI GetPosition(OwnPointerProtocol* self, int32_t* x, int32_t* y, int32_t* wheel);
  static Status EFIAPI SetReportMask(OwnPointerProtocol* self, uint32_t mask);
  static Status EFIAPI GetState(OwnPointerProtocol* self, PointerButtonCode* code);
  static Status EFIAPI Release(OwnPointerProtocol* self);
  static Status EFIAPI SetCursorMode(OwnPointerProtocol* self, PointerCursorMode mode);
  static Boolean EFIAPI InUse(OwnPointerProtocol* self);
  static Status EFIAPI Service(OwnPointerProtocol* self);

  static Status EFIAPI OnReport(void* data, size_t length, void* context, uint32_t usbStatus);

  void Probe(Handle handle);
  // Starts the transfers that are not running, restarting those that stopped on an error.
  void StartTransfers();
  void StopTransfers();

  Instance instance_{};
  PointerState state_;
  // Each tablet stays where it is: its transfer's callback holds a pointer to it.
  std::vector<std::unique_ptr<Tablet>> tablets_;
  Event arrival_;
  InstalledProtocol installed_;
};
