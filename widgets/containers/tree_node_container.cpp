/*
 * Draws and drives one collapsible node of a tree: a header with a label and icons, over a child
 * host whose layout stacks the label and the nested nodes. Folding keeps the children and only
 * switches their visibility and layout exclusion; the host then lays out again, and a listener on
 * it passes the new content height to a node that sizes itself. Nodes store no links to each
 * other: helpers find parents, neighbours and the enclosing list by walking the view tree.
 * Keyboard moves use those walks to pick a node and focus it, and a focused node scrolls the
 * list's rows until its header shows.
 */
#include "widgets/containers/tree_node_container.h"

#include <algorithm>

#include "gui/app/application.h"
#include "gui/controls/root_control.h"
#include "gui/kit/canvas.h"
#include "gui/kit/picture.h"
#include "gui/time/update_queue.h"
#include "gui/view/view_images.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/containers/container_classes.h"
#include "widgets/containers/container_codes.h"
#include "widgets/containers/container_focus.h"
#include "widgets/containers/vertical_list_container.h"
#include "widgets/text/text_look.h"
#include "widgets/text/value_format.h"

const ControlClass kTreeNodeContainerClass{"CTreeNodeContainer"};

namespace {

// The container parameters (340-347) that place a node's children: start x, start y, an unused third, spacing.
constexpr size_t kStartX = 2;
constexpr size_t kStartY = 3;
constexpr size_t kSpacing = 5;

// The action icon's square at the header's right end, as a click finds it, and the smaller zone that lights it.
constexpr int32_t kActionSquare = 23;
constexpr int32_t kActionHoverLeft = 15;
constexpr int32_t kActionHoverRight = 5;
constexpr int32_t kActionHoverTop = 7;
constexpr int32_t kActionHoverBottom = 21;
// Icons are centred on this line of the header, and the action icon stands this far from its right end.
constexpr int32_t kIconMiddle = 11;
constexpr int32_t kActionIconMargin = 5;

// Gives null for a missing view as well as for one of another kind, so the walks below can pass in
// whatever they meet. The kind check has to come before the cast, which checks nothing itself.
CTreeNodeContainer* NodeOf(CView* view) {
  if (!view || !ViewIsOfKind(*view, kTreeNodeContainerClass)) return nullptr;
  return static_cast<CTreeNodeContainer*>(view->GetControl());
}

// A view that Up and Down stop at: a node with a height that is not hidden.
CTreeNodeContainer* Qualifying(CView* view) {
  CTreeNodeContainer* node = NodeOf(view);
  return node && view->GetHeight() != 0 && !node->Hidden() ? node : nullptr;
}

// A child node lies in its parent's host view, so the climb passes views that are no nodes before
// it meets one. It starts above `view`, so a node never finds itself, and null means a top-level
// node.
CTreeNodeContainer* ParentNode(const CView& view) {
  for (CView* up = view.GetParent(); up; up = up->GetParent()) {
    if (CTreeNodeContainer* node = NodeOf(up)) return node;
  }
  return nullptr;
}

CVerticalListContainer* EnclosingList(const CView& view) {
  for (CView* up = view.GetParent(); up; up = up->GetParent()) {
    if (ViewIsOfKind(*up, kVerticalListContainerClass)) return static_cast<CVerticalListContainer*>(up->GetControl());
  }
  return nullptr;
}

// The nearest qualifying view from `from` backwards; inside an unfolded node, the last visible node of its subtree.
CTreeNodeContainer* LastVisibleFrom(CView* from) {
  for (CView* view = from; view; view = view->GetPreviousSibling()) {
    CTreeNodeContainer* node = Qualifying(view);
    if (!node) continue;
    // Example: for siblings A and B, with B unfolded over B1 and B2, a walk from B returns B2. If
    // no child of B qualifies, the recursion gives null and B itself is returned; a folded B is
    // returned without a look inside.
    if (node->Expanded() && node->Expandable() && node->GetChildView()) {
      if (CTreeNodeContainer* inner = LastVisibleFrom(node->GetChildView()->GetLastChild())) return inner;
    }
    return node;
  }
  return nullptr;
}

CTreeNodeContainer* FirstQualifyingFrom(CView* from) {
  for (CView* view = from; view; view = view->GetNextSibling()) {
    if (CTreeNodeContainer* node = Qualifying(view)) return node;
  }
  return nullptr;
}

}  // namespace

