#include "widgets/layout/page_layout.h"

#include <algorithm>
#include <optional>

#include "gui/tree/setup_tree.h"

namespace {

// A record of the page: the table up to its end record.
std::span<const PageItemRecord> Records(std::span<const PageItemRecord> table) {
  const auto end = std::ranges::find(table, WidgetTypeId::None, &PageItemRecord::widget);
  return table.first(static_cast<size_t>(end - table.begin()));
}

const PageObjectKind* KindOf(std::span<const PageObjectKind> kinds, uint32_t id) {
  const auto found = std::ranges::find(kinds, id, &PageObjectKind::id);
  return found == kinds.end() ? nullptr : &*found;
}

ItemSubKind SubKindOf(const PageItemRecord& record, const PageObjectKind* kind, PageTextRule texts) {
  const ItemSubKind chosen = kind ? kind->subKind : ItemSubKind::None;
  if (texts == PageTextRule::EveryText && record.text != 0 && !record.handler && chosen != kOwnActionButton)
    return kOwnPlainText;
  return chosen;
}

bool TakesText(const PageItemRecord& record, ItemSubKind subKind, PageTextRule texts) {
  if (record.text == 0) return false;
  return texts == PageTextRule::EveryText || subKind == kOwnTextById;
}

// The index of each record's parent: the first record of the parent's id, in table order. The root has none.
Result<std::vector<size_t>> ParentIndices(std::span<const PageItemRecord> records) {
  std::vector<size_t> parents(records.size(), 0);
  for (size_t at = 1; at < records.size(); ++at) {
    const auto parent = std::ranges::find(records, records[at].parent, &PageItemRecord::id);
    if (parent == records.end()) return EFI_INVALID_PARAMETER;
    parents[at] = static_cast<size_t>(parent - records.begin());
  }
  // Every record must lead up to the root; a walk longer than the table has gone round a circle.
  for (size_t at = 1; at < records.size(); ++at) {
    size_t up = at;
    for (size_t steps = 0; up != 0; ++steps) {
      if (steps == records.size()) return EFI_INVALID_PARAMETER;
      up = parents[up];
    }
  }
  return parents;
}

}  // namespace

SetupTreeNode* BuiltPage::Find(uint32_t objectId) const {
  if (!root_) return nullptr;
  if (root_->objectId == objectId) return root_.get();
  SetupTreeNode* found = nullptr;
  TreeForEach(*root_, [&](SetupTreeNode& node) {
    if (!found && node.objectId == objectId) found = &node;
  });
  return found;
}

OwnItemData* BuiltPage::DataOf(uint32_t objectId) const {
  SetupTreeNode* node = Find(objectId);
  return node && node->item ? node->item->OwnData() : nullptr;
}

void BuiltPage::TreePageFree(SetupTree& tree) {
  tree.FreePage(std::move(root_));
  data_.clear();
}

Result<BuiltPage> PageBuild(const PageLayout& layout, StyleScale scale) {
  const std::span<const PageItemRecord> records = Records(layout.records);
  if (records.empty()) return EFI_INVALID_PARAMETER;
  const std::vector<size_t> parents = TRY(ParentIndices(records));

  BuiltPage page;
  std::vector<std::unique_ptr<SetupTreeNode>> nodes;
  std::vector<SetupTreeNode*> byRecord;
  nodes.reserve(records.size());
  page.data_.reserve(records.size());
  for (const PageItemRecord& record : records) {
    const PageObjectKind* kind = KindOf(layout.kinds, record.id);
    auto data = std::make_unique<OwnItemData>();
    data->handler = record.handler;
    auto item = std::make_unique<GuiItem>();
    item->kind = GuiItemKind::Own;
    item->subKind = SubKindOf(record, kind, layout.texts);
    if (TakesText(record, item->subKind, layout.texts)) data->value = record.text;
    item->data = data.get();

    auto node = std::make_unique<SetupTreeNode>();
    node->item = std::move(item);
    node->valueFormat = record.format;
    node->widgetType = record.widget;
    node->dataType = kind ? kind->dataType : NodeDataType::None;
    node->reportEdits = record.handler != nullptr || (kind && kind->reportEdits);
    node->style = record.style;
    node->objectId = record.id;
    node->RaiseTo(NodeUpdateLevel::Content);
    byRecord.push_back(node.get());
    nodes.push_back(std::move(node));
    page.data_.push_back(std::move(data));
  }

  // Linking waits until every node exists, so that a parent may stand after its children; children keep table order.
  for (size_t at = 1; at < records.size(); ++at) TreeAppendChild(*byRecord[parents[at]], std::move(nodes[at]));
  page.root_ = std::move(nodes.front());
  TreeApplyStyles(*page.root_, layout.styles, scale);
  return page;
}
