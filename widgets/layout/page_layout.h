// The one builder of the program's own pages and dialogs. A page is written as data: its layout table (one record an
// object on the screen), the own-item kind of the objects that the setup tree must tell apart, and its style table.
// `PageBuild` turns that into a tree of setup-tree nodes, each with an own item, linked by the records' parent ids,
// with the style table's attributes applied. The `BuiltPage` it gives owns the tree and every own-item record of it,
// and nothing else: an item that a caller later points at an engine control or at the caller's own list still names
// that, and freeing the page leaves it alone.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gui/nodes/style_table.h"
#include "gui/tree/page_items.h"
#include "gui/tree/setup_tree_node.h"
#include "uefi/status.h"

class SetupTree;

// The own items that a page's objects show, by object id. Objects that no entry names show a plain item of sub-kind 0.
struct PageObjectKind {
  uint32_t id = 0;
  ItemSubKind subKind = ItemSubKind::None;
  NodeDataType dataType = NodeDataType::None;
  // The widget reports its events to the tree even without a handler.
  bool reportEdits = false;
};

// The own item of a text shown by its string id, and the one that a page's texts without a handler take.
inline constexpr ItemSubKind kOwnTextById{0x10030};
inline constexpr ItemSubKind kOwnPlainText{0x10013};
inline constexpr ItemSubKind kOwnActionButton{0x10028};

// Which records' string ids go into their items.
enum class PageTextRule : uint8_t {
  // Only objects shown by string id take it (the fixed pages and the dialogs).
  TextItemsOnly,
  // Every record with a string id takes it; one without a handler becomes a plain text unless it is an action
  // button (the pages whose tables are pruned before they are built).
  EveryText,
};

struct PageLayout {
  // The first record is the page's root; a record without a widget ends the table.
  std::span<const PageItemRecord> records;
  std::span<const PageObjectKind> kinds;
  std::span<const StyleEntry> styles;
  PageTextRule texts = PageTextRule::TextItemsOnly;
};

class BuiltPage {
 public:
  BuiltPage() = default;
  BuiltPage(BuiltPage&&) = default;
  BuiltPage& operator=(BuiltPage&&) = default;

  SetupTreeNode* Root() const { return root_.get(); }
  explicit operator bool() const { return root_ != nullptr; }
  // The first node of the object in tree order; null when the page has none.
  SetupTreeNode* Find(uint32_t objectId) const;
  // The own-item record of the object's first node; null when it has none.
  OwnItemData* DataOf(uint32_t objectId) const;

  // Takes the page out of the tree's hands (its views, and the current-page state that names it) and frees it.
  void TreePageFree(SetupTree& tree);

 private:
  friend Result<BuiltPage> PageBuild(const PageLayout& layout, StyleScale scale);

  // Declared first so that it goes last: the items that name these records go with the tree.
  std::vector<std::unique_ptr<OwnItemData>> data_;
  std::unique_ptr<SetupTreeNode> root_;
};

// Builds the page. EFI_INVALID_PARAMETER for a table without a root, or one whose records name a parent that the
// table lacks or that leads round in a circle.
Result<BuiltPage> PageBuild(const PageLayout& layout, StyleScale scale);
