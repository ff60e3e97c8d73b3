#include "engine/boot/boot_options.h"

#include <algorithm>

#include "engine/boot/unicode_collation.h"
#include "uefi/block_io.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace {

// Names are classified by their length before they are matched: "Boot####", "Driver####", "Key####".
constexpr size_t kBootPrefixLength = 4;
constexpr size_t kDriverPrefixLength = 6;
constexpr size_t kKeyPrefixLength = 3;
constexpr size_t kNumberDigits = 4;
constexpr char16_t kBootPattern[] = u"boot[0-9a-f][0-9a-f][0-9a-f][0-9a-f]";
constexpr char16_t kDriverPattern[] = u"Driver[0-9a-f][0-9a-f][0-9a-f][0-9a-f]";
constexpr char16_t kKeyPattern[] = u"Key[0-9a-f][0-9a-f][0-9a-f][0-9a-f]";

constexpr uint16_t kHighestMarker = 0xFFFF;
constexpr uint32_t kManagerAttributes = kVariableBootAccess;
constexpr uint32_t kBootOptionSupportDefaultAttributes = kVariableBootRuntime;

// The nodes after which an option's name tells the size of its disk.
constexpr DevicePathKind kSizedDiskNodes[] = {
    path_node::kAtapi, path_node::kUsb, path_node::kSata, path_node::kNvme, {DevicePathType::Bbs, 9}};
constexpr unsigned kBytesToMebibytesShift = 20;
constexpr uint32_t kUnknownBlockSize = 0xFFFF;

String OptionVariableName(std::u16string_view prefix, uint16_t number) {
  return String(prefix) + StrFormat(StringView(u"%04X"), number);
}

// A well-formed path's nodes, or nothing: outside bytes can end early or hold a node of length 0.
std::optional<OwnedDevicePath> FirstInstance(Bytes devicePath) {
  auto parsed = OwnedDevicePath::Parse(devicePath);
  if (!parsed) return std::nullopt;
  return *std::move(parsed);
}

BlockIoProtocol* BlockIoFor(const OwnedDevicePath& path, Handle* handle) {
  const DevicePath* remaining = path.get();
  if (Failed(gBoot->LocateDevicePath(&BlockIoProtocol::kGuid, &remaining, handle))) return nullptr;
  return ProtocolOn<BlockIoProtocol>(*handle);
}

// The path without its last node.
OwnedDevicePath WithoutLastNode(const OwnedDevicePath& path) {
  OwnedDevicePath shorter;
  const std::vector<DevicePathNode> nodes = path.Nodes();
  for (size_t i = 0; i + 1 < nodes.size(); ++i) shorter.Append(nodes[i].kind, nodes[i].payload);
  return shorter;
}

}  // namespace

struct BootOptions::Collation {
  UnicodeCollationProtocol* protocol;

  bool Match(StringView text, const char16_t* pattern) const {
    const String terminated(text);
    return protocol->MetaiMatch(protocol, terminated.c_str(), pattern);
  }

  static Result<Collation> Locate() {
    if (auto* found = LocateProtocol<UnicodeCollationProtocol>()) return Collation{found};
    UnicodeCollationProtocol* older = nullptr;
    TRY(gBoot->LocateProtocol(&UnicodeCollationProtocol::kOlderGuid, nullptr, reinterpret_cast<void**>(&older)));
    return Collation{older};
  }
};

bool DevicePathIsLegacy(Bytes devicePath) {
  const auto type = ReadAt<uint8_t>(devicePath, 0);
  const auto subtype = ReadAt<uint8_t>(devicePath, 1);
  constexpr uint8_t kTypeMask = 0x7F;
  return type && subtype && DevicePathKind{DevicePathType(*type & kTypeMask), *subtype} == path_node::kBbs;
}

bool BootOption::legacy() const { return DevicePathIsLegacy(devicePath); }

std::optional<String> BlockDeviceSizeText(Bytes devicePath) {
  const std::optional<OwnedDevicePath> path = FirstInstance(devicePath);
  if (!path) return std::nullopt;
  const std::vector<DevicePathNode> nodes = path->Nodes();
  const bool sized = std::any_of(nodes.begin(), nodes.end(), [](const DevicePathNode& node) {
    return std::find(std::begin(kSizedDiskNodes), std::end(kSizedDiskNodes), node.kind) != std::end(kSizedDiskNodes);
  });
  if (!sized) return std::nullopt;

  Handle handle = nullptr;
  BlockIoProtocol* blocks = BlockIoFor(*path, &handle);
  if (!blocks) return std::nullopt;
  // A partition counts as the disk that holds it.
  OwnedDevicePath disk = OwnedDevicePath::Of(handle);
  while (blocks->media->logicalPartition && !disk.empty()) {
    disk = WithoutLastNode(disk);
    Handle outer = nullptr;
    BlockIoProtocol* outerBlocks = BlockIoFor(disk, &outer);
    if (!outerBlocks) break;
    if (!outerBlocks->media->logicalPartition) {
      blocks = outerBlocks;
      break;
    }
    disk = OwnedDevicePath::Of(outer);
  }
  const BlockIoMedia& media = *blocks->media;
  if (!media.mediaPresent || media.blockSize == kUnknownBlockSize) return std::nullopt;
  const uint64_t mebibytes = ((media.lastBlock + 1) * media.blockSize) >> kBytesToMebibytesShift;
  return StrFormat(StringView(u" (%dMB) "), mebibytes);
}

