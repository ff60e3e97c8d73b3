#include "widgets/containers/group_container.h"

#include "gui/controls/root_control.h"
#include "widgets/base/focus_reporter.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/containers/container_codes.h"
#include "widgets/containers/container_focus.h"
#include "widgets/containers/next_update_listener.h"

namespace {

// A container param (340-347) scaled to the screen and truncated.
int32_t Scaled(int32_t value, double factor) { return static_cast<int32_t>(value * factor); }

// The row notice's value when the focus left the group; entering it sends none.
constexpr uint64_t kRowFocusLeft = 3;

constexpr size_t kStartXParam = 2;
constexpr size_t kStartYParam = 3;
constexpr size_t kHorizontalGapParam = 4;
constexpr size_t kVerticalGapParam = 5;

// The rows' layout ran or the child host moved: the group fits its height on the next update.
constexpr ViewEventMask kRelaidoutMask = static_cast<ViewEventMask>(ViewEvent::Relaidout);

}  // namespace

CGroupContainer::CGroupContainer(CView& parent) : CWidgetBase(parent), flow_(MakeRef<FlowLayout>()) {
  highlight_ = &CView::Create(InnerView());
  CView& host = CView::Create(InnerView());
  childHost_ = &host;
  host.SetLayoutObject(flow_);
  InnerView().SetClipChildren(false);
}

void CGroupContainer::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  if (const NodeAttr* mode = NodeAttrFind(&first, GroupAttrFlowMode))
    if (const auto value = AttrU32(*mode)) flowMode_ = *value;
  const double scaleX = GuiScaleX();
  const double scaleY = GuiScaleY();
  flow_->SetStartX(Scaled(containerParams_[kStartXParam], scaleX));
  flow_->SetStartY(Scaled(containerParams_[kStartYParam], scaleY));
  flow_->SetHorizontalGap(Scaled(containerParams_[kHorizontalGapParam], scaleX));
  flow_->SetVerticalGap(Scaled(containerParams_[kVerticalGapParam], scaleY));
  flow_->SetRightAligned(flowMode_ == static_cast<uint32_t>(GroupFlowMode::RightAligned));
  CView* host = childHost_.Get();
  CView* view = GetView();
  if (!host || !view) return;
  host->Relayout();
  if (view->GetAutoHeight()) {
    host->SetAutoHeight(true);
    if (!followsRows_)
      host->AddListener(MakeRef<NextUpdateListener<CGroupContainer, &CGroupContainer::OnHeightChanged>>(*this),
                        kRelaidoutMask);
    followsRows_ = true;
    OnHeightChanged();
    return;
  }
  InnerView().SetHeight(view->GetHeight());
  host->SetHeight(view->GetHeight());
}

void CGroupContainer::OnTopChanged() {
  if (CView* highlight = highlight_.Get()) highlight->SetTop(InnerView().GetTop() + kHighlightInset);
}

void CGroupContainer::OnWidthChanged() {
  FitContentWidth();
  const int32_t width = InnerView().GetWidth();
  if (CView* host = childHost_.Get()) host->SetWidth(width);
  if (CView* highlight = highlight_.Get()) highlight->SetWidth(width);
}

void CGroupContainer::OnHeightChanged() {
  CView* host = childHost_.Get();
  CView* view = GetView();
  if (!host || !view) return;
  if (host->GetAutoHeight()) {
    const int32_t height = flow_->ContentHeight();
    if (height != appliedContentHeight_) {
      appliedContentHeight_ = height;
      InnerView().SetHeight(height < 0 ? 0 : height);
      host->SetHeight(height < 0 ? 0 : height);
    }
  } else {
    FitContentHeight();
    host->SetHeight(InnerView().GetHeight());
  }
  CView* highlight = highlight_.Get();
  if (!highlight) return;
  const int32_t contentHeight = InnerView().GetHeight();
  if (contentHeight >= 2 * kHighlightInset) {
    highlight->SetHeight(contentHeight - 2 * kHighlightInset);
  } else if (highlight->GetHeight() != 0) {
    highlight->SetHeight(0);
  }
}

