#include "gui/tree/setup_tree.h"

#include <algorithm>
#include <utility>

#include "forms/setup_data.h"
#include "gui/tree/widget_needs.h"
#include "gui/view/render_manager.h"
#include "gui/view/screen.h"

namespace {

template <typename Visit>
void ForEachChild(SetupTreeNode& node, Visit&& visit) {
  for (SetupTreeNode* child = node.firstChild.get(); child; child = child->nextSibling.get()) visit(*child);
}

bool ShowsEngineItem(const SetupTreeNode& node) { return node.item && node.item->kind == GuiItemKind::Engine; }

// Own items whose widget takes input.
bool EditableOwnWidget(WidgetTypeId type) {
  switch (type) {
    case WidgetTypeId::Button:
    case WidgetTypeId::Switch:
    case WidgetTypeId::OptionList:
    case WidgetTypeId::EditBox:
    case WidgetTypeId::DropDown:
    case WidgetTypeId::ListenerTextItem:
    case WidgetTypeId::Clock:
    case WidgetTypeId::ImageButton:
    case WidgetTypeId::LabelledItem:
    case WidgetTypeId::TreeNode: return true;
    default: return false;
  }
}

bool Editable(const SetupTreeNode& node) {
  const GuiItem* item = node.item.get();
  if (!item) return false;
  if (item->kind == GuiItemKind::Own) {
    if (item->subKind == ItemSubKind::OwnFixedText || item->subKind == ItemSubKind::OwnFixedValue) return false;
    return EditableOwnWidget(node.widgetType);
  }
  if (item->kind != GuiItemKind::Engine) return false;
  if (item->subKind == ItemSubKind::PromptAsValue) return true;
  const Control* control = item->EngineControl();
  if (!control) return false;
  switch (item->subKind) {
    case ItemSubKind::Prompt:
      return !control->flags.readOnly &&
             (control->type == ControlType::Submenu || control->type == ControlType::Password ||
              control->type == ControlType::Action);
    case ItemSubKind::Value:
      switch (control->type) {
        case ControlType::Text:
        case ControlType::Date:
        case ControlType::Time:
        case ControlType::Subtitle:
        case ControlType::Action: return false;
        default: return !control->flags.readOnly;
      }
    default: return false;
  }
}

bool Contains(SetupTreeNode& root, const SetupTreeNode* node) {
  bool found = false;
  TreeForEach(root, [&](SetupTreeNode& at) { found = found || &at == node; });
  return found;
}

bool ContainsItem(SetupTreeNode& root, const GuiItem* item) {
  bool found = false;
  TreeForEach(root, [&](SetupTreeNode& at) { found = found || (item && at.item.get() == item); });
  return found;
}

}  // namespace

// ---- Widgets.

TreeWidget* SetupTree::CreateWidget(SetupTreeNode& node, CView& parent) {
  if (node.widgetType == WidgetTypeId::PlainView) {
    Ref<CView> view = CView::CreateRoot();
    view->SetWidth(static_cast<int32_t>(GuiScreen::Get().Width()));
    view->SetHeight(static_cast<int32_t>(GuiScreen::Get().Height()));
    node.SetPlainView(std::move(view));
    return nullptr;
  }
  TreeWidget* widget = needs_.widgets->CreateWidget(node.widgetType, parent);
  node.SetWidget(widget);
  return widget;
}

CView* SetupTree::ParentViewFor(SetupTreeNode& node) {
  if (!node.parent) return needs_.app->PageHolderView();
  if (CView* plain = node.parent->PlainView()) return plain;
  TreeWidget* widget = node.parent->Widget();
  return widget ? widget->ContentView() : nullptr;
}

uint32_t SetupTree::PageIdentity(SetupTreeNode& node) {
  if (node.pageIdentity == 0) node.pageIdentity = nextPageIdentity_++;
  return node.pageIdentity;
}

void SetupTree::BuildWidgets(SetupTreeNode& node) {
  if (!node.HasWidget())
    if (CView* parent = ParentViewFor(node)) CreateWidget(node, *parent);
  if (IsPageContainer(node.widgetType))
    if (CView* view = node.View()) view->SetId(PageIdentity(node));
  ForEachChild(node, [&](SetupTreeNode& child) { BuildWidgets(child); });
}

