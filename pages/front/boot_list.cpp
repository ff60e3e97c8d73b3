#include "pages/front/boot_list.h"

#include <algorithm>

#include "engine/boot/boot_options.h"
#include "gui/tree/setup_tree.h"
#include "uefi/device_path.h"

namespace {

// A BBS node's payload begins with its device type.
constexpr size_t kBbsDeviceTypeSize = sizeof(uint16_t);
constexpr uint16_t kBbsFloppy = 1;
constexpr uint16_t kBbsCdrom = 3;
constexpr uint16_t kBbsUsb = 5;

// The entries show the option's name as the framework formats it.
constexpr ValueFormatKind kEntryFormat{105};

}  // namespace

BootDeviceClass BootOptionDeviceClass(Bytes devicePath) {
  const Result<OwnedDevicePath> path = OwnedDevicePath::Parse(devicePath);
  if (!path) return BootDeviceClass::Other;
  const std::vector<DevicePathNode> nodes = path->Nodes();
  if (nodes.empty()) return BootDeviceClass::Other;
  const DevicePathNode& first = nodes.front();
  if (first.kind == path_node::kCdRom) return BootDeviceClass::Cdrom;
  if (first.kind != path_node::kBbs || first.payload.size() < kBbsDeviceTypeSize) return BootDeviceClass::Other;
  switch (static_cast<uint16_t>(first.payload[0] | first.payload[1] << 8)) {
    case kBbsFloppy: return BootDeviceClass::Floppy;
    case kBbsCdrom: return BootDeviceClass::Cdrom;
    case kBbsUsb: return BootDeviceClass::Usb;
    default: return BootDeviceClass::Other;
  }
}

std::vector<uint16_t> BootOrderWords(Bytes order) {
  std::vector<uint16_t> words;
  words.reserve(order.size() / sizeof(uint16_t));
  for (size_t at = 0; at + 1 < order.size(); at += sizeof(uint16_t))
    words.push_back(static_cast<uint16_t>(order[at] | order[at + 1] << 8));
  return words;
}

std::vector<uint8_t> BootOrderBytes(std::span<const uint16_t> order) {
  std::vector<uint8_t> bytes;
  bytes.reserve(order.size() * sizeof(uint16_t));
  for (const uint16_t entry : order) {
    bytes.push_back(static_cast<uint8_t>(entry));
    bytes.push_back(static_cast<uint8_t>(entry >> 8));
  }
  return bytes;
}

std::vector<uint16_t> BootListShownOptions(std::span<const uint16_t> order, const BootOptions& options) {
  std::vector<uint16_t> shown;
  for (const uint16_t number : order) {
    if (!options.BootOptionListed(number) || std::ranges::find(shown, number) != shown.end()) continue;
    shown.push_back(number);
  }
  return shown;
}

std::optional<std::vector<uint16_t>> BootOrderShownReordered(std::span<const uint16_t> order,
                                                             std::span<const uint16_t> dragged) {
  // The slot of each dragged option: its first place in the order, and no option twice.
  std::vector<size_t> slots;
  slots.reserve(dragged.size());
  for (size_t i = 0; i < dragged.size(); ++i) {
    if (std::find(dragged.begin(), dragged.begin() + static_cast<ptrdiff_t>(i), dragged[i]) !=
        dragged.begin() + static_cast<ptrdiff_t>(i))
      return std::nullopt;
    const auto at = std::ranges::find(order, dragged[i]);
    if (at == order.end()) return std::nullopt;
    slots.push_back(static_cast<size_t>(at - order.begin()));
  }
  std::ranges::sort(slots);
  std::vector<uint16_t> reordered(order.begin(), order.end());
  for (size_t i = 0; i < slots.size(); ++i) reordered[slots[i]] = dragged[i];
  return reordered;
}

void ListEntries::Start(SetupTree& tree, SetupTreeNode& list) {
  Free(tree);
  list_ = &list;
}

void ListEntries::Add(ItemSubKind subKind, uint64_t value, NodeStyleId style, std::span<const StyleEntry> styles,
                      StyleScale scale) {
  if (!list_) return;
  auto data = std::make_unique<OwnItemData>();
  data->value = value;
  auto item = std::make_unique<GuiItem>();
  item->kind = GuiItemKind::Own;
  item->subKind = subKind;
  item->data = data.get();
  auto node = std::make_unique<SetupTreeNode>();
  node->item = std::move(item);
  node->valueFormat = kEntryFormat;
  node->widgetType = WidgetTypeId::Button;
  node->reportEdits = true;
  node->style = style;
  node->RaiseTo(NodeUpdateLevel::Content);
  TreeApplyStyles(*node, styles, scale);
  entries_.push_back(&TreeAppendChild(*list_, std::move(node)));
  data_.push_back(std::move(data));
  // The list makes its widgets again, with the new entry among them.
  list_->RaiseTo(NodeUpdateLevel::Rebuild);
}

void ListEntries::Free(SetupTree& tree) {
  if (list_) {
    for (SetupTreeNode* entry : entries_) tree.FreePage(TreeRemoveChild(*list_, *entry));
    list_->RaiseTo(NodeUpdateLevel::Rebuild);
  }
  entries_.clear();
  data_.clear();
  list_ = nullptr;
}

void BootListFill(ListEntries& list, SetupTree& tree, SetupTreeNode& node, std::span<const BootListEntry> entries,
                  const BootListLooks& looks, std::span<const StyleEntry> styles, StyleScale scale) {
  list.Start(tree, node);
  for (const BootListEntry& entry : entries) {
    NodeStyleId style = looks.other;
    switch (entry.deviceClass) {
      case BootDeviceClass::Floppy: style = looks.floppy; break;
      case BootDeviceClass::Cdrom: style = looks.cdrom; break;
      case BootDeviceClass::Usb: style = looks.usb; break;
      case BootDeviceClass::Other: break;
    }
    list.Add(kBootListEntryItem, entry.option, style, styles, scale);
  }
}
