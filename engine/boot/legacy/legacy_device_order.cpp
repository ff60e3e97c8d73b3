#include "engine/boot/legacy/legacy_device_order.h"

#include <algorithm>

#include "resources/setup_strings.h"
#include "uefi/block_io.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/text.h"

using namespace legacy_order;

namespace {

// The attributes that the rebuilt BootOrder is written with.
constexpr uint32_t kBootOrderAttributes = kVariableNvBootRuntime;
constexpr uint16_t kMaxBbsIndex = 0xFF;

// HDD information: one record per IDE channel, with the IDENTIFY blocks of its master and slave.
constexpr size_t kHddInfoSize = 1045;
constexpr size_t kIdentifyMaster = 21;
constexpr size_t kIdentifySlave = 533;
constexpr size_t kIdentifyWordSize = 2;
// IDENTIFY word 76 announces SATA: bits 1-2 give the speeds it supports, all ones means no such word.
constexpr size_t kSataCapabilitiesWord = 76;
constexpr uint16_t kSataSpeedBits = 0x0006;
constexpr uint16_t kWordAbsent = 0xFFFF;
constexpr uint8_t kUsbClassPhysical = 5;
constexpr uint8_t kUsbClassMassStorage = 8;
constexpr size_t kMacAddressBytes = 32;
constexpr size_t kMacShownBytes = 6;
// The messaging node of a USB device named by its serial number.
constexpr DevicePathKind kUsbWwid{DevicePathType::Messaging, 16};

Bytes Payload(const DevicePathNode& node) { return node.payload; }

template <typename T>
T PayloadField(const DevicePathNode& node, size_t offset) {
  return ReadAt<T>(Payload(node), offset).ValueOr(T{});
}

// The size of the first instance of a path, its end node included; the whole size when no end is found.
size_t FirstInstanceSize(Bytes path) {
  ByteReader in(path);
  while (in.Remaining() >= sizeof(DevicePath)) {
    const size_t start = in.Position();
    const uint8_t type = *in.U8();
    (void)in.U8();
    const uint16_t length = *in.U16();
    if (length < sizeof(DevicePath) || Failed(in.Seek(start + length))) break;
    if (type == Raw(DevicePathType::End)) return in.Position();
  }
  return path.size();
}

bool Enabled(uint16_t entry) { return (entry & kDisabledFlag) == 0; }

// A device text from the engine's package in the platform language; the English text where no package is given
// or the package lacks the string.
String Text(EngineStrings* strings, StringId id, StringView english) {
  if (strings) {
    if (Result<String> text = strings->HiiGetStringPlatformLang(kEngineStrings, id)) return *std::move(text);
  }
  return String(english);
}

std::optional<String> TypeText(EngineStrings* strings, uint16_t deviceType) {
  switch (deviceType) {
    case bbs::kFloppy: return Text(strings, Str::DeviceTypeFloppy, u"FDD");
    case bbs::kHardDisk: return Text(strings, Str::DeviceTypeHardDisk, u"HDD");
    case bbs::kCdDvd: return Text(strings, Str::DeviceTypeCdDvd, u"CD/DVD ROM");
    case bbs::kUsb: return Text(strings, Str::DeviceTypeUsb, u"USB");
    case bbs::kEmbeddedNetwork: return Text(strings, Str::DeviceTypeNetwork, u"Embedded Network");
    case bbs::kBev: return Text(strings, Str::DeviceTypeBev, u"BEV");
    default: return std::nullopt;
  }
}

String Truncated(String text, size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

// The IDENTIFY word of a BBS index: record (index - 1) / 2, the master's block for odd indices.
std::optional<uint16_t> IdentifyWord(Bytes hddInfo, uint16_t bbsIndex, size_t word) {
  if (bbsIndex == 0) return std::nullopt;
  const size_t record = (bbsIndex - 1) / 2;
  const size_t block = bbsIndex % 2 ? kIdentifyMaster : kIdentifySlave;
  auto value = ReadAt<uint16_t>(hddInfo, record * kHddInfoSize + block + word * kIdentifyWordSize);
  if (!value) return std::nullopt;
  return *value;
}

std::optional<String> MessagingNodeText(EngineStrings* strings, const DevicePathNode& node, uint16_t bbsIndex,
                                        Bytes hddInfo) {
  switch (node.kind.subtype) {
    case 1: {
      const unsigned position = PayloadField<uint8_t>(node, 0) * 2u + PayloadField<uint8_t>(node, 1);
      const auto sata = IdentifyWord(hddInfo, bbsIndex, kSataCapabilitiesWord);
      if (sata && *sata != kWordAbsent && (*sata & kSataSpeedBits))
        return StrFormat(Text(strings, Str::NodeSata, u"SATA %d"), position);
      struct Position {
        StringId id;
        StringView english;
      };
      constexpr Position kPositions[] = {{Str::NodePrimaryMaster, u"Primary Master"},
                                         {Str::NodePrimarySlave, u"Primary Slave"},
                                         {Str::NodeSecondaryMaster, u"Secondary Master"},
                                         {Str::NodeSecondarySlave, u"Secondary Slave"}};
      if (position < std::size(kPositions)) return Text(strings, kPositions[position].id, kPositions[position].english);
      return std::nullopt;
    }
    case 2:
      return StrFormat(Text(strings, Str::NodeScsi, u"SCSI %d LUN %d"), PayloadField<uint16_t>(node, 0),
                       PayloadField<uint16_t>(node, 2));
    case 3:
      return StrFormat(Text(strings, Str::NodeFibreChannel, u"Fibre Channel %ld LUN %ld"),
                       PayloadField<uint64_t>(node, 4), PayloadField<uint64_t>(node, 12));
    case 4: return Text(strings, Str::Node1394, u"1394 Device");
    case 5: return StrFormat(Text(strings, Str::NodeUsb, u"USB %d"), PayloadField<uint8_t>(node, 0));
    case 6: return StrFormat(Text(strings, Str::NodeI2o, u"I20 (Tid: %x)"), PayloadField<uint32_t>(node, 0));
    case 9:
      return StrFormat(Text(strings, Str::NodeInfiniBand, u"InfiniBand Device %ld"), PayloadField<uint64_t>(node, 36));
    case 10: return Text(strings, Str::NodeVendor, u"Vendor Specific Device");
    case 11: {
      std::string mac;
      const Bytes address = Payload(node).first(std::min(Payload(node).size(), kMacAddressBytes));
      for (size_t i = 0; i < std::min(address.size(), kMacShownBytes); ++i) {
        mac += StrFormat(std::string_view(i ? ":%02x" : "%02x"), address[i]);
      }
      return StrFormat(Text(strings, Str::NodeMac, u"Mac: %a"), mac);
    }
    case 12: return StrFormat(Text(strings, Str::NodeIpv4, u"Network IPv4 Device %d"), PayloadField<uint16_t>(node, 8));
    case 13:
      return StrFormat(Text(strings, Str::NodeIpv6, u"Network IPv6 Device %d"), PayloadField<uint16_t>(node, 32));
    case 14:
      return StrFormat(Text(strings, Str::NodeUart, u"UART Device (Baud Rate: %ld)"), PayloadField<uint64_t>(node, 4));
    case 15: {
      const uint8_t deviceClass = PayloadField<uint8_t>(node, 4);
      if (deviceClass == kUsbClassPhysical)
        return StrFormat(Text(strings, Str::NodeUsbPhysical, u"USB %xh - Physical Device"), deviceClass);
      if (deviceClass == kUsbClassMassStorage)
        return StrFormat(Text(strings, Str::NodeUsbMassStorage, u"USB %xh - Mass Storage Device"), deviceClass);
      return StrFormat(Text(strings, Str::NodeUsbClass, u"USB %xh - Class Device"), deviceClass);
    }
    case 17:
      return StrFormat(Text(strings, Str::NodeUsbLogical, u"USB Logical Device %d"), PayloadField<uint8_t>(node, 0));
    case 18: return StrFormat(Text(strings, Str::NodeUsbSata, u"USB SATA Device %d"), PayloadField<uint16_t>(node, 0));
    case 19:
      return StrFormat(Text(strings, Str::NodeUsbIscsi, u"USB iSCSI Device %ld"), PayloadField<uint64_t>(node, 4));
    default: return std::nullopt;
  }
}

}  // namespace

uint16_t BbsDeviceTypeOf(const BootOption& option) {
  return ReadAt<uint16_t>(option.devicePath, bbs::kNodeDeviceType).ValueOr(0);
}

Status LegacyDeviceOrder::LegacyBiosLocate() {
  if (bios_) return EFI_SUCCESS;
  bios_ = LocateProtocol<LegacyBiosProtocol>();
  return bios_ ? EFI_SUCCESS : EFI_NOT_FOUND;
}

Result<LegacyDeviceOrder::BbsInfo> LegacyDeviceOrder::ReadBbsInfo() {
  TRY(LegacyBiosLocate());
  uint16_t hddCount = 0;
  uint16_t bbsCount = 0;
  uint8_t* hddInfo = nullptr;
  uint8_t* bbsTable = nullptr;
  TRY(bios_->getBbsInfo(bios_, &hddCount, &hddInfo, &bbsCount, &bbsTable));
  BbsInfo info;
  if (hddInfo) info.hddInfo = Bytes(hddInfo, hddCount * kHddInfoSize);
  if (bbsTable) info.table = BbsTable(MutableBytes(bbsTable, bbsCount * bbs::kRecordSize));
  return info;
}

bool LegacyDeviceOrder::LegacyGroupMatches(const BootOption& option, uint32_t groupType, Handle handle) const {
  const OwnedDevicePath handlePath = OwnedDevicePath::Of(handle);
  if (handlePath.empty()) return true;
  const size_t firstSize = FirstInstanceSize(option.devicePath);
  if (firstSize == option.devicePath.size()) return true;
  const Bytes second = Bytes(option.devicePath).subspan(firstSize);
  if (auto path = OwnedDevicePath::Parse(second); path && *path == handlePath) return true;
  const uint8_t nodeType = handlePath.bytes()[0];
  return nodeType == groupType || nodeType == BbsDeviceTypeOf(option);
}

bool LegacyDeviceOrder::DisabledDevsContains(size_t bbsIndex) {
  auto info = ReadBbsInfo();
  if (!info) return true;
  const Handle handle = info->table.ControllerHandle(bbsIndex);
  const OwnedDevicePath path = OwnedDevicePath::Of(handle);
  if (!handle || path.empty()) return true;
  auto disabled = kDisabledDevsVariable.Read();
  if (!disabled) return false;
  for (Bytes rest = Bytes(*disabled); !rest.empty();) {
    auto next = OwnedDevicePath::Parse(rest);
    if (!next) break;
    if (*next == path) return true;
    rest = rest.subspan(next->bytes().size());
  }
  return false;
}

std::optional<String> LegacyDeviceOrder::LegacyDeviceName(Handle handle, uint16_t bbsIndex, Bytes hddInfo) const {
  const OwnedDevicePath path = OwnedDevicePath::Of(handle);
  if (path.empty()) return std::nullopt;
  std::optional<String> name;
  for (const DevicePathNode& node : path.Nodes()) {
    if (node.kind.type != DevicePathType::Messaging) continue;
    if (auto text = MessagingNodeText(strings_, node, bbsIndex, hddInfo))
      name = Truncated(*std::move(text), BbsDeviceEntry::kNameLength);
  }
  return name;
}

String LegacyDeviceOrder::DeviceNameOf(const BbsInfo& info, uint16_t index) {
  String name;
  if (const uint32_t address = info.table.DescriptionAddress(index)) {
    // The description lies in the legacy region below 1 MiB; it is read through the hardware seam like any other
    // physical memory, so that a board can answer for a region its machine lacks.
    std::string ascii;
    for (size_t i = 0; i < BbsDeviceEntry::kNameLength; ++i) {
      const char character = static_cast<char>(PhysicalReadAs<uint8_t>(address + i));
      if (character == 0) break;
      ascii += character;
    }
    name = ToUtf16(ascii);
  } else {
    const Handle handle = info.table.ControllerHandle(index);
    const std::optional<String> device =
        info.table.Has(index) ? LegacyDeviceName(handle, index, info.hddInfo) : std::nullopt;
    const std::optional<String> type = TypeText(strings_, info.table.DeviceType(index));
    const String unknown = UnknownDeviceText();
    name = Truncated(StrFormat(u"%s %s", device ? StringView(*device) : StringView(unknown),
                               type ? StringView(*type) : StringView(unknown)),
                     BbsDeviceEntry::kNameLength);
  }
  if (!info.table.Has(index)) return name;
  OwnedDevicePath path = OwnedDevicePath::Of(info.table.ControllerHandle(index));
  if (path.empty() && info.table.DeviceType(index) != bbs::kCdDvd) {
    for (Handle blockHandle : HandlesWith(BlockIoProtocol::kGuid)) {
      OwnedDevicePath candidate = OwnedDevicePath::Of(blockHandle);
      const auto nodes = candidate.Nodes();
      const bool matches = std::any_of(nodes.begin(), nodes.end(), [&](const DevicePathNode& node) {
        constexpr DevicePathKind kBbsDrive{DevicePathType::Bbs, 9};
        // Offsets 4 to 7 of the node are the first bytes of its payload.
        return node.kind == kBbsDrive &&
               PayloadField<uint8_t>(node, 0) == static_cast<uint8_t>(info.table.Bus(index)) &&
               PayloadField<uint8_t>(node, 1) == static_cast<uint8_t>(info.table.Device(index)) &&
               PayloadField<uint8_t>(node, 2) == static_cast<uint8_t>(info.table.Function(index)) &&
               PayloadField<uint64_t>(node, 3) == info.table.AssignedDriveNumber(index);
      });
      if (matches) {
        path = std::move(candidate);
        break;
      }
    }
  }
  if (path.empty()) return name;
  if (auto size = BlockDeviceSizeText(path.bytes())) {
    while (!name.empty() && name.back() == u' ') name.pop_back();
    name = Truncated(StrFormat(u"%s %s ", name, *size), BbsDeviceEntry::kNameLength);
  }
  return name;
}

Status LegacyDeviceOrder::LegacyDevOrderRebuild() {
  BbsInfo info = TRY(ReadBbsInfo());
  devices_.clear();
  uint16_t groupCount = 0;
  uint32_t orderAttributes = 0;
  auto stored = kLegacyDevOrderVariable.Read(&orderAttributes);
  auto bootOrder = kBootOrderVariable.Read();
  if (stored && bootOrder) {
    LegacyOrderGroups old = LegacyDevOrderParse(Bytes(*stored));
    std::vector<uint8_t> newOrder;
    ByteWriter newBoot;
    // Where each option's group lies in the stored image, for a rebuild that ends before writing its own.
    struct StoredPlace {
      BootOption* option;
      uint64_t offset;
      uint16_t deviceCount;
    };
    std::vector<StoredPlace> storedPlaces;
    ByteReader entries{Bytes(*bootOrder)};
    while (entries.Remaining() >= sizeof(uint16_t)) {
      const uint16_t number = *entries.U16();
      BootOption* option = options_.BootOptionFind(number);
      if (!option) continue;
      // A number written twice by some other program would give one option two groups.
      if (std::ranges::count(OrderEntries(newBoot.View()), number)) continue;
      if (!option->legacy()) {
        newBoot.U16(number);
        continue;
      }
      LegacyGroup* match = nullptr;
      for (LegacyGroup& group : old.groups) {
        if (group.entries.empty() || group.type != BbsDeviceTypeOf(*option)) continue;
        const Handle handle = info.table.ControllerHandle(group.entries.front() & kIndexMask);
        if (LegacyGroupMatches(*option, group.type, handle)) {
          match = &group;
          break;
        }
      }
      // The search ran into a malformed group: what lies beyond it is unknown, so nothing is rewritten. The
      // stored image stays, so the options placed so far must address their groups in it, not in the new one.
      if (!match && !old.intact) {
        for (const StoredPlace& place : storedPlaces) {
          place.option->legacyOffset = place.offset;
          place.option->deviceCount = place.deviceCount;
        }
        return EFI_VOLUME_CORRUPTED;
      }
      if (!match) continue;

      LegacyGroup copy = *match;
      match->type = kTakenType;
      storedPlaces.push_back({option, match->offset, static_cast<uint16_t>(match->entries.size())});
      for (uint16_t& entry : copy.entries) {
        if (!Enabled(entry) && (copy.type == bbs::kEmbeddedNetwork || !DisabledDevsContains(entry & kIndexMask))) {
          entry &= kIndexMask;
        }
      }
      for (size_t i = 0; i < copy.entries.size(); ++i) {
        if (Enabled(copy.entries[i])) continue;
        auto next = std::find_if(copy.entries.begin() + i + 1, copy.entries.end(), Enabled);
        if (next == copy.entries.end()) break;
        std::swap(copy.entries[i], *next);
      }
      newBoot.U16(number);
      option->legacyOffset = newOrder.size();
      option->deviceCount = static_cast<uint16_t>(copy.entries.size());
      LegacyGroupAppend(newOrder, copy.type, copy.entries);
      ++groupCount;
      std::vector<BbsDeviceEntry>& devices = devices_.emplace_back(OptionDevices{number, {}}).devices;
      for (uint16_t entry : copy.entries) {
        const uint16_t index = entry & kIndexMask;
        devices.push_back({index, DeviceNameOf(info, index)});
      }
    }
    TRY(kLegacyDevOrderVariable.Write(orderAttributes, newOrder));
    TRY(kBootOrderVariable.Write(kBootOrderAttributes, newBoot.View()));
  }
  (void)kLegacyDevVariable.WriteAs(kVariableBootAccess, groupCount);
  (void)kLegacyGroupVariable.WriteAs(kVariableBootAccess, uint16_t{0});
  return EFI_SUCCESS;
}

Status LegacyDeviceOrder::LegacyDevOrderFollowBootOrder(std::vector<uint8_t>& buffer, Bytes source) {
  TRY(ReadBbsInfo());
  auto bootOrder = TRY(kBootOrderVariable.Read());
  if (Bytes(bootOrder).size() < sizeof(uint16_t)) return EFI_NOT_FOUND;
  LegacyOrderGroups groups = LegacyDevOrderParse(source);
  std::vector<uint8_t> image;
  std::vector<std::pair<BootOption*, uint64_t>> moved;
  bool complete = true;
  ByteReader entries{Bytes(bootOrder)};
  while (entries.Remaining() >= sizeof(uint16_t)) {
    BootOption* option = options_.BootOptionFind(*entries.U16());
    if (!option) {
      complete = false;
      break;
    }
    if (!option->legacy()) continue;
    const std::vector<BbsDeviceEntry>& devices = DevicesOf(option->number);
    const LegacyGroup* match = nullptr;
    for (const LegacyGroup& group : groups.groups) {
      if (group.entries.empty() || group.type != BbsDeviceTypeOf(*option) || devices.empty()) continue;
      if (std::find(group.entries.begin(), group.entries.end(), devices.front().index) != group.entries.end()) {
        match = &group;
        break;
      }
    }
    if (!match && !groups.intact) return EFI_VOLUME_CORRUPTED;
    if (!match) continue;
    moved.emplace_back(option, image.size());
    LegacyGroupAppend(image, match->type, match->entries);
  }
  if (complete) {
    image.resize(std::max(image.size(), source.size()));
    for (auto [option, offset] : moved) option->legacyOffset = offset;
    buffer = image;
  }
  auto stored = kLegacyDevOrderVariable.Read();
  if (!stored || !std::ranges::equal(Bytes(*stored), Bytes(image))) ProtocolSignal(kBootOrderChangedGuid);
  return EFI_SUCCESS;
}

void LegacyDeviceOrder::ResetPriorities(BbsTable& table) {
  for (size_t i = 0; i < table.count(); ++i) {
    const uint16_t priority = table.Priority(i);
    if (priority != bbs::kDoNotBoot && priority != bbs::kLowestPriority && priority != bbs::kIgnore) {
      table.SetPriority(i, bbs::kUnprioritized);
    }
  }
}

void LegacyDeviceOrder::PrioritizeGroup(BbsTable& table, Bytes order, const BootOption& option, uint16_t& counter) {
  auto group = LegacyGroupAt(order, option.legacyOffset);
  if (!group) return;
  const auto named = std::span(group->entries).first(std::min<size_t>(option.deviceCount, group->entries.size()));
  for (const BbsDeviceEntry& device : DevicesOf(option.number)) {
    if (std::find(named.begin(), named.end(), device.index) == named.end())
      table.SetPriority(device.index, bbs::kDoNotBoot);
  }
  for (uint16_t entry : named) {
    if (entry > kMaxBbsIndex) continue;
    const uint16_t priority = table.Priority(entry);
    if (table.Has(entry) && priority != 0 && priority != bbs::kDoNotBoot) table.SetPriority(entry, counter++);
  }
}

Status LegacyDeviceOrder::BbsPrioritiesForOrder(BootOption& option, std::span<const uint16_t> run) {
  BbsInfo info = TRY(ReadBbsInfo());
  ResetPriorities(info.table);
  auto order = kLegacyDevOrderVariable.Read();
  if (!order) return EFI_SUCCESS;
  uint16_t counter = 0;
  if (run.empty()) {
    if (option.legacy()) PrioritizeGroup(info.table, Bytes(*order), option, counter);
    return EFI_SUCCESS;
  }
  for (uint16_t number : run) {
    const BootOption* entry = options_.BootOptionFind(number);
    if (entry && entry->legacy()) PrioritizeGroup(info.table, Bytes(*order), *entry, counter);
  }
  return EFI_SUCCESS;
}

Status LegacyDeviceOrder::BbsPrioritiesForDevice(BootOption& option, size_t deviceIndex) {
  BbsInfo info = TRY(ReadBbsInfo());
  ResetPriorities(info.table);
  const std::vector<BbsDeviceEntry>& chosen = DevicesOf(option.number);
  if (deviceIndex >= chosen.size()) return EFI_INVALID_PARAMETER;
  info.table.SetPriority(chosen[deviceIndex].index, 0);
  uint16_t counter = 1;
  auto order = kLegacyDevOrderVariable.Read();
  auto bootOrder = kBootOrderVariable.Read();
  if (!order || !bootOrder) return EFI_SUCCESS;
  for (ByteReader entries{Bytes(*bootOrder)}; entries.Remaining() >= sizeof(uint16_t);) {
    const BootOption* entry = options_.BootOptionFind(*entries.U16());
    if (!entry || !entry->legacy()) continue;
    auto group = LegacyGroupAt(Bytes(*order), entry->legacyOffset);
    // A malformed group ends the run: the devices after it keep their reset priority.
    if (!group) return EFI_SUCCESS;
    const auto named = std::span(group->entries).first(std::min<size_t>(entry->deviceCount, group->entries.size()));
    for (const BbsDeviceEntry& device : DevicesOf(entry->number)) {
      if (std::find(named.begin(), named.end(), device.index) == named.end()) {
        info.table.SetPriority(device.index, bbs::kDoNotBoot);
      }
    }
    for (uint16_t index : named) {
      if (index <= kMaxBbsIndex && info.table.Priority(index) == bbs::kUnprioritized) {
        info.table.SetPriority(index, counter++);
      }
    }
  }
  return EFI_SUCCESS;
}

bool LegacyDeviceOrder::LegacyGroupBootable(const BootOption& option) {
  auto order = kLegacyDevOrderVariable.Read();
  if (!order) return false;
  auto group = LegacyGroupAt(Bytes(*order), option.legacyOffset);
  return group && !group->entries.empty() && Enabled(group->entries.front());
}

Status LegacyDeviceOrder::LegacyBoot(Bytes bbsDevicePath) {
  TRY(LegacyBiosLocate());
  auto path = OwnedDevicePath::Parse(bbsDevicePath);
  if (!path) return EFI_INVALID_PARAMETER;
  return bios_->legacyBoot(bios_, path->get(), 0, nullptr);
}

Status LegacyDeviceOrder::LegacyBootAny() {
  TRY(LegacyBiosLocate());
  return bios_->legacyBoot(bios_, nullptr, 0, nullptr);
}

bool LegacyDeviceOrder::BbsTableAvailable() { return static_cast<bool>(ReadBbsInfo()); }

OwnedDevicePath LegacyDeviceOrder::ControllerPath(uint16_t bbsIndex) {
  const Result<BbsInfo> info = ReadBbsInfo();
  if (!info || !info->table.Has(bbsIndex)) return {};
  const Handle handle = info->table.ControllerHandle(bbsIndex);
  return handle ? OwnedDevicePath::Of(handle) : OwnedDevicePath();
}

bool LegacyDeviceOrder::IsUsbDevice(uint16_t bbsIndex) {
  const OwnedDevicePath path = ControllerPath(bbsIndex);
  const std::vector<DevicePathNode> nodes = path.Nodes();
  return std::any_of(nodes.begin(), nodes.end(), [](const DevicePathNode& node) {
    return node.kind == path_node::kUsb || node.kind == path_node::kUsbClass || node.kind == kUsbWwid;
  });
}

void LegacyDeviceOrder::BbsSelectLegacyEntry(size_t n) {
  for (const BootOption& option : options_.bootOptions()) {
    if (!option.legacy()) continue;
    if (n-- == 0) {
      selected_ = option.number;
      return;
    }
  }
}

std::optional<uint16_t> LegacyDeviceOrder::BbsSelectLegacyOption(uint16_t number) {
  const BootOption* option = options_.BootOptionFind(number);
  if (!option || !option->legacy()) return std::nullopt;
  selected_ = number;
  return option->deviceCount;
}

BootOption* LegacyDeviceOrder::SelectedLegacyOption() {
  if (!selected_) return nullptr;
  BootOption* option = options_.BootOptionFind(*selected_);
  return option && option->legacy() ? option : nullptr;
}

const std::vector<BbsDeviceEntry>& LegacyDeviceOrder::DevicesOf(uint16_t number) const {
  static const std::vector<BbsDeviceEntry>& kNone = *new std::vector<BbsDeviceEntry>;
  auto found =
      std::find_if(devices_.begin(), devices_.end(), [&](const OptionDevices& o) { return o.number == number; });
  return found == devices_.end() ? kNone : found->devices;
}

std::optional<String> LegacyDeviceOrder::DeviceName(uint16_t bbsIndex) const {
  for (const OptionDevices& option : devices_) {
    for (const BbsDeviceEntry& device : option.devices)
      if (device.index == bbsIndex) return device.name;
  }
  return std::nullopt;
}

String LegacyDeviceOrder::DisabledDeviceText() const {
  return Text(strings_, Str::LegacyDeviceDisabled, u"Disabled in BBS Order");
}

String LegacyDeviceOrder::UnknownDeviceText() const { return Text(strings_, Str::DeviceUnknown, u"Unknown"); }