// Hears the child host's layout finishing, after which a node that sizes itself takes the layout's height.
class CTreeNodeContainer::HeightListener final : public ViewListener {
 public:
  explicit HeightListener(CTreeNodeContainer& owner) : owner_(&owner) {}
  void OnViewEvent() override {
    if (CTreeNodeContainer* owner = owner_.Get()) owner->ApplyContentHeight();
  }

 private:
  WeakRef<CTreeNodeContainer> owner_;
};

CTreeNodeContainer::CTreeNodeContainer(CView& parent) : CWidgetBase(parent), layout_(MakeRef<TreeNodeLayout>()) {
  SetClassTag(&kTreeNodeContainerClass);
  CView& host = CView::Create(InnerView());
  host.SetLayoutObject(layout_);
  host_ = &host;
  // The label joins the host before any child node can, and so the layout, which goes through the
  // children in order, puts it on top as the header.
  CTextLabel& label = CTextLabel::Create(host);
  label.fontSize = static_cast<int32_t>(kDesignFontSize * GuiScaleY());
  label.GetView()->SetTextColor(kLabelColor);
  label.GetView()->SetAutoWidth(true);
  host.NotifyChildAdded(*label.GetView());
  label_ = &label;
}

void CTreeNodeContainer::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  CTextLabel* label = label_.Get();
  CView* labelView = label ? label->GetView() : nullptr;
  // An attribute whose value cannot be read as the wanted type leaves the field as it was, as does
  // one that is absent.
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    switch (attr->id) {
      case TreeAttrExpandable: expandable_ = AttrFlag(*attr).value_or(expandable_); break;
      case TreeAttrExpandedIcon: expandedIcon_ = AttrU16(*attr).value_or(expandedIcon_); break;
      case TreeAttrCollapsedIcon: collapsedIcon_ = AttrU16(*attr).value_or(collapsedIcon_); break;
      case TreeAttrActionIcon: actionIcon_ = AttrU16(*attr).value_or(actionIcon_); break;
      case TreeAttrActionHoverIcon: actionHoverIcon_ = AttrU16(*attr).value_or(actionHoverIcon_); break;
      default:
        if (!labelView) break;
        if (attr->id == TreeAttrLabelHAnchor && AttrByte(*attr)) {
          labelView->SetHorizontalAnchor(static_cast<ViewAnchor>(*AttrByte(*attr)));
        } else if (attr->id == TreeAttrLabelVAnchor && AttrByte(*attr)) {
          labelView->SetVerticalAnchor(static_cast<ViewAnchor>(*AttrByte(*attr)));
        } else if (attr->id == TreeAttrLabelAutoSize && AttrFlag(*attr)) {
          labelView->SetAutoSize(*AttrFlag(*attr));
        } else if (attr->id == TreeAttrLabelLeft && AttrI32(*attr)) {
          labelView->SetLeft(*AttrI32(*attr));
        }
        break;
    }
  }
  if (label && font_) label->font = font_;
  if (label && labelView && fontSize_ != 0) {
    label->fontSize = static_cast<int32_t>(fontSize_);
    labelView->SetHeight(kHeaderHeight);
    labelView->Invalidate();
  }
  layout_->SetStart(static_cast<int32_t>(containerParams_[kStartX] * GuiScaleX()),
                    static_cast<int32_t>(containerParams_[kStartY] * GuiScaleY()));
  layout_->SetSpacing(static_cast<int32_t>(containerParams_[kSpacing] * GuiScaleY()));
  CView* host = host_.Get();
  CView* view = GetView();
  if (!host || !view) return;
  // The layout must have run before the height is taken below: until then ContentHeight() is
  // kNoExtent, which equals the initial appliedHeight_, and ApplyContentHeight would return
  // without doing anything.
  host->Relayout();
  if (view->GetAutoHeight()) {
    host->SetAutoHeight(true);
    // Attributes may be applied more than once; the flag keeps a second listener from joining the
    // host.
    if (!listening_) {
      host->AddListener(MakeRef<HeightListener>(*this), static_cast<ViewEventMask>(ViewEvent::Relaidout));
      listening_ = true;
    }
    OnHeightChanged();
  } else {
    InnerView().SetHeight(view->GetHeight());
    host->SetHeight(view->GetHeight());
  }
}

void CTreeNodeContainer::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  formatted_ = ValueToText(ValueFormat(), ValueText()).value_or(String());
  if (CTextLabel* label = label_.Get()) label->SetText(formatted_);
}