uint16_t OrderMarkerFor(const std::vector<BootOption>& options) {
  uint16_t marker = kHighestMarker;
  auto used = [&](uint16_t number) {
    return std::any_of(options.begin(), options.end(),
                       [&](const BootOption& option) { return option.number == number; });
  };
  while (marker > 0 && used(marker)) --marker;
  return marker;
}

std::vector<uint16_t> OrderRebuilt(const std::vector<uint16_t>& stored, const std::vector<BootOption>& options) {
  std::vector<uint16_t> order;
  order.reserve(options.size());
  auto named = [&](uint16_t number) { return std::find(order.begin(), order.end(), number) != order.end(); };
  for (uint16_t number : stored) {
    const bool activeOption = std::any_of(options.begin(), options.end(), [&](const BootOption& option) {
      return option.number == number && option.active();
    });
    if (activeOption && !named(number)) order.push_back(number);
  }
  for (const BootOption& option : options) {
    if (option.active() && !named(option.number)) order.push_back(option.number);
  }
  for (const BootOption& option : options) {
    if (!option.active() && !named(option.number)) order.push_back(option.number);
  }
  return order;
}

Status BootOptions::BootOptionsEnumerate() {
  bootMarker_ = driverMarker_ = kHighestMarker;
  boot_.clear();
  driver_.clear();
  const auto collation = Collation::Locate();
  if (!collation) return collation.status();
  keys_.clear();

  const auto flow = kBootFlowVariable.ReadAs<uint32_t>();
  const bool singleOption = flow && *flow == kBootFlowFastBoot;
  if (singleOption) {
    // The fast path boots the first BootOrder entry and nothing else, so that entry is the only record.
    if (const std::optional<String> name = FirstBootOrderName()) {
      AddOption(boot_, {*name, kGlobalVariableGuid}, kBootPrefixLength, true);
    }
  } else {
    WalkVariableNames(&*collation);
  }

  bootMarker_ = OrderMarkerFor(boot_);
  driverMarker_ = OrderMarkerFor(driver_);
  boot_.shrink_to_fit();
  driver_.shrink_to_fit();
  keys_.shrink_to_fit();
  if (!singleOption) {
    BootOrderRebuild();
    DriverOrderRebuild();
  }
  return EFI_SUCCESS;
}

void BootOptions::BootKeyOptionsLoad() {
  keys_.clear();
  uint32_t attributes = kBootOptionSupportDefaultAttributes;
  uint32_t support = 0;
  if (auto stored = kBootOptionSupportVariable.ReadAs<uint32_t>(&attributes)) {
    support = *stored;
  } else {
    attributes = kBootOptionSupportDefaultAttributes;
  }
  kBootOptionSupportVariable.WriteAs(attributes, support | kBootOptionSupportKey);

  const auto collation = Collation::Locate();
  for (const VariableName& name : VariableNames()) {
    if (name.vendor != kGlobalVariableGuid || name.name.size() != kKeyPrefixLength + kNumberDigits) continue;
    // Without the firmware's collation the same case-blind match is made here.
    const bool matched = collation ? collation->Match(name.name, kKeyPattern)
                                   : EqualIgnoringCase(name.name.substr(0, kKeyPrefixLength), StringView(u"Key")) &&
                                         OptionNumberOf(name.name, kKeyPrefixLength);
    if (matched) AddKeyOption(name);
  }
  keys_.shrink_to_fit();
}

std::optional<String> BootOptions::FirstBootOrderName() {
  const auto order = needs_.VarReadCachedOrStored(engine_variable::kBootOrder);
  if (!order) return std::nullopt;
  const std::vector<uint16_t> entries = OrderEntries(*order);
  if (entries.empty()) return std::nullopt;
  return OptionVariableName(u"Boot", entries.front());
}

void BootOptions::WalkVariableNames(const Collation* collation) {
  for (const VariableName& name : VariableNames()) {
    // Only the global variables are options: the same name under another vendor is another program's variable,
    // and reading it under the global GUID would count the global option twice.
    if (name.vendor != kGlobalVariableGuid) continue;
    const size_t length = name.name.size();
    if (length == kBootPrefixLength + kNumberDigits || length == kDriverPrefixLength + kNumberDigits) {
      if (collation->Match(name.name, kBootPattern)) {
        AddOption(boot_, name, kBootPrefixLength, true);
      } else if (collation->Match(name.name, kDriverPattern)) {
        AddOption(driver_, name, kDriverPrefixLength, false);
      }
    } else if (length == kKeyPrefixLength + kNumberDigits && collation->Match(name.name, kKeyPattern)) {
      AddKeyOption(name);
    }
  }
}

