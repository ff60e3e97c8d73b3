/*
 * Builds device paths node by node, or as raw bytes, and compares the text that DevicePathToText
 * makes of them. A table covers single nodes, including the fallback that names type and subtype
 * for nodes that are unknown or too short. The later tests cover how nodes join into one text and
 * where reading stops, since malformed input must keep the text gathered so far.
 */
#include "forms/health/device_path_text.h"

#include <gtest/gtest.h>

#include "uefi/device_path.h"

namespace {

constexpr Guid kVendor = "01234567-89AB-CDEF-0123-456789ABCDEF"_guid;

std::vector<uint8_t> Payload(std::initializer_list<uint8_t> bytes) { return bytes; }

// Lays out a partition node's payload: the number at 0, the signature at 20, then the partition
// format and the signature type as the last two bytes. The start and size between them stay zero,
// as the expected texts don't show them.
std::vector<uint8_t> HardDrive(uint32_t partition, uint8_t mbrType, uint8_t signatureType) {
  std::vector<uint8_t> payload(38, 0);
  std::memcpy(payload.data(), &partition, sizeof(partition));
  // One signature serves both kinds of row: with signature type 1 only its first four bytes are
  // shown, as a little-endian number, and with type 2 all sixteen as a GUID.
  const uint8_t signature[16] = {0x78, 0x56, 0x34, 0x12, 0x67, 0x45, 0x23, 0x01,
                                 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67};
  std::memcpy(payload.data() + 20, signature, sizeof(signature));
  payload[36] = mbrType;
  payload[37] = signatureType;
  return payload;
}

// A file node's name with its terminator.
std::vector<uint8_t> FileName(StringView name) {
  // The extra character is the terminator. It comes from the zero fill, as the copy below covers
  // only the name.
  std::vector<uint8_t> bytes((name.size() + 1) * sizeof(char16_t), 0);
  std::memcpy(bytes.data(), name.data(), name.size() * sizeof(char16_t));
  return bytes;
}

String Text(DevicePathKind kind, Bytes payload) {
  OwnedDevicePath path;
  path.Append(kind, payload);
  return DevicePathToText(path.bytes());
}

TEST(DevicePathToText, EachNodeKind) {
  const String file = u"\\EFI\\BOOT\\BOOTX64.EFI";
  const struct {
    const char* what;
    DevicePathKind kind;
    std::vector<uint8_t> payload;
    StringView text;
  } cases[] = {
      {"PCI", path_node::kPci, Payload({2, 0x1F}), u"PCI(1F|2)\\"},
      {"PC card", {DevicePathType::Hardware, 2}, Payload({3}), u"Pccard(Socket 3)\\"},
      {"hardware vendor",
       path_node::kHardwareVendor,
       {BytesOf(kVendor).begin(), BytesOf(kVendor).end()},
       u"VenHw(01234567-89AB-CDEF-0123-456789ABCDEF)\\"},
      {"ACPI adds nothing", path_node::kAcpi, Payload({0xD0, 0x41, 3, 0x0A, 0, 0, 0, 0}), u""},
      {"ATAPI primary master", path_node::kAtapi, Payload({0, 0, 0, 0}), u"ATA(Pri,Ma)\\"},
      {"ATAPI secondary slave", path_node::kAtapi, Payload({1, 1, 0, 0}), u"ATA(Sec,Sl)\\"},
      {"SCSI", path_node::kScsi, Payload({0x12, 0, 0x0A, 0}), u"SCSI(12,a)\\"},
      {"USB", path_node::kUsb, Payload({4, 1}), u"USB(4,1)\\"},
      {"messaging vendor",
       path_node::kMessagingVendor,
       {BytesOf(kVendor).begin(), BytesOf(kVendor).end()},
       u"VenMsg(01234567-89AB-CDEF-0123-456789ABCDEF)\\"},
      {"MBR partition", path_node::kHardDrive, HardDrive(2, 1, 1), u"HD(Part2,Sig12345678)"},
      {"GPT partition", path_node::kHardDrive, HardDrive(1, 2, 2),
       u"HD(Part1,Sig12345678-4567-0123-89AB-CDEF01234567)"},
      {"no signature", path_node::kHardDrive, HardDrive(3, 1, 0), u"HD(Part3,MBRType=01,SigType=00)"},
      {"CD-ROM", path_node::kCdRom, Payload({0x0B, 0, 0, 0}), u"CDROM(Entryb)\\"},
      {"media vendor",
       path_node::kMediaVendor,
       {BytesOf(kVendor).begin(), BytesOf(kVendor).end()},
       u"VenMedia(01234567-89AB-CDEF-0123-456789ABCDEF)\\"},
      {"a file is named, not read as a GUID", path_node::kFilePath, FileName(file), file},
      {"an instance separator", {DevicePathType{0xFF}, 3}, {}, u"|"},
      {"memory-mapped hardware is not known", path_node::kMemoryMapped, Payload({1, 2, 3}),
       u"DevicePath(Type 1, SubType 3)"},
      {"a node too short for its fields", path_node::kPci, Payload({2}), u"DevicePath(Type 1, SubType 1)"},
      {"a partition node without its signature", path_node::kHardDrive, Payload({1, 0, 0, 0}),
       u"DevicePath(Type 4, SubType 1)"},
  };
  // The row's label goes into the failure message, because all rows share this one check.
  for (const auto& c : cases) EXPECT_EQ(Text(c.kind, c.payload), c.text) << c.what;
}

TEST(DevicePathToText, NodesFollowEachOtherUntilTheEnd) {
  OwnedDevicePath path;
  path.Append(path_node::kAcpi, std::vector<uint8_t>(8, 0))
      .Append(path_node::kPci, Payload({2, 0x1F}))
      .Append(path_node::kSata, Payload({0, 0, 0xFF, 0xFF, 0, 0}))
      .Append(path_node::kUsb, Payload({1, 0}));
  // The ACPI node leaves no trace. The SATA node falls back to its numbers, printed in
  // hexadecimal, so its subtype 18 appears as 12. The fallback adds no backslash, so the USB text
  // follows at once.
  EXPECT_EQ(DevicePathToText(path.bytes()), u"PCI(1F|2)\\DevicePath(Type 3, SubType 12)USB(1,0)\\");
}

TEST(DevicePathToText, AMalformedNodeEndsTheText) {
  // Each node is a type, a subtype and a little-endian length that includes these four bytes. So
  // 1, 1, 6, 0 opens a six-byte PCI node whose payload is function 2 and device 0x1F.
  const std::vector<uint8_t> cases[] = {
      // PCI, then a node whose length runs past the bytes.
      {1, 1, 6, 0, 2, 0x1F, 3, 5, 60, 0, 1, 0},
      // PCI, then a node shorter than its own header.
      {1, 1, 6, 0, 2, 0x1F, 3, 5, 2, 0},
      // PCI, then half a header.
      {1, 1, 6, 0, 2, 0x1F, 3, 5},
      // PCI, the end, then more that is not read.
      {1, 1, 6, 0, 2, 0x1F, 0x7F, 0xFF, 4, 0, 3, 5, 6, 0, 1, 0},
  };
  for (const auto& bytes : cases) EXPECT_EQ(DevicePathToText(bytes), u"PCI(1F|2)\\");
  // No bytes at all give an empty text and not an error.
  EXPECT_EQ(DevicePathToText({}), u"");
}

}  // namespace
