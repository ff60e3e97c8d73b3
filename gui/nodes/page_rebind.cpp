#include "gui/nodes/page_rebind.h"

namespace {

// The Advanced page's page node of `index`; null when none, or when it is pending removal.
SetupTreeNode* PageNodeOf(TreePageNeeds& pages, PageIndex index) {
  for (SetupTreeNode* node : pages.AdvPageNodes()) {
    if (!node || !node->item || pages.AdvPageExcluded(*node)) continue;
    if (node->item->pageIndex == index) return node;
  }
  return nullptr;
}

bool IsPageNode(const SetupTreeNode* node) { return node && node->item && node->item->subKind == ItemSubKind::Page; }

void BindPathItems(SetupTreeNode& heading, const Page& page) {
  TreeForEach(heading, [&](SetupTreeNode& node) {
    if (!node.item || node.item->subKind != kOwnPagePath) return;
    if (auto* const* path = std::get_if<OwnPathData*>(&node.item->data); path && *path) (*path)->page = &page;
  });
}

void BindControl(SetupTreeNode& row, const Control& control) {
  auto bind = [&](SetupTreeNode& node) {
    if (!node.item) return;
    node.item->data = &control;
    node.item->instance.reset();
  };
  bind(row);
  // The row's prompt, value and help. A part with a record of its page's, such as a board reading beside the
  // prompt, keeps its record, which names the control itself.
  constexpr int kRowParts = 3;
  int parts = 0;
  for (SetupTreeNode* child = row.firstChild.get(); child && parts < kRowParts; child = child->nextSibling.get()) {
    if (child->item && std::holds_alternative<OwnItemData*>(child->item->data)) continue;
    bind(*child);
    ++parts;
  }
}

// A row that no control of the page took any more: it shows nothing until the page is built again.
void Unbind(SetupTreeNode& row) {
  TreeForEach(row, [](SetupTreeNode& node) {
    if (!node.item || node.item->kind != GuiItemKind::Engine) return;
    node.item->data = std::monostate{};
    node.item->instance.reset();
  });
}

SetupTreeNode* NextRow(SetupTreeNode* row) {
  while (row && !(row->item && row->item->subKind == ItemSubKind::ControlRow)) row = row->nextSibling.get();
  return row;
}

void RebindRows(const SetupData& setup, SetupTreeNode& shown, const Page& page, ControlTemplates& templates) {
  SetupTreeNode* row = shown.firstChild.get();
  if (IsPageNode(row)) {
    BindPathItems(*row, page);
    row = row->nextSibling.get();
  }
  for (const ControlIndex index : page.controls) {
    row = NextRow(row);
    if (!row) return;
    if (index >= setup.controls.size()) continue;
    const Control& control = setup.controls[index];
    if (templates.IsTemplate(control)) {
      templates.AddControlNodes(row, control, TemplateMode::Rebind);
    } else {
      BindControl(*row, control);
      row = row->nextSibling.get();
    }
  }
  for (row = NextRow(row); row; row = NextRow(row->nextSibling.get())) Unbind(*row);
}

}  // namespace

void TreeRebindPages(const SetupData& setup, TreePageNeeds& pages, SetupTree& tree, ControlTemplates& templates) {
  for (const Page& page : setup.pages) {
    if (!page.hii || page.life != PageLife::Live) continue;
    SetupTreeNode* node = PageNodeOf(pages, page.index);
    if (!node || node->item->formId != page.form) continue;
    node->item->data = &page;
    SetupTreeNode* shown = tree.FindVisiblePage(*node);
    if (!shown || !shown->item) continue;
    shown->item->data = &page;
    RebindRows(setup, *shown, page, templates);
  }
}
