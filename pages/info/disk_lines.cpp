#include "pages/info/disk_lines.h"

#include <algorithm>
#include <optional>

#include "pages/advanced/platform_checks.h"
#include "pages/info/board_readings.h"
#include "protocols/board_info.h"
#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/disk_info.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/pci_root_bridge_io.h"
#include "uefi/text.h"

namespace {

// The processor by CPUID: its signature (extended family and model, family) and its package type.
constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
constexpr uint32_t kSignatureMask = 0x0FFF'0F00;
constexpr uint32_t kPackageTypeShift = 28;
constexpr uint32_t kDesktopPackage = 2;

// Where the processor's own SATA disks hang: the first PCI node of their paths, where that SATA controller lies
// (the head itself, or a function on the head bridge's secondary bus), and which of its ports is the M.2 socket.
struct ProcessorSata {
  uint32_t signature;
  PciDeviceFunction head;
  bool headIsController;
  PciDeviceFunction controller;
  uint32_t m2Port;
};
constexpr ProcessorSata kProcessorSata[] = {
    {0x660F00, {0x11, 0}, true, {0x11, 0}, 1},
    {0x800F00, {8, 1}, false, {0, 2}, 3},
    {0x810F00, {8, 2}, false, {0, 0}, 1},
    {0x870F00, {8, 3}, false, {0, 0}, 5},
};

// The processor's bridge that leads to the chipset.
struct ChipsetHead {
  uint32_t signature;
  PciDeviceFunction bridge;
};
constexpr ChipsetHead kChipsetHeads[] = {
    {0x660F00, {2, 4}}, {0x800F00, {1, 3}}, {0x810F00, {1, 2}},
    {0x820F00, {1, 2}}, {0x810F80, {1, 2}}, {0x870F00, {1, 3}},
};

// The chipset's SATA controller on the secondary bus of the bridge that the platform table names.
constexpr PciDeviceFunction kChipsetSata{0, 1};
// The chipset's SATA ports by their lines: ports 0-7 give lines 0, 1, 4, 5, 2, 3, 6, 7.
constexpr uint32_t kChipsetPortLines[] = {0, 1, 4, 5, 2, 3, 6, 7};

constexpr PhysicalAddress kConfigSpace = 0xF800'0000;
constexpr uint8_t kSecondaryBusRegister = 0x19;
constexpr uint8_t kSubClassRegister = 0x0A;
constexpr uint8_t kIdeSubClass = 0x01;

// IDENTIFY's record: 256 words.
constexpr size_t kIdentifySize = 512;
constexpr size_t kGeneralWord = 0;
constexpr uint16_t kAtapiBit = 1u << 15;
constexpr size_t kModelWord = 27;
constexpr size_t kModelWords = 20;
constexpr size_t kSectors28Word = 60;
constexpr size_t kFeaturesWord = 83;
constexpr uint16_t kLba48Bit = 1u << 10;
constexpr size_t kSectors48Word = 100;
constexpr size_t kSectorSizeInfoWord = 106;
constexpr uint16_t kSectorInfoValidMask = 0xC000, kSectorInfoValid = 0x4000;
constexpr uint16_t kLongSectorBit = 1u << 12;
constexpr size_t kSectorSizeWord = 117;  // two words, in words
constexpr uint64_t kDefaultSectorSize = 512;
constexpr uint64_t kBytesPerGb = 1'000'000'000, kBytesPerTenthGb = 100'000'000;

constexpr StringView kM2Label = u"M.2_1: ";

uint16_t Word(Bytes identify, size_t word) { return ReadAt<uint16_t>(identify, word * 2).ValueOr(0); }

uint64_t Words(Bytes identify, size_t first, size_t count) {
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) value |= uint64_t{Word(identify, first + i)} << (16 * i);
  return value;
}

