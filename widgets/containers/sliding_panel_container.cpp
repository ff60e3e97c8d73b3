#include "widgets/containers/sliding_panel_container.h"

#include "gui/app/application.h"
#include "gui/controls/root_control.h"
#include "widgets/containers/container_focus.h"

namespace {

// The container parameters (340-347) that a panel reads: the orientation, its children's start offset and spacing.
constexpr size_t kOrientation = 0;
constexpr size_t kStartOffset = 6;
constexpr size_t kSpacing = 7;
constexpr int32_t kVertical = 0;
constexpr int32_t kHorizontal = 1;

}  // namespace

CSlidingPanelContainer::CSlidingPanelContainer(CView& parent)
    : CWidgetBase(parent), layout_(MakeRef<ListLayout>(ListAxis::Horizontal)) {
  CView& host = CView::Create(InnerView());
  host.SetVisible(false);
  host.SetLayoutObject(layout_);
  host_ = &host;
  slide_.record().durationMs = kSlideMs;
  GetView()->SetPointerEnabled(true);
  GetView()->SetVisible(true);
}

void CSlidingPanelContainer::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  const int32_t orientation = containerParams_[kOrientation];
  if (orientation == kVertical || orientation == kHorizontal) {
    const bool vertical = orientation == kVertical;
    const double factor = vertical ? GuiScaleY() : GuiScaleX();
    layout_->SetAxis(vertical ? ListAxis::Vertical : ListAxis::Horizontal);
    layout_->SetStartOffset(static_cast<int32_t>(containerParams_[kStartOffset] * factor));
    layout_->SetSpacing(static_cast<int32_t>(containerParams_[kSpacing] * factor));
  }
  CView* host = host_.Get();
  if (!host) return;
  const size_t normal = LookIndex(LookState::Normal);
  if (images_.files[normal]) {
    host->SetShowImage(true);
    host->SetImageById(*images_.files[normal], 0);
  } else if (images_.sources[normal].id != 0) {
    host->SetShowImage(true);
    host->SetImageById(images_.sources[normal].source, images_.sources[normal].id);
  }
  host->Relayout();
}

void CSlidingPanelContainer::Slide(bool in) {
  CView* view = GetView();
  CView* host = host_.Get();
  if (!view || !host) return;
  const int32_t away = homeX_ + view->GetWidth();
  startX_ = in ? away : homeX_;
  endX_ = in ? homeX_ : away;
  startY_ = endY_ = homeY_;
  inward_ = in;
  sliding_ = true;
  open_ = in;
  slide_.Start();
  for (const Ref<CView>& child : host->Children()) GuiAppGet().RegisterFocusView(*child, in);
}

void CSlidingPanelContainer::OnHover(const PointerAt& event) {
  CView* view = GetView();
  if (!view || sliding_ || open_) return;
  if (event.x < view->GetWidth() - kCornerSize || event.y > kCornerSize) return;
  if (homePending_) {
    homeX_ = view->GetLeft();
    homeY_ = view->GetTop();
    homePending_ = false;
  }
  Slide(true);
}

void CSlidingPanelContainer::OnPointerGone(int32_t screenX) {
  // Only leaving towards the left folds the panel.
  if (!sliding_ && open_ && screenX < homeX_) Slide(false);
}

void CSlidingPanelContainer::OnLeave(const PointerAt& event) {
  if (const CView* view = GetView()) OnPointerGone(event.x + view->GetAbsoluteX());
}

void CSlidingPanelContainer::OnTargetProgress(int32_t argument, double value) {
  if (argument != kSlideAnimation) {
    CWidgetBase::OnTargetProgress(argument, value);
    return;
  }
  CView* view = GetView();
  CView* host = host_.Get();
  if (!view || !host) return;
  view->SetPosition(static_cast<int32_t>(startX_ + (endX_ - startX_) * value),
                    static_cast<int32_t>(startY_ + (endY_ - startY_) * value));
  view->SetVisible(true);
  host->SetVisible(true);
}

void CSlidingPanelContainer::OnTargetFinished(int32_t argument) {
  if (argument != kSlideAnimation) return;
  CView* view = GetView();
  CView* host = host_.Get();
  if (!view || !host) return;
  view->SetPosition(homeX_, homeY_);
  sliding_ = false;
  if (inward_) return;
  view->SetVisible(false);
  host->SetVisible(false);
  // The focused button may have gone with the panel.
  GuiAppGet().EnsureFocus();
}

bool CSlidingPanelContainer::OnKey(KeyAction action) {
  if (action != KeyAction::Up && action != KeyAction::Down) return false;
  const CView* view = GetView();
  const CView* focus = view ? view->GetRememberedFocus() : nullptr;
  if (!focus) return false;
  CView* target = action == KeyAction::Up ? CView::PreviousFocusable(focus->GetPreviousSibling())
                                          : CView::NextFocusable(focus->GetNextSibling());
  if (!target) return false;
  GuiAppGet().SetFocus(*target);
  return true;
}

void CSlidingPanelContainer::OnNotify(WidgetNotifyCode code) {
  CView* view = GetView();
  if (!view) return;
  switch (code) {
    case WidgetNotifyCode::KeyUp: OnKey(KeyAction::Up); return;
    case WidgetNotifyCode::KeyDown: OnKey(KeyAction::Down); return;
    case WidgetNotifyCode::FocusIn: ContainerRememberFocus(*view, false); return;
    case WidgetNotifyCode::PointerOut:
      // The pointer left one of the buttons, perhaps the panel with it.
      OnPointerGone(GuiAppGet().PointerX());
      NotifyContainer(code);
      return;
    default: NotifyContainer(code); return;
  }
}

void CSlidingPanelContainer::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  if (CView* host = host_.Get()) host->SetWidth(InnerView().GetWidth());
}

void CSlidingPanelContainer::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  if (CView* host = host_.Get()) host->SetHeight(InnerView().GetHeight());
}