void SetupTree::ApplyAll(SetupTreeNode& node, ApplyMode mode) {
  if (node.widgetType != WidgetTypeId::PlainView) {
    if (mode == ApplyMode::Attributes)
      ApplyAttributes(node);
    else
      UpdateContent(node);
  }
  ForEachChild(node, [&](SetupTreeNode& child) { ApplyAll(child, mode); });
}

void SetupTree::ApplyAttributes(SetupTreeNode& node) {
  TreeWidget* widget = node.Widget();
  if (!widget) return;
  widget->SetItemId(node.item.get());
  if (node.attributes) widget->ApplyAttributes(*node.attributes);
  if (node.reportEdits || (ShowsEngineItem(node) && node.widgetType == WidgetTypeId::Text))
    widget->SetEventSink(needs_.values->EventSink());
}

void SetupTree::UpdateContent(SetupTreeNode& node) {
  TreeWidget* widget = node.Widget();
  if (!widget) return;
  if (node.dataType != NodeDataType::None) {
    std::unique_ptr<NodeData> record = needs_.values->BuildNodeData(node);
    widget->SetDataType(node.dataType);
    widget->SetData(std::move(record));
  }
  UpdateValueText(node);
  UpdateEditable(node);
  UpdateState(node);
}

void SetupTree::UpdateValueText(SetupTreeNode& node) {
  if (node.valueFormat == ValueFormatKind::None) return;
  std::vector<uint8_t> bytes;
  if (node.item) bytes = needs_.values->BuildValueText(*node.item);
  TreeWidget* widget = node.Widget();
  if (!widget) return;
  widget->SetValueFormat(node.valueFormat);
  widget->SetValueText(bytes);
  if (node.item) node.item->valueText = std::move(bytes);
}

void SetupTree::UpdateEditable(SetupTreeNode& node) {
  if (TreeWidget* widget = node.Widget()) widget->SetEditable(Editable(node), node.item.get());
}

void SetupTree::UpdateState(SetupTreeNode& node) {
  ItemState state = ItemState::Normal;
  if (node.item) {
    state = needs_.values->EvalState(*node.item);
    node.item->state = state;
  }
  TreeWidget* widget = node.Widget();
  if (!widget) return;
  widget->SetState(state);
  widget->Refresh();
}

void SetupTree::DetachWidget(SetupTreeNode& node) {
  // Held until every node has let go, so that the views die once, here, and not while the nodes still name them.
  Ref<CView> view(node.View());
  if (view)
    if (CView* parent = view->GetParent()) parent->RemoveChild(*view);
  TreeForEach(node, [](SetupTreeNode& at) { at.ForgetWidget(); });
}

void SetupTree::ApplyLevel(SetupTreeNode& node) {
  const NodeUpdateLevel level = std::exchange(node.updateLevel, NodeUpdateLevel::None);
  switch (level) {
    case NodeUpdateLevel::None:
      if (pageChanged_)
        if (TreeWidget* widget = node.Widget()) widget->Refresh();
      break;
    case NodeUpdateLevel::State: UpdateState(node); break;
    case NodeUpdateLevel::ValueText:
      UpdateValueText(node);
      UpdateState(node);
      break;
    case NodeUpdateLevel::Content: UpdateContent(node); break;
    case NodeUpdateLevel::Rebuild: break;
  }
}

void SetupTree::ApplyUpdates(SetupTreeNode& node) {
  if (node.updateLevel == NodeUpdateLevel::Rebuild) {
    node.updateLevel = NodeUpdateLevel::None;
    if (!pageChanged_) needs_.app->ClearFocus();
    needs_.app->ResetPointer();
    DetachWidget(node);
    BuildWidgets(node);
    ApplyAll(node, ApplyMode::Attributes);
    ApplyAll(node, ApplyMode::Content);
    return;
  }
  ApplyLevel(node);
  ForEachChild(node, [&](SetupTreeNode& child) { ApplyUpdates(child); });
}

// ---- Pages.