std::string Model(Bytes identify) {
  std::string model;
  for (size_t i = 0; i < kModelWords; ++i) {
    const uint16_t word = Word(identify, kModelWord + i);
    model += static_cast<char>(word >> 8);
    model += static_cast<char>(word & 0xFF);
  }
  // An unread record is all zeroes: its model is empty.
  while (!model.empty() && (model.back() == ' ' || model.back() == '\0')) model.pop_back();
  return model;
}

struct Processor {
  const ProcessorSata* sata = nullptr;
  PciDeviceFunction chipsetBridge{};
};

std::optional<Processor> ProcessorIdentify() {
  const CpuidResult id = Cpuid(kExtendedSignatureLeaf);
  if (id.ebx >> kPackageTypeShift != kDesktopPackage) return std::nullopt;
  const uint32_t signature = id.eax & kSignatureMask;
  const auto* sata =
      std::ranges::find_if(kProcessorSata, [&](const auto& entry) { return entry.signature == signature; });
  const auto* chipset =
      std::ranges::find_if(kChipsetHeads, [&](const auto& entry) { return entry.signature == signature; });
  if (sata == std::end(kProcessorSata) || chipset == std::end(kChipsetHeads)) return std::nullopt;
  return Processor{sata, chipset->bridge};
}

uint8_t ConfigByte(uint8_t bus, PciDeviceFunction at, uint8_t reg) {
  const PhysicalAddress address =
      kConfigSpace + (uint64_t{bus} << 20 | uint64_t{at.device} << 15 | uint64_t{at.function} << 12 | reg);
  return PhysicalReadAs<uint8_t>(address);
}

std::optional<uint8_t> SubClassRead(PciRootBridgeIoProtocol& root, uint8_t bus, PciDeviceFunction at) {
  uint8_t subClass = 0;
  if (!root.pci.Read ||
      Failed(root.pci.Read(&root, RootBridgeIoWidth::Uint8,
                           PciRootBridgeAddress(bus, at.device, at.function, kSubClassRegister), 1, &subClass)))
    return std::nullopt;
  return subClass;
}

// The first PCI node of a path, as device and function.
std::optional<PciDeviceFunction> HeadOf(const OwnedDevicePath& path) {
  for (const DevicePathNode& node : path.Nodes()) {
    if (node.kind != path_node::kPci) continue;
    if (node.payload.size() < 2) return std::nullopt;
    return PciDeviceFunction{node.payload[1], node.payload[0]};
  }
  return std::nullopt;
}

bool HasSataNode(const OwnedDevicePath& path) {
  return std::ranges::any_of(path.Nodes(), [](const DevicePathNode& node) { return node.kind == path_node::kSata; });
}

std::vector<uint8_t> IdentifyRead(DiskInfoProtocol& disk) {
  std::vector<uint8_t> data(kIdentifySize);
  if (!disk.Identify) return data;
  uint32_t size = static_cast<uint32_t>(data.size());
  if (disk.Identify(&disk, data.data(), &size) == EFI_BUFFER_TOO_SMALL) {
    data.assign(size, 0);
    if (Failed(disk.Identify(&disk, data.data(), &size))) std::ranges::fill(data, 0);
  }
  return data;
}

// The line of a port, none for a port that the board has no line for.
std::optional<size_t> LineOf(uint32_t port, bool chipset, const ProcessorSata& sata, bool ideMode) {
  if (!ideMode) {
    if (chipset) {
      if (port >= std::size(kChipsetPortLines)) return std::nullopt;
      port = kChipsetPortLines[port];
    } else if (port == sata.m2Port) {
      port = DiskLines::kM2Line;
    }
  }
  if (port >= DiskLines::kLineCount) return std::nullopt;
  return port;
}

}  // namespace

