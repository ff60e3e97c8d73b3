#include "board/loader/firmware_config.h"

#include <array>

#include "uefi/bytes.h"
#include "uefi/hardware.h"
#include "uefi/text.h"

namespace {

constexpr uint16_t kSelectorPort = 0x510;
constexpr uint16_t kDataPort = 0x511;
// The first item holds the device's signature; the file directory is its own item.
constexpr uint16_t kSignatureItem = 0x0000;
constexpr uint16_t kFileDirectoryItem = 0x0019;
constexpr std::array<uint8_t, 4> kSignature = {'Q', 'E', 'M', 'U'};

// A directory entry, big-endian: the file's size, its item, two reserved bytes and its name, padded with zeros.
constexpr size_t kNameSize = 56;
constexpr size_t kEntrySize = 4 + 2 + 2 + kNameSize;
// More files than any machine is given: a directory that claims more is not read.
constexpr uint32_t kMaxFiles = 4096;

class MachinePorts final : public FirmwareConfigPorts {
 public:
  void Select(uint16_t item) override { PortOut16(kSelectorPort, item); }
  uint8_t ReadByte() override { return PortIn8(kDataPort); }
};

template <size_t N>
std::array<uint8_t, N> ReadBytes(FirmwareConfigPorts& ports) {
  std::array<uint8_t, N> bytes{};
  for (uint8_t& byte : bytes) byte = ports.ReadByte();
  return bytes;
}

}  // namespace

FirmwareConfigPorts& MachineFirmwareConfig() {
  static MachinePorts ports;
  return ports;
}

Result<std::vector<uint8_t>> FirmwareConfigFile(FirmwareConfigPorts& ports, std::string_view name, size_t limit) {
  ports.Select(kSignatureItem);
  if (ReadBytes<kSignature.size()>(ports) != kSignature) return EFI_NOT_FOUND;

  ports.Select(kFileDirectoryItem);
  const auto countBytes = ReadBytes<4>(ports);
  const uint32_t count = TRY(ByteReader(countBytes).U32Be());
  if (count > kMaxFiles) return EFI_NOT_FOUND;
  for (uint32_t index = 0; index < count; ++index) {
    const auto entryBytes = ReadBytes<kEntrySize>(ports);
    ByteReader entry(entryBytes);
    const uint32_t size = TRY(entry.U32Be());
    const uint16_t item = TRY(entry.U16Be());
    TRY(entry.Skip(2));
    if (AsciiField(TRY(entry.Bytes(kNameSize))) != name) continue;
    if (size > limit) return EFI_BAD_BUFFER_SIZE;
    ports.Select(item);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) byte = ports.ReadByte();
    return bytes;
  }
  return EFI_NOT_FOUND;
}
