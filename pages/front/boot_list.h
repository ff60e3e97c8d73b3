// The boot lists that the boot-order page and the Brisk page show: which options of a BootOrder a list shows, the
// device class that picks an entry's look, the entries themselves (one button a shown option, in BootOrder's order),
// and the way back from a list that the user dragged into a new order to a whole BootOrder. A list shows only some
// of the order's entries: the dragged order permutes only the slots that the shown options hold, so every option,
// shown or not, stays in the order exactly once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gui/nodes/style_table.h"
#include "gui/tree/setup_tree_node.h"
#include "uefi/base.h"

class BootOptions;
class SetupTree;

// The kind of device that an option boots, by the first node of its device path; it picks the entry's picture.
enum class BootDeviceClass : uint8_t { Floppy = 1, Other = 2, Cdrom = 3, Usb = 5 };
BootDeviceClass BootOptionDeviceClass(Bytes devicePath);

// BootOrder's bytes as its u16 entries (an odd last byte is no entry), and back.
std::vector<uint16_t> BootOrderWords(Bytes order);
std::vector<uint8_t> BootOrderBytes(std::span<const uint16_t> order);

// The options of `order` that a boot list shows, in order: every entry that names an option which exists and is
// not hidden, each once. The disabled-entry marker and numbers without an option keep their places unshown.
std::vector<uint16_t> BootListShownOptions(std::span<const uint16_t> order, const BootOptions& options);

// `order` with the slots of the shown options taken, in slot order, by `dragged`: the shown options in the order the
// user left them. Nothing when `dragged` is no rearrangement of options that `order` holds, each once (a list that
// did not come from this order).
std::optional<std::vector<uint16_t>> BootOrderShownReordered(std::span<const uint16_t> order,
                                                             std::span<const uint16_t> dragged);

// The buttons that a page adds under one of its list nodes at run time: it makes them, owns their item records, and
// takes them out again.
class ListEntries {
 public:
  ListEntries() = default;
  ListEntries(const ListEntries&) = delete;
  ListEntries& operator=(const ListEntries&) = delete;

  // Takes the earlier entries out and makes `list` the node that the next ones go under.
  void Start(SetupTree& tree, SetupTreeNode& list);
  // Appends a button of the own item `subKind` with `value`, styled from the page's table and flagged for its
  // content; the list makes its widgets again.
  void Add(ItemSubKind subKind, uint64_t value, NodeStyleId style, std::span<const StyleEntry> styles,
           StyleScale scale);
  // Takes the entries out of their list and out of the tree's hands, and frees them with their records, once.
  void Free(SetupTree& tree);
  size_t Count() const { return entries_.size(); }

 private:
  SetupTreeNode* list_ = nullptr;
  std::vector<SetupTreeNode*> entries_;
  std::vector<std::unique_ptr<OwnItemData>> data_;
};

// The entries of a boot list: one a shown option, in BootOrder's order, each with its device class's look.
struct BootListEntry {
  uint16_t option = 0;
  BootDeviceClass deviceClass = BootDeviceClass::Other;
};
struct BootListLooks {
  NodeStyleId floppy;
  NodeStyleId other;
  NodeStyleId cdrom;
  NodeStyleId usb;
};
// The own item of a boot list's entry: the framework shows the option's name, the first u16 of the item's value.
inline constexpr ItemSubKind kBootListEntryItem{0x10054};
void BootListFill(ListEntries& list, SetupTree& tree, SetupTreeNode& node, std::span<const BootListEntry> entries,
                  const BootListLooks& looks, std::span<const StyleEntry> styles, StyleScale scale);