void BootOptions::AddOption(std::vector<BootOption>& options, const VariableName& name, size_t prefixLength,
                            bool withSize) {
  const std::optional<uint16_t> number = OptionNumberOf(name.name, prefixLength);
  if (!number) return;
  const auto stored = Variable{name.name.c_str(), kGlobalVariableGuid}.Read();
  if (!stored) return;
  const auto fields = LoadOptionParse(*stored);
  if (!fields) {
    DebugPrint("boot options: %s is malformed and is passed over", name.name.c_str());
    return;
  }
  BootOption option{.number = *number,
                    .attributes = fields->attributes,
                    .name = fields->description,
                    .devicePath = {fields->filePathList.begin(), fields->filePathList.end()},
                    .optionalData = {fields->optionalData.begin(), fields->optionalData.end()}};
  if (withSize) {
    if (const std::optional<String> size = BlockDeviceSizeText(option.devicePath)) {
      while (!option.name.empty() && option.name.back() == u' ') option.name.pop_back();
      option.name += *size;
    }
  }
  options.push_back(std::move(option));
}

void BootOptions::AddKeyOption(const VariableName& name) {
  const auto stored = Variable{name.name.c_str(), kGlobalVariableGuid}.Read();
  if (!stored) return;
  const auto fields = KeyOptionParse(*stored);
  if (!fields) return;
  const String target = OptionVariableName(u"Boot", fields->optionNumber);
  const auto option = Variable{target.c_str(), kGlobalVariableGuid}.Read();
  // A key may only start an option that the list holds: a malformed one is passed over there, and so here.
  if (!option || !LoadOptionParse(*option)) return;
  uint32_t crc = 0;
  if (Failed(gBoot->CalculateCrc32(option->data(), option->size(), &crc))) return;
  if (crc == 0 || crc != fields->optionCrc) return;
  keys_.push_back({.scanCode = fields->scanCode,
                   .unicodeChar = fields->unicodeChar,
                   .shiftState = fields->shiftState,
                   .optionNumber = fields->optionNumber,
                   .optionCrc = fields->optionCrc});
}

void BootOptions::BootOrderRebuild() {
  const auto stored = kBootOrderVariable.Read();
  const std::vector<uint16_t> order = OrderRebuilt(stored ? OrderEntries(*stored) : std::vector<uint16_t>{}, boot_);
  kBootOrderVariable.Write(kVariableNvBootRuntime, BytesOfElements(order));
  needs_.LegacyDevOrderRebuild();
  needs_.VarCacheReloadOne(engine_variable::kBootOrder);
  needs_.VarCacheReloadOne(engine_variable::kLegacyDevOrder);
  kBootManagerVariable.WriteAs(kManagerAttributes, static_cast<uint16_t>(boot_.size()));
  kBootNowCountVariable.WriteAs(kManagerAttributes, BootEntryCount());
}

void BootOptions::DriverOrderRebuild() {
  const auto stored = kDriverOrderVariable.Read();
  const std::vector<uint16_t> order = OrderRebuilt(stored ? OrderEntries(*stored) : std::vector<uint16_t>{}, driver_);
  kDriverOrderVariable.Write(kVariableNvBootRuntime, BytesOfElements(order));
  kDriverManagerVariable.WriteAs(kManagerAttributes, static_cast<uint16_t>(driver_.size()));
  needs_.VarCacheReloadOne(engine_variable::kDriverOrder);
}

BootOption* BootOptions::BootOptionFind(uint16_t number) {
  const auto found = std::find_if(boot_.begin(), boot_.end(), [&](const BootOption& o) { return o.number == number; });
  return found == boot_.end() ? nullptr : &*found;
}

BootOption* BootOptions::DriverOptionFind(uint16_t number) {
  const auto found =
      std::find_if(driver_.begin(), driver_.end(), [&](const BootOption& o) { return o.number == number; });
  return found == driver_.end() ? nullptr : &*found;
}

uint16_t BootOptions::BootEntryCount() const {
  size_t count = 0;
  for (const BootOption& option : boot_) count += option.legacy() ? option.deviceCount : 1;
  return static_cast<uint16_t>(count);
}

bool BootOptions::BootOptionListed(uint16_t number) const {
  return std::any_of(boot_.begin(), boot_.end(),
                     [&](const BootOption& option) { return option.number == number && !option.hidden(); });
}

bool BootOptions::OptionSwitchedOff(OrderKind kind, uint16_t number) const {
  const std::vector<BootOption>& options = Options(kind);
  return std::any_of(options.begin(), options.end(), [&](const BootOption& option) {
    return option.number == number && !option.active() && !option.hidden();
  });
}