void CGroupContainer::PassOn(WidgetNotifyCode code) {
  if (CView* view = GetView()) view->NotifyAncestor(static_cast<uint32_t>(code));
}

void CGroupContainer::OnChildOrderChanged() {
  if (CView* view = GetView()) ContainerFollowChildOrder(*view);
}

bool CGroupContainer::HasFocusedImage() const {
  return images_.files[LookIndex(LookState::Focused)].has_value() ||
         images_.sources[LookIndex(LookState::Focused)].id != 0;
}

void CGroupContainer::ShowFocusedImage() {
  CView* view = GetView();
  if (!view) return;
  view->SetShowImage(true);
  if (const auto& file = images_.files[LookIndex(LookState::Focused)]) {
    view->SetImageById(*file, 0);
  } else {
    const WidgetImageRef& source = images_.sources[LookIndex(LookState::Focused)];
    view->SetImageById(source.source, source.id);
  }
}

void CGroupContainer::HideFocusedImage() {
  if (CView* view = GetView()) view->SetShowImage(false);
}

void CGroupContainer::SetHighlight(uint32_t argb) {
  if (CView* highlight = highlight_.Get()) highlight->SetBackColor(argb);
}

void CGroupContainer::ShowFocusLook() {
  if (HasFocusedImage()) {
    ShowFocusedImage();
    return;
  }
  if (const uint32_t focus = colors_.back[LookIndex(LookState::Focused)]; focus != 0) SetHighlight(focus);
}

void CGroupContainer::ShowHoverLook() {
  if (HasFocusedImage()) {
    ShowFocusedImage();
    return;
  }
  const uint32_t hover = colors_.back[LookIndex(LookState::Hover)];
  const uint32_t focus = colors_.back[LookIndex(LookState::Focused)];
  if (!focusInside_ && hover != 0) {
    SetHighlight(hover);
  } else if (focus != 0) {
    SetHighlight(focus);
  }
}

void CGroupContainer::OnNotify(WidgetNotifyCode code) {
  CView* view = GetView();
  CView* host = childHost_.Get();
  if (!view || !host) return;
  if (static_cast<uint32_t>(code) == kChildOrderChanged) {
    OnChildOrderChanged();
    return;
  }
  const auto mode = static_cast<GroupFlowMode>(flowMode_);
  constexpr bool kWrap = true;
  switch (code) {
    case WidgetNotifyCode::KeyLeft:
      if (mode == GroupFlowMode::PassArrows) break;
      ContainerFocusPrevious(*view, *host, kWrap);
      return;
    case WidgetNotifyCode::KeyRight:
      if (mode == GroupFlowMode::PassArrows) break;
      ContainerFocusNext(*view, *host, kWrap);
      return;
    case WidgetNotifyCode::KeyTab:
      if (mode != GroupFlowMode::KeepTab) break;
      ContainerFocusNext(*view, *host, kWrap);
      return;
    case WidgetNotifyCode::FocusIn:
      view->SetRememberedFocus(FocusReporterView());
      SetFocusReporterView(view);
      PassOn(code);
      if (CanReport(false)) Report(WidgetEventCode::RowNotice);
      focusInside_ = true;
      ShowFocusLook();
      return;
    case WidgetNotifyCode::FocusOut:
      PassOn(code);
      if (CanReport(false)) Report(WidgetEventCode::RowNotice, TickValue{kRowFocusLeft});
      focusInside_ = false;
      if (HasFocusedImage()) HideFocusedImage();
      SetHighlight(0);
      return;
    case WidgetNotifyCode::PointerIn:
      hoverFlag_ = true;
      ShowHoverLook();
      return;
    case WidgetNotifyCode::PointerOut:
      hoverFlag_ = false;
      if (focusInside_) return;
      if (HasFocusedImage()) {
        HideFocusedImage();
      } else {
        SetHighlight(0);
      }
      return;
    default: break;
  }
  PassOn(code);
}
