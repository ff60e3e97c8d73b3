#include "board/boot/boot_policy.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/file_system.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace board {

namespace {

constexpr size_t kNumberDigits = 4;
constexpr unsigned kHexDigitBits = 4;
constexpr uint32_t kOptionActive = 0x1;
// Key####: key data and the CRC of its option, then the number of the Boot#### that it starts.
constexpr size_t kKeyTargetOffset = 8;
constexpr uint64_t kOpenRead = 0x1;
constexpr uint16_t kMaxOptionNumber = 0xFFFF;
// The firmware makes its menu Boot0000 again at every start, over whatever has that number.
constexpr uint16_t kFirstDiskOption = 1;
constexpr Variable kBootOrder{u"BootOrder", kGlobalVariableGuid};

// The number of a name of the form <prefix>#### with exactly four hexadecimal digits.
std::optional<uint16_t> NumberOf(StringView name, StringView prefix) {
  if (name.size() != prefix.size() + kNumberDigits || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  uint16_t number = 0;
  for (char16_t digit : name.substr(prefix.size())) {
    const int value = HexDigitValue(digit);
    if (value < 0) return std::nullopt;
    number = static_cast<uint16_t>(number << kHexDigitBits | value);
  }
  return number;
}

struct StoredOption {
  uint16_t number;
  std::optional<OwnedDevicePath> path;  // nothing for an option that does not parse
};

// The firmware's built-in applications (its menu among them) live in its own volumes as firmware files.
bool IsFirmwareApplication(const OwnedDevicePath& path) {
  const std::vector<DevicePathNode> nodes = path.Nodes();
  return std::any_of(nodes.begin(), nodes.end(),
                     [](const DevicePathNode& node) { return node.kind == path_node::kFirmwareFile; });
}

bool HasRemovableMediaLoader(Handle device) {
  auto* fileSystem = ProtocolOn<SimpleFileSystemProtocol>(device);
  FileProtocol* root = nullptr;
  if (!fileSystem || Failed(fileSystem->OpenVolume(fileSystem, &root))) return false;
  FileProtocol* file = nullptr;
  const bool found = Succeeded(root->Open(root, &file, kRemovableMediaLoader, kOpenRead, 0));
  if (found) file->Close(file);
  root->Close(root);
  return found;
}

std::vector<uint8_t> LoadOption(StringView description, const OwnedDevicePath& path) {
  ByteWriter out;
  out.U32(kOptionActive).U16(static_cast<uint16_t>(path.bytes().size())).Utf16String(description).Bytes(path.bytes());
  return out.Take();
}

}  // namespace

std::optional<OwnedDevicePath> OptionPath(Bytes option) {
  ByteReader in(option);
  if (Failed(in.Skip(sizeof(uint32_t)))) return std::nullopt;
  const auto length = in.U16();
  if (!length || !in.Utf16String()) return std::nullopt;
  const auto list = in.Bytes(*length);
  if (!list) return std::nullopt;
  auto path = OwnedDevicePath::Parse(*list);
  if (!path) return std::nullopt;
  return *std::move(path);
}

BootPolicyResult BootOptionsPrepare() {
  BootPolicyResult result;
  std::vector<StoredOption> options;
  std::vector<uint16_t> dropped;
  const std::vector<VariableName> names = VariableNames();
  for (const VariableName& name : names) {
    if (name.vendor != kGlobalVariableGuid) continue;
    const std::optional<uint16_t> number = NumberOf(name.name, u"Boot");
    if (!number) continue;
    const auto stored = name.variable().Read();
    std::optional<OwnedDevicePath> path = stored ? OptionPath(*stored) : std::nullopt;
    if (path && IsFirmwareApplication(*path)) {
      name.variable().Delete();
      dropped.push_back(*number);
      DebugPrint("board: dropped the firmware's own option %s", name.name.c_str());
      ++result.dropped;
      continue;
    }
    options.push_back({*number, std::move(path)});
  }
  // The firmware's hot keys start its own applications; keys that another program made for other options stay.
  for (const VariableName& name : names) {
    if (name.vendor != kGlobalVariableGuid || !NumberOf(name.name, u"Key")) continue;
    const auto key = name.variable().Read();
    const auto target = key ? ReadAt<uint16_t>(*key, kKeyTargetOffset) : Result<uint16_t>(EFI_NOT_FOUND);
    if (!target || std::count(dropped.begin(), dropped.end(), *target) == 0) continue;
    name.variable().Delete();
    DebugPrint("board: dropped the firmware's hot key %s", name.name.c_str());
    ++result.dropped;
  }

  const auto stored = kBootOrder.Read();
  std::vector<uint16_t> order = stored ? ElementsOf<uint16_t>(*stored) : std::vector<uint16_t>{};
  std::erase_if(order, [&](uint16_t number) { return std::count(dropped.begin(), dropped.end(), number) > 0; });

  auto used = [&](uint16_t number) {
    return std::any_of(options.begin(), options.end(), [&](const StoredOption& o) { return o.number == number; });
  };
  size_t disk = 0;
  for (Handle device : HandlesWith(SimpleFileSystemProtocol::kGuid)) {
    if (!HasRemovableMediaLoader(device)) continue;
    ++disk;
    const OwnedDevicePath path = FileDevicePath(device, kRemovableMediaLoader);
    const bool known =
        std::any_of(options.begin(), options.end(), [&](const StoredOption& o) { return o.path && *o.path == path; });
    if (known) continue;
    uint16_t number = kFirstDiskOption;
    while (number < kMaxOptionNumber && used(number)) ++number;
    if (used(number)) break;
    const String name = StrFormat(StringView(u"Boot%04X"), number);
    const String description = StrFormat(StringView(u"Disk %u"), disk);
    if (Failed(
            Variable{name.c_str(), kGlobalVariableGuid}.Write(kVariableNvBootRuntime, LoadOption(description, path)))) {
      continue;
    }
    options.push_back({number, path});
    order.push_back(number);
    DebugPrint("board: %s boots %s of disk %u", name.c_str(), kRemovableMediaLoader, disk);
    ++result.added;
  }
  kBootOrder.Write(kVariableNvBootRuntime, BytesOfElements(order));
  return result;
}

}  // namespace board