void SetupTree::ShowPage(SetupTreeNode* node, GuiItem* focus) {
  if (!node) return;
  RenderManager& render = RenderManager::Get();
  if (CView* tooltip = render.TooltipView()) {
    tooltip->SendToBack();
    tooltip->Invalidate();
  }
  pageChanged_ = false;

  CView* holder = needs_.app->PageHolderView();
  CView* shown = nullptr;
  if (holder && node->pageIdentity != 0)
    for (const Ref<CView>& child : holder->Children())
      if (child->GetId() == node->pageIdentity) shown = child.Get();

  bool changed = true;
  if (shown) {
    if (CView* view = node->View()) view->BringToFront();
    changed = node->item.get() != lastShownItem_ || node->item == nullptr;
  } else {
    BuildWidgets(*node);
    ApplyAll(*node, ApplyMode::Attributes);
  }
  if (changed) {
    needs_.app->CancelPointer();
    needs_.app->ClearFocus();
  }
  pageChanged_ = changed;

  ApplyUpdates(*node);
  PointPageTimer(*node);

  if (focus)
    if (SetupTreeNode* target = TreeFindByItem(focus, node))
      if (CView* view = target->View()) needs_.app->SetFocus(*view);
  needs_.app->EnsureFocus();

  if (shown && changed)
    if (CView* view = node->View()) view->AddDirtyArea();
  ShowOverlayFor(*node);

  lastShown_ = node;
  lastShownItem_ = node->item.get();
  render.SetKeyFallbackView(node->View());
  pageChanged_ = false;
}

void SetupTree::PointPageTimer(SetupTreeNode& node) {
  CView* view = node.View();
  if (pageTimer_ < 0) {
    if (pageTimerTried_ || !view) return;
    pageTimerTried_ = true;
    pageTimer_ = needs_.app->TakeViewTimer(*view, kPageTimerPeriod, kPageTimerPeriod);
    return;
  }
  if (&node != lastShown_) needs_.app->PointViewTimer(pageTimer_, view);
}

void SetupTree::ShowOverlayFor(SetupTreeNode& node) {
  TreeAppNeeds& app = *needs_.app;
  const bool overlayFree = needs_.pages->OverlayFreePage(node);
  if (overlayHidden_ && !overlayFree) {
    app.OverlayToggle();
    overlayHidden_ = false;
  }
  if (!app.OverlayEnabled() || overlayHidden_) return;
  if (overlayFree) {
    app.OverlayToggle();
    overlayHidden_ = true;
  } else {
    app.OverlayToFront();
  }
}

void SetupTree::ShowEnginePage(SetupTreeNode& node, const Page& page) {
  currentRoot_ = &node;
  currentFocusItem_ = node.item.get();
  currentPageIndex_ = page.index;
  if (SetupTreeNode* first = node.firstChild.get()) RefreshPageValues(*first);
  needs_.values->SyncPageControls(node, page);
  if (SetupTreeNode* rows = TreeFindByStyle(node.firstChild.get(), NodeStyleId::PageListOfRows)) {
    for (SetupTreeNode* row = rows->firstChild.get(); row; row = row->nextSibling.get()) {
      const OwnItemData* own = row->item ? row->item->OwnData() : nullptr;
      if (own && own->FirstWord() == page.form) {
        currentFocusItem_ = row->item.get();
        break;
      }
    }
  }
  ShowPage(&node, currentFocusItem_);
}

void SetupTree::ShowPageByIndex(PageIndex index) {
  for (SetupTreeNode* node : needs_.pages->AdvPageNodes()) {
    if (!node || !node->item || needs_.pages->AdvPageExcluded(*node)) continue;
    const auto* page = std::get_if<const Page*>(&node->item->data);
    if (!page || !*page || (*page)->index != index || (*page)->life != PageLife::Live) continue;
    ShowEnginePage(*node, **page);
    return;
  }
}

void SetupTree::ForgetPage(SetupTreeNode& root) {
  auto forgetNode = [&](SetupTreeNode*& node) {
    if (node && Contains(root, node)) node = nullptr;
  };
  auto forgetItem = [&](GuiItem*& item) {
    if (ContainsItem(root, item)) item = nullptr;
  };
  forgetNode(currentRoot_);
  forgetNode(currentTab_);
  forgetNode(lastShown_);
  forgetItem(currentFocusItem_);
  forgetItem(lastShownItem_);
}

void SetupTree::FreePage(std::unique_ptr<SetupTreeNode> root) {
  if (!root) return;
  ForgetPage(*root);
  DetachWidget(*root);
  root.reset();
}

// ---- Refresh.

