#include "forms/health/device_path_text.h"

#include "uefi/device_path.h"
#include "uefi/format.h"

namespace {

// Hard-drive signature types.
constexpr uint8_t kMbrSignature = 1;
constexpr uint8_t kGuidSignature = 2;
constexpr size_t kHardDriveSignatureOffset = 20;  // after partition number, start and size
constexpr size_t kHardDriveSignatureSize = 16;

constexpr uint8_t kInstanceSeparatorType = 0xFF;

Result<String> PciText(ByteReader& in) {
  const uint8_t function = TRY(in.U8());
  const uint8_t device = TRY(in.U8());
  return StrFormat(u"PCI(%X|%X)\\", device, function);
}

Result<String> VendorText(StringView format, ByteReader& in) { return StrFormat(format, TRY(in.Read<Guid>())); }

Result<String> AtapiText(ByteReader& in) {
  const uint8_t primarySecondary = TRY(in.U8());
  const uint8_t slaveMaster = TRY(in.U8());
  return StrFormat(u"ATA(%s,%s)\\", primarySecondary == 0 ? u"Pri" : u"Sec", slaveMaster == 0 ? u"Ma" : u"Sl");
}

Result<String> ScsiText(ByteReader& in) {
  const uint16_t target = TRY(in.U16());
  const uint16_t lun = TRY(in.U16());
  return StrFormat(u"SCSI(%x,%x)\\", target, lun);
}

Result<String> UsbText(ByteReader& in) {
  const uint8_t port = TRY(in.U8());
  const uint8_t interface = TRY(in.U8());
  return StrFormat(u"USB(%x,%x)\\", port, interface);
}

Result<String> HardDriveText(ByteReader& in) {
  const uint32_t partition = TRY(in.U32());
  TRY(in.Seek(kHardDriveSignatureOffset));
  const Bytes signature = TRY(in.Bytes(kHardDriveSignatureSize));
  const uint8_t mbrType = TRY(in.U8());
  const uint8_t signatureType = TRY(in.U8());
  if (signatureType == kMbrSignature)
    return StrFormat(u"HD(Part%d,Sig%08X)", partition, *ReadAt<uint32_t>(signature, 0));
  if (signatureType == kGuidSignature) return StrFormat(u"HD(Part%d,Sig%g)", partition, *ReadAt<Guid>(signature, 0));
  return StrFormat(u"HD(Part%d,MBRType=%02x,SigType=%02x)", partition, mbrType, signatureType);
}

Result<String> CdRomText(ByteReader& in) { return StrFormat(u"CDROM(Entry%x)\\", TRY(in.U32())); }

// A file path node carries its name; the name brings its own separators.
String FilePathText(Bytes payload) { return Utf16Field(payload); }

// Empty for the nodes that add nothing; an error for a node too short for its fields.
Result<String> NodeText(DevicePathKind kind, Bytes payload) {
  ByteReader in(payload);
  if (kind == path_node::kPci) return PciText(in);
  if (kind == DevicePathKind{DevicePathType::Hardware, 2}) return StrFormat(u"Pccard(Socket %x)\\", TRY(in.U8()));
  if (kind == path_node::kHardwareVendor) return VendorText(u"VenHw(%g)\\", in);
  if (kind.type == DevicePathType::Acpi || kind.type == DevicePathType::End) return String();
  if (kind == path_node::kAtapi) return AtapiText(in);
  if (kind == path_node::kScsi) return ScsiText(in);
  if (kind == path_node::kUsb) return UsbText(in);
  if (kind == path_node::kMessagingVendor) return VendorText(u"VenMsg(%g)\\", in);
  if (kind == path_node::kHardDrive) return HardDriveText(in);
  if (kind == path_node::kCdRom) return CdRomText(in);
  if (kind == path_node::kMediaVendor) return VendorText(u"VenMedia(%g)\\", in);
  if (kind == path_node::kFilePath) return FilePathText(payload);
  if (Raw(kind.type) == kInstanceSeparatorType) return String(u"|");
  return EFI_UNSUPPORTED;
}

String UnknownNodeText(DevicePathKind kind) {
  return StrFormat(u"DevicePath(Type %x, SubType %x)", kind.type, kind.subtype);
}

}  // namespace

String DevicePathToText(Bytes path) {
  String text;
  ByteReader in(path);
  while (in.Remaining() >= sizeof(DevicePath)) {
    const DevicePathKind kind{DevicePathType{*in.U8()}, *in.U8()};
    const uint16_t length = *in.U16();
    if (kind == path_node::kEnd || length < sizeof(DevicePath) || length > in.Remaining() + sizeof(DevicePath)) break;
    const Bytes payload = *in.Bytes(length - sizeof(DevicePath));
    Result<String> node = NodeText(kind, payload);
    text += node ? *node : UnknownNodeText(kind);
  }
  return text;
}
