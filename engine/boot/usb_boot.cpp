#include "engine/boot/usb_boot.h"

#include <optional>

#include "uefi/file_system.h"
#include "uefi/handles.h"
#include "uefi/pool.h"
#include "uefi/text.h"
#include "uefi/usb_io.h"

namespace {

constexpr uint16_t kAnyId = 0xFFFF;
constexpr uint8_t kAnyClass = 0xFF;

// The USB class node's payload: vendor, product, class, subclass and protocol.
struct [[gnu::packed]] UsbClassNode {
  uint16_t vendor;
  uint16_t product;
  uint8_t deviceClass;
  uint8_t subClass;
  uint8_t protocol;
};
static_assert(sizeof(UsbClassNode) == 7);
// The WWID node's payload: interface number, vendor, product, then the serial number to the node's end.
constexpr size_t kWwidVendorOffset = 2;
constexpr size_t kWwidProductOffset = 4;
constexpr size_t kWwidSerialOffset = 6;

String SerialNumberOf(UsbIoProtocol& usb, const UsbDeviceDescriptor& device) {
  // The language table belongs to the bus driver; the string is ours to free.
  uint16_t* languages = nullptr;
  uint16_t size = 0;
  if (!device.serialNumberString || Failed(usb.GetSupportedLanguages(&usb, &languages, &size)) || size == 0 ||
      !languages) {
    return {};
  }
  PoolPtr<char16_t> serial;
  const Status read = usb.GetStringDescriptor(&usb, languages[0], device.serialNumberString, Out(serial));
  if (Failed(read) || !serial) return {};
  return String(serial.get());
}

bool Matches(const DevicePathNode& node, UsbIoProtocol& usb, const UsbDeviceDescriptor& device) {
  if (node.kind == path_node::kUsbClass) {
    const auto wanted = ReadAt<UsbClassNode>(node.payload, 0);
    if (!wanted) return false;
    auto same = [](auto want, auto have, auto any) { return want == any || want == have; };
    return same(wanted->vendor, device.idVendor, kAnyId) && same(wanted->product, device.idProduct, kAnyId) &&
           same(wanted->deviceClass, device.deviceClass, kAnyClass) &&
           same(wanted->subClass, device.deviceSubClass, kAnyClass) &&
           same(wanted->protocol, device.deviceProtocol, kAnyClass);
  }
  const auto vendor = ReadAt<uint16_t>(node.payload, kWwidVendorOffset);
  const auto product = ReadAt<uint16_t>(node.payload, kWwidProductOffset);
  if (!vendor || !product || *vendor != device.idVendor || *product != device.idProduct) return false;
  const String wanted =
      node.payload.size() > kWwidSerialOffset ? Utf16Field(node.payload.subspan(kWwidSerialOffset)) : String();
  return wanted == SerialNumberOf(usb, device);
}

bool LoadsFile(Handle fileSystem, Handle parentImage, StringView file) {
  const OwnedDevicePath path = FileDevicePath(fileSystem, file);
  Handle image = nullptr;
  if (Failed(gBoot->LoadImage(true, parentImage, path.get(), nullptr, 0, &image))) return false;
  // The image was loaded only to see that it can be; it is not started.
  gBoot->UnloadImage(image);
  return true;
}

}  // namespace

bool UsbShortFormPath(const OwnedDevicePath& path) {
  const std::vector<DevicePathNode> nodes = path.Nodes();
  return !nodes.empty() && (nodes.front().kind == path_node::kUsbClass || nodes.front().kind == kUsbWwidNode);
}

Handle UsbBootFileSystemFind(const OwnedDevicePath& path, Handle parentImage, StringView file) {
  if (!UsbShortFormPath(path)) return nullptr;
  const DevicePathNode first = path.Nodes().front();
  for (Handle handle : HandlesWith(UsbIoProtocol::kGuid)) {
    auto* usb = ProtocolOn<UsbIoProtocol>(handle);
    UsbDeviceDescriptor device{};
    if (!usb || Failed(usb->GetDeviceDescriptor(usb, &device)) || !Matches(first, *usb, device)) continue;
    PoolPtr<OpenProtocolInformationEntry> entries;
    size_t count = 0;
    if (Failed(gBoot->OpenProtocolInformation(handle, &kDiskIoProtocolGuid, Out(entries), &count))) continue;
    for (size_t e = 0; e < count; ++e) {
      const Handle controller = entries.get()[e].controllerHandle;
      if (HandleHas(controller, SimpleFileSystemProtocol::kGuid) && LoadsFile(controller, parentImage, file)) {
        return controller;
      }
    }
  }
  return nullptr;
}
