// The USB I/O protocol of one USB interface: its descriptors, control requests and the interrupt transfers that
// HID devices report through.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

enum class UsbDataDirection : uint32_t { In, Out, None };

#pragma pack(push, 1)
struct UsbDeviceRequest {
  uint8_t requestType;
  uint8_t request;
  uint16_t value;
  uint16_t index;
  uint16_t length;
};
static_assert(sizeof(UsbDeviceRequest) == 8);

struct UsbDeviceDescriptor {
  uint8_t length;
  uint8_t descriptorType;
  uint16_t bcdUsb;
  uint8_t deviceClass;
  uint8_t deviceSubClass;
  uint8_t deviceProtocol;
  uint8_t maxPacketSize0;
  uint16_t idVendor;
  uint16_t idProduct;
  uint16_t bcdDevice;
  uint8_t manufacturerString;
  uint8_t productString;
  uint8_t serialNumberString;
  uint8_t numConfigurations;
};
static_assert(sizeof(UsbDeviceDescriptor) == 18);

struct UsbConfigDescriptor {
  uint8_t length;
  uint8_t descriptorType;
  uint16_t totalLength;
  uint8_t numInterfaces;
  uint8_t configurationValue;
  uint8_t configurationString;
  uint8_t attributes;
  uint8_t maxPower;
};
static_assert(sizeof(UsbConfigDescriptor) == 9);

struct UsbInterfaceDescriptor {
  uint8_t length;
  uint8_t descriptorType;
  uint8_t interfaceNumber;
  uint8_t alternateSetting;
  uint8_t numEndpoints;
  uint8_t interfaceClass;
  uint8_t interfaceSubClass;
  uint8_t interfaceProtocol;
  uint8_t interfaceString;
};
static_assert(sizeof(UsbInterfaceDescriptor) == 9);

struct UsbEndpointDescriptor {
  uint8_t length;
  uint8_t descriptorType;
  uint8_t endpointAddress;
  uint8_t attributes;
  uint16_t maxPacketSize;
  uint8_t interval;
};
static_assert(sizeof(UsbEndpointDescriptor) == 7);
#pragma pack(pop)

inline constexpr uint8_t kUsbEndpointDirectionIn = 0x80;
inline constexpr uint8_t kUsbEndpointTypeMask = 0x03;
inline constexpr uint8_t kUsbEndpointInterrupt = 0x03;

// Called by the bus driver at a raised priority. `usbStatus` is the transfer's USB result bits, 0 when it went well.
using UsbAsyncTransferCallback = Status(EFIAPI*)(void* data, size_t length, void* context, uint32_t usbStatus);

struct UsbIoProtocol {
  static constexpr Guid kGuid = "2B2F68D6-0CD2-44CF-8E8B-BBA20B1B5B75"_guid;

  Status(EFIAPI* ControlTransfer)(UsbIoProtocol* self, UsbDeviceRequest* request, UsbDataDirection direction,
                                  uint32_t timeoutMs, void* data, size_t length, uint32_t* usbStatus);
  Status(EFIAPI* BulkTransfer)(UsbIoProtocol* self, uint8_t endpoint, void* data, size_t* length, size_t timeoutMs,
                               uint32_t* usbStatus);
  // A new transfer polls the endpoint every `intervalMs` and calls back with each report; an old one (`isNew` false)
  // is cancelled.
  Status(EFIAPI* AsyncInterruptTransfer)(UsbIoProtocol* self, uint8_t endpoint, Boolean isNew, size_t intervalMs,
                                         size_t length, UsbAsyncTransferCallback callback, void* context);
  Status(EFIAPI* SyncInterruptTransfer)(UsbIoProtocol* self, uint8_t endpoint, void* data, size_t* length,
                                        size_t timeoutMs, uint32_t* usbStatus);
  Status(EFIAPI* IsochronousTransfer)(UsbIoProtocol* self, uint8_t endpoint, void* data, size_t length,
                                      uint32_t* usbStatus);
  Status(EFIAPI* AsyncIsochronousTransfer)(UsbIoProtocol* self, uint8_t endpoint, void* data, size_t length,
                                           UsbAsyncTransferCallback callback, void* context);
  Status(EFIAPI* GetDeviceDescriptor)(UsbIoProtocol* self, UsbDeviceDescriptor* descriptor);
  Status(EFIAPI* GetConfigDescriptor)(UsbIoProtocol* self, UsbConfigDescriptor* descriptor);
  Status(EFIAPI* GetInterfaceDescriptor)(UsbIoProtocol* self, UsbInterfaceDescriptor* descriptor);
  Status(EFIAPI* GetEndpointDescriptor)(UsbIoProtocol* self, uint8_t index, UsbEndpointDescriptor* descriptor);
  Status(EFIAPI* GetStringDescriptor)(UsbIoProtocol* self, uint16_t language, uint8_t index, char16_t** text);
  Status(EFIAPI* GetSupportedLanguages)(UsbIoProtocol* self, uint16_t** languages, uint16_t* size);
  Status(EFIAPI* PortReset)(UsbIoProtocol* self);
};
static_assert(offsetof(UsbIoProtocol, AsyncInterruptTransfer) == 0x10 && sizeof(UsbIoProtocol) == 13 * 8);

// Requests of the HID class.
inline constexpr uint8_t kUsbClassHid = 0x03;
inline constexpr uint8_t kHidSubClassBoot = 0x01;
inline constexpr uint8_t kHidProtocolKeyboard = 0x01;
inline constexpr uint8_t kHidProtocolMouse = 0x02;
inline constexpr uint8_t kHidRequestTypeClassInterfaceOut = 0x21;
inline constexpr uint8_t kHidRequestSetIdle = 0x0A;
inline constexpr uint8_t kHidRequestSetProtocol = 0x0B;
inline constexpr uint16_t kHidReportProtocol = 1;