void CTreeNodeContainer::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  CView* view = GetView();
  if (!view) return;
  // Asks the view tree as it is now, so the node has to sit under its parent before its state is
  // set; otherwise a nested node would count as top-level and show at once.
  const bool topLevel = ParentNode(*view) == nullptr;
  if (state == ItemState::Normal && topLevel) {
    hidden_ = false;
    view->SetVisible(true);
    view->SetPointerEnabled(true);
    view->SetLayoutExcluded(false);
  } else {
    // A nested node starts folded under its parent; one that is not normal stays hidden when the parent unfolds.
    hidden_ = state != ItemState::Normal;
    view->SetVisible(false);
    view->SetPointerEnabled(false);
    view->SetLayoutExcluded(true);
  }
  expanded_ = false;
}

void CTreeNodeContainer::SetExpanded(bool on) {
  CView* host = host_.Get();
  if (!host) return;
  const CView* labelView = label_.Get() ? label_.Get()->GetView() : nullptr;
  // Only the direct child nodes are switched. Deeper ones keep their own flags, so a subtree
  // unfolds again just as it was when folded.
  for (const Ref<CView>& child : host->Children()) {
    CTreeNodeContainer* node = NodeOf(child.Get());
    // A hidden node is passed over in both directions, or unfolding would bring back a node whose
    // state is not normal.
    if (child.Get() == labelView || !node || node->Hidden()) continue;
    child->SetPointerEnabled(on);
    child->SetLayoutExcluded(!on);
    child->SetVisible(on);
  }
  expanded_ = on;
  // Comes after the loop because the layout counts visible children only. With no start offset or
  // spacing, a label 23 high and two children 23 high give a content height of 23 folded and 69
  // unfolded.
  host->Relayout();
  if (CView* view = GetView()) view->Invalidate();
}

void CTreeNodeContainer::Expand() { SetExpanded(true); }
void CTreeNodeContainer::Collapse() { SetExpanded(false); }

void CTreeNodeContainer::Activate() {
  if (CanReport(true)) Report(widget_event::kActivated, EventPayload(0));
}

void CTreeNodeContainer::OnClick(const PointerAt& event) {
  const int32_t width = InnerView().GetWidth();
  if (event.x <= kExpandColumn) {
    if (expandable_) SetExpanded(!expanded_);
    return;
  }
  // At a width of 200 the square takes x from 178 to 200 and y from 1 to 23.
  if (event.x > width - kActionSquare && event.x <= width && event.y >= 1 && event.y <= kActionSquare) Activate();
}

void CTreeNodeContainer::UpdateOverAction(const PointerAt& event) {
  if (GetState() != ItemState::Normal) return;
  const int32_t width = InnerView().GetWidth();
  // At a width of 200 the zone is x 186 to 195 and y 7 to 21, inside the square that takes the
  // click.
  const bool over = event.x > width - kActionHoverLeft && event.x <= width - kActionHoverRight &&
                    event.y >= kActionHoverTop && event.y <= kActionHoverBottom;
  if (over != overAction_) {
    overAction_ = over;
    if (CView* view = GetView()) view->Invalidate();
  }
}

void CTreeNodeContainer::OnHover(const PointerAt& event) {
  if (GetState() != ItemState::Normal) return;
  UpdateOverAction(event);
  if (!Hovered()) CWidgetBase::OnHover(event);
  if (CView* view = GetView()) view->Invalidate();
}

void CTreeNodeContainer::OnLeave(const PointerAt& event) {
  if (GetState() != ItemState::Normal) return;
  overAction_ = false;
  CWidgetBase::OnLeave(event);
  if (CView* view = GetView()) view->Invalidate();
}

void CTreeNodeContainer::DrawIcon(Canvas& canvas, uint16_t id, int32_t x, bool fromRight) const {
  ViewImageSource* images = GetViewImageSource();
  if (id == 0 || !images) return;
  const Ref<Picture> icon = images->ImageGetById(images_.sources[LookIndex(LookState::Normal)].source, id);
  if (!icon) return;
  // With `fromRight`, x is the icon's right edge: at x 195 an icon 10 wide starts at 185. One 16
  // high starts at y 3, which is 11 less half its height.
  const int32_t left = fromRight ? x - icon->Width() : x;
  canvas.DrawBitmap(icon->GetBitmap(), static_cast<float>(left), static_cast<float>(kIconMiddle - icon->Height() / 2));
}