void SetupTree::MarkChanged(SetupTreeNode& node) {
  if (node.dataType != NodeDataType::None || node.widgetType == WidgetTypeId::Group)
    node.RaiseTo(NodeUpdateLevel::Content);
  if (node.widgetType == WidgetTypeId::SetupPage && node.updateLevel == NodeUpdateLevel::None)
    node.updateLevel = NodeUpdateLevel::State;
  if (node.valueFormat != ValueFormatKind::None && node.item) {
    std::vector<uint8_t> bytes = needs_.values->BuildValueText(*node.item);
    if (!bytes.empty()) {
      node.item->valueText = std::move(bytes);
      node.RaiseTo(NodeUpdateLevel::ValueText);
    }
  }
  ForEachChild(node, [&](SetupTreeNode& child) { MarkChanged(child); });
}

void SetupTree::RefreshAllPages() {
  TreePageNeeds& pages = *needs_.pages;
  for (SetupTreeNode* root : {pages.FrontPageRoot(), pages.BootOrderPageRoot(), pages.BbsMenuPageRoot()})
    if (root && root->HasWidget()) MarkChanged(*root);
  pages.GuiPagesRefresh();
}

SetupTreeNode* SetupTree::FindVisiblePage(SetupTreeNode& node) {
  if (node.item && node.item->subKind == ItemSubKind::Page) return &node;
  SetupTreeNode* found = nullptr;
  TreeForEach(node, [&](SetupTreeNode& at) {
    if (found || &at == &node || !at.item || at.item->subKind != ItemSubKind::Page) return;
    CView* view = at.View();
    if (!at.HasWidget() || (view && view->GetVisible())) found = &at;
  });
  return found;
}

void SetupTree::RefreshRow(SetupTreeNode& row, bool withPrompt) {
  if (!row.item || row.item->subKind != ItemSubKind::ControlRow) return;
  const ItemState state = needs_.values->EvalState(*row.item);
  if (state != row.item->state) {
    row.item->state = state;
    row.RaiseTo(NodeUpdateLevel::State);
  }
  ForEachChild(row, [&](SetupTreeNode& child) {
    if (!child.item) return;
    GuiItem& item = *child.item;
    if (item.state != state) {
      item.state = state;
      child.RaiseTo(NodeUpdateLevel::State);
    }
    const bool value = item.subKind == ItemSubKind::Value;
    const bool prompt = item.subKind == ItemSubKind::Prompt;
    if (!value && !(prompt && withPrompt)) return;
    std::vector<uint8_t> bytes = needs_.values->BuildValueText(item);
    if (bytes.empty()) return;
    if (bytes != item.valueText) {
      item.valueText = std::move(bytes);
      child.RaiseTo(NodeUpdateLevel::ValueText);
    } else if (child.style == NodeStyleId::PopupValue) {
      // A popup's list may have changed while its shown value did not.
      child.RaiseTo(NodeUpdateLevel::Content);
    }
  });
}

void SetupTree::RefreshPageValues(SetupTreeNode& node, bool withPrompt) {
  SetupTreeNode* page = &node;
  if (node.item && node.item->subKind == ItemSubKind::PageGroup) page = FindVisiblePage(node);
  if (!page || !ShowsEngineItem(*page)) return;
  ForEachChild(*page, [&](SetupTreeNode& child) { RefreshRow(child, withPrompt); });
}

void SetupTree::OnEngineRefresh() {
  if (pagesRefresh_) {
    RefreshAllPages();
    pagesRefresh_ = false;
  } else if (currentRoot_ && currentRoot_ == needs_.pages->AdvPageRoot()) {
    if (currentTab_) RefreshPageValues(*currentTab_);
  } else if (currentRoot_ && currentRoot_->firstChild) {
    RefreshPageValues(*currentRoot_->firstChild);
  }
  if (currentRoot_) ApplyUpdates(*currentRoot_);
}

void SetupTree::MarkPopupValues(SetupTreeNode& node) {
  TreeForEach(node, [](SetupTreeNode& at) {
    if (at.dataType != NodeDataType::None && at.style == NodeStyleId::PopupValue) at.RaiseTo(NodeUpdateLevel::Content);
  });
}

void SetupTree::MarkEditValues(SetupTreeNode& node) {
  TreeForEach(node, [](SetupTreeNode& at) {
    if (at.dataType == NodeDataType::None || at.style != NodeStyleId::EditValue) return;
    at.RaiseTo(NodeUpdateLevel::Content);
    if (at.parent) at.parent->RaiseTo(NodeUpdateLevel::ValueText);
  });
}