String DiskValueFromIdentify(Bytes identify) {
  const std::string model = Model(identify);
  if (Word(identify, kGeneralWord) & kAtapiBit) return ToUtf16(StrFormat("%a ATAPI", model));
  uint64_t sectors = 0;
  uint64_t sectorSize = kDefaultSectorSize;
  if (Word(identify, kFeaturesWord) & kLba48Bit) {
    sectors = Words(identify, kSectors48Word, 4);
    const uint16_t info = Word(identify, kSectorSizeInfoWord);
    if ((info & kSectorInfoValidMask) == kSectorInfoValid && (info & kLongSectorBit))
      sectorSize = Words(identify, kSectorSizeWord, 2) * 2;
  } else {
    sectors = Words(identify, kSectors28Word, 2);
  }
  // Outside data can name more bytes than 64 bits hold; no disk is that large.
  const unsigned __int128 product = static_cast<unsigned __int128>(sectors) * sectorSize;
  const uint64_t size = product > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(product);
  const uint64_t gb = size / kBytesPerGb;
  const uint64_t tenths = size % kBytesPerGb / kBytesPerTenthGb;
  return ToUtf16(StrFormat("%a (%d.%dGB)", model, gb, tenths));
}

DiskLines::DiskLines() {
  for (size_t line = 0; line < kLineCount; ++line) LineSet(line, kNotAvailable);
}

void DiskLines::LineSet(size_t line, StringView value) {
  const String label = line == kM2Line ? String(kM2Label) : StrFormat(u"SATA6G_%d: ", line + 1);
  lines_[line] = String(kLabelColour) + label + String(kValueColour) + String(value);
}

const String& DiskLines::DiskLineGet(size_t line) const {
  static const String kNone;
  return line < kLineCount ? lines_[line] : kNone;
}

void DiskLines::DiskListBuild() {
  const auto processor = ProcessorIdentify();
  if (!processor) return;
  auto* root = LocateProtocol<PciRootBridgeIoProtocol>();
  if (!root) return;
  const ProcessorSata& sata = *processor->sata;

  for (Handle handle : HandlesWith(DiskInfoProtocol::kGuid)) {
    const OwnedDevicePath path = OwnedDevicePath::Of(handle);
    if (path.empty() || !HasSataNode(path)) continue;
    const auto head = HeadOf(path);
    if (!head) continue;
    const bool chipset = *head == processor->chipsetBridge;
    if (!chipset && *head != sata.head) continue;
    if (chipset && PciStorageClassTest(path.get())) continue;
    auto* disk = ProtocolOn<DiskInfoProtocol>(handle);
    if (!disk) continue;

    std::optional<uint8_t> subClass;
    if (chipset) {
      // The platform table names the bridge behind which the chipset's controller lies; without it no line can be
      // placed.
      auto* platform = LocateProtocol<PlatformTableProtocol>();
      if (!platform || !platform->chipset) return;
      const uint8_t index = platform->chipset->chipsetBridge;
      if (index == kNoChipsetBridge || index >= std::size(kChipsetBridges)) return;
      const uint8_t bus = ConfigByte(0, kChipsetBridges[index], kSecondaryBusRegister);
      subClass = SubClassRead(*root, bus, kChipsetSata);
    } else if (sata.headIsController) {
      subClass = SubClassRead(*root, 0, sata.controller);
    } else {
      subClass = SubClassRead(*root, ConfigByte(0, sata.head, kSecondaryBusRegister), sata.controller);
    }
    if (!subClass) continue;

    uint32_t channel = 0, device = 0;
    if (!disk->WhichIde || Failed(disk->WhichIde(disk, &channel, &device))) continue;
    const bool ideMode = *subClass == kIdeSubClass;
    uint32_t port = channel;
    if (ideMode) {
      port = channel * 2 + device;
      // The second device of the first channel and the first of the second trade places.
      if (port == 1 || port == 2) port = 3 - port;
    }
    const auto line = LineOf(port, chipset, sata, ideMode);
    if (!line) continue;
    const String value = DiskValueFromIdentify(IdentifyRead(*disk));
    DebugPrint("Setup: storage line %u: %s", static_cast<uint32_t>(*line), value);
    LineSet(*line, value);
  }
}