void CTreeNodeContainer::Draw(Canvas& canvas) {
  CWidgetBase::Draw(canvas);
  const float width = static_cast<float>(InnerView().GetWidth());
  if (Focused()) {
    canvas.FillRect({0, 0, width, kHeaderHeight}, kFocusBarColor);
  } else if (Hovered()) {
    canvas.FillRect({0, 0, width, kHeaderHeight}, kHoverBarColor);
  }
  if (Hovered() && actionIcon_ != 0 && actionHoverIcon_ != 0) {
    DrawIcon(canvas, overAction_ ? actionHoverIcon_ : actionIcon_, InnerView().GetWidth() - kActionIconMargin, true);
  }
  if (expandable_) DrawIcon(canvas, expanded_ ? expandedIcon_ : collapsedIcon_, 0, false);
}

CTreeNodeContainer* CTreeNodeContainer::NodeAbove() const {
  const CView* view = GetView();
  if (!view) return nullptr;
  if (CTreeNodeContainer* above = LastVisibleFrom(view->GetPreviousSibling())) return above;
  return ParentNode(*view);
}

CTreeNodeContainer* CTreeNodeContainer::NodeBelow() const {
  const CView* view = GetView();
  if (!view) return nullptr;
  const CView* host = host_.Get();
  // The children are entered only when unfolded: Qualifying does not test visibility, so a folded
  // child could otherwise take the focus.
  if (expanded_ && expandable_ && !hidden_ && host) {
    if (CTreeNodeContainer* below = FirstQualifyingFrom(host->GetFirstChild())) return below;
  }
  // Past the last child: the next node after this one, then after each unfolded node above it.
  for (const CView* level = view; level;) {
    // Example: with A unfolded over A1 and A2 and followed by B, the walk from A2 finds no later
    // sibling, climbs to A and returns B. At a top-level node without a later sibling it ends with
    // null.
    if (CTreeNodeContainer* below = FirstQualifyingFrom(level->GetNextSibling())) return below;
    CTreeNodeContainer* parent = ParentNode(*level);
    level = parent ? parent->GetView() : nullptr;
  }
  return nullptr;
}

bool CTreeNodeContainer::FocusAbove() {
  CTreeNodeContainer* above = NodeAbove();
  if (!above || !above->GetView()) return false;
  GuiAppGet().SetFocus(*above->GetView());
  return true;
}

bool CTreeNodeContainer::FocusBelow() {
  CTreeNodeContainer* below = NodeBelow();
  if (!below || !below->GetView()) return false;
  GuiAppGet().SetFocus(*below->GetView());
  return true;
}

void CTreeNodeContainer::PageUp() {
  const CView* view = GetView();
  CVerticalListContainer* list = view ? EnclosingList(*view) : nullptr;
  CView* rows = list ? list->ListContent() : nullptr;
  if (!rows || rows->GetTop() == 0) return;
  // The rows' top is 0 at the start of the list and negative once scrolled. With a viewport of
  // 300, a top of -500 gives a page of 300 and a top of -50 one of 50, so the walk aims no further
  // than the start.
  const int32_t page = std::min(-rows->GetTop(), list->InnerView().GetHeight());
  const int32_t start = rows->GetTop();
  for (CTreeNodeContainer* node = this; node && rows->GetTop() - start < page;) {
    CTreeNodeContainer* above = node->NodeAbove();
    if (!above || !above->GetView()) break;
    GuiAppGet().SetFocus(*above->GetView());
    // Pending updates run at each step so that the loop condition and the next walk see the tree
    // after the focus change.
    UpdateQueueRun(UpdateQueueGet());
    node = above;
  }
}

void CTreeNodeContainer::PageDown() {
  const CView* view = GetView();
  CVerticalListContainer* list = view ? EnclosingList(*view) : nullptr;
  CView* rows = list ? list->ListContent() : nullptr;
  if (!rows) return;
  const int32_t viewport = list->InnerView().GetHeight();
  // What is still below the view: rows 1000 high at a top of -600 in a viewport of 300 leave 100,
  // which then limits the page.
  const int32_t remaining = rows->GetHeight() + rows->GetTop() - viewport;
  if (remaining <= 0) return;
  const int32_t page = std::min(remaining, viewport);
  const int32_t start = rows->GetTop();
  for (CTreeNodeContainer* node = this; node && start - rows->GetTop() < page;) {
    CTreeNodeContainer* below = node->NodeBelow();
    if (!below || !below->GetView()) break;
    GuiAppGet().SetFocus(*below->GetView());
    UpdateQueueRun(UpdateQueueGet());
    node = below;
  }
}

bool CTreeNodeContainer::OnKey(KeyAction action) {
  switch (action) {
    case KeyAction::Left:
      // A node that cannot unfold leaves Left and Right to the base class. Up, Down and the page
      // keys are used up here even when there is no node to move to.
      if (!expandable_) return CWidgetBase::OnKey(action);
      Collapse();
      return true;
    case KeyAction::Right:
      if (!expandable_) return CWidgetBase::OnKey(action);
      Expand();
      return true;
    case KeyAction::Up: FocusAbove(); return true;
    case KeyAction::Down: FocusBelow(); return true;
    case KeyAction::PageUp: PageUp(); return true;
    case KeyAction::PageDown: PageDown(); return true;
    case KeyAction::Tab: NotifyContainer(WidgetNotifyCode::KeyTab); return true;
    case KeyAction::Enter: Activate(); return true;
    default: return false;
  }
}

void CTreeNodeContainer::KeepHeaderVisible() {
  const CView* view = GetView();
  CVerticalListContainer* list = view ? EnclosingList(*view) : nullptr;
  CView* rows = list ? list->ListContent() : nullptr;
  if (!rows) return;
  const CView& viewport = list->InnerView();
  // Only the header is measured, since an unfolded node may be taller than the list.
  const int32_t top = view->GetAbsoluteY();
  if (top + kHeaderHeight > viewport.GetAbsoluteY() + viewport.GetHeight()) {
    // Example: with a viewport from 100 to 400, a header at 390 would end at 413, so the rows move
    // up by 13.
    rows->SetTop(rows->GetTop() - top + viewport.GetAbsoluteY() + viewport.GetHeight() - kHeaderHeight);
  } else if (top < viewport.GetAbsoluteY()) {
    rows->SetTop(rows->GetTop() - top + viewport.GetAbsoluteY());
  }
}

void CTreeNodeContainer::OnFocus() {
  CWidgetBase::OnFocus();
  KeepHeaderVisible();
  if (CView* view = GetView()) view->Invalidate();
}

void CTreeNodeContainer::OnBlur() {
  CWidgetBase::OnBlur();
  if (CView* view = GetView()) view->Invalidate();
}

void CTreeNodeContainer::OnWidthChanged() {
  const CView* view = GetView();
  const CView* parent = view ? view->GetParent() : nullptr;
  if (!parent) return;
  // The layout sets nodes in by the icon column, so that much is taken off the parent's width: 220
  // gives 200, and a parent narrower than 20 gives 0.
  InnerView().SetWidth(std::max(parent->GetWidth() - kExpandColumn, 0));
  if (CView* host = host_.Get()) host->SetWidth(InnerView().GetWidth());
}

void CTreeNodeContainer::ApplyContentHeight() {
  const int32_t height = layout_->ContentHeight();
  // Setting the heights may lay the host out again and bring the listener back here. The new
  // height is recorded before they are set, so that a call with the same value ends at this test.
  if (height == appliedHeight_) return;
  appliedHeight_ = height;
  const int32_t applied = std::max(height, 0);
  InnerView().SetHeight(applied);
  if (CView* host = host_.Get()) host->SetHeight(applied);
}

void CTreeNodeContainer::OnHeightChanged() {
  CView* view = GetView();
  if (!view) return;
  if (view->GetAutoHeight()) {
    ApplyContentHeight();
    return;
  }
  CWidgetBase::OnHeightChanged();
  if (CView* host = host_.Get()) host->SetHeight(InnerView().GetHeight());
}

void CTreeNodeContainer::OnNotify(WidgetNotifyCode code) {
  CView* view = GetView();
  if (!view) return;
  const auto raw = static_cast<uint32_t>(code);
  if (raw == kChildOrderChanged) {
    ContainerFollowChildOrder(*view);
    return;
  }
  if (raw == kCollapseRequest || raw == kExpandRequest) {
    // The list's first visible row keeps the focus while everything folds or unfolds around it.
    const CVerticalListContainer* list = EnclosingList(*view);
    const CView* rows = list ? list->ListContent() : nullptr;
    if (rows && FirstQualifyingFrom(rows->GetFirstChild()) == this) view->OnFocus();
    SetExpanded(raw == kExpandRequest);
    return;
  }
  switch (code) {
    case WidgetNotifyCode::KeyUp: OnKey(KeyAction::Up); return;
    case WidgetNotifyCode::KeyDown: OnKey(KeyAction::Down); return;
    case WidgetNotifyCode::ShowFocused:
    case WidgetNotifyCode::KeyTab: NotifyContainer(code); return;
    case WidgetNotifyCode::FocusIn: ContainerRememberFocus(*view, false); return;
    // Codes not listed end here, unlike in the vertical list, which hands them on to its
    // ancestors.
    default: return;
  }
}
