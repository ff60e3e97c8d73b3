#include "widgets/text/toggle_widget.h"

CToggleWidget::CToggleWidget(CView& parent) : CWidgetBase(parent) {
  back_ = &CView::Create(InnerView());
  front_ = &CView::Create(InnerView());
  change_.record().durationMs = kChangeDurationMs;
}

void CToggleWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  CView* view = GetView();
  CView* front = front_.Get();
  CView* back = back_.Get();
  if (!view || !front || !back) return;
  const WidgetImageRef& normal = images_.sources[LookIndex(LookState::Normal)];
  view->SetShowImage(false);
  front->SetShowImage(true);
  front->SetImageById(normal.source, normal.id);
  back->SetImageById(normal.source, normal.id);
  back->SetShowImage(false);
}

void CToggleWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  if (state != ItemState::Hidden) ApplyStateLook();
}

void CToggleWidget::ApplyStateLook() {
  const WidgetImageRef& normal = images_.sources[LookIndex(LookState::Normal)];
  CView* front = front_.Get();
  if (!front || GetState() == ItemState::Disabled || Hovered() || normal.id == 0) return;
  front->SetShowImage(true);
  front->SetImageById(normal.source, normal.id);
}

void CToggleWidget::OnClick(const PointerAt&) {
  if (IgnoresPointer()) return;
  if (CanReport(false)) Report(widget_event::kActivated);
}

void CToggleWidget::OnHover(const PointerAt& event) {
  if (IgnoresPointer() || Hovered()) return;
  CWidgetBase::OnHover(event);
  ApplyStateLook();
}

void CToggleWidget::OnLeave(const PointerAt& event) {
  if (IgnoresPointer()) return;
  CWidgetBase::OnLeave(event);
  ApplyStateLook();
}

void CToggleWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  for (CView* layer : {front_.Get(), back_.Get()})
    if (layer) layer->SetWidth(InnerView().GetWidth());
}

void CToggleWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  for (CView* layer : {front_.Get(), back_.Get()})
    if (layer) layer->SetHeight(InnerView().GetHeight());
}

void ToggleWidgetSetImageId(CToggleWidget& toggle, uint16_t id) {
  WidgetImageRef& normal = toggle.images_.sources[LookIndex(LookState::Normal)];
  normal.id = id;
  if (CView* front = toggle.front_.Get(); front && id != 0) front->SetImageById(normal.source, id);
}

void ToggleWidgetAnimate(CToggleWidget& toggle) { toggle.Animate(); }

void CToggleWidget::Animate() {
  CView* front = front_.Get();
  CView* back = back_.Get();
  if (!front || !back) return;
  if (animating_) {
    AnimationManagerGet().Stop(change_.record());
    Finish();
  }
  front->SetShowImage(true);
  back->SetShowImage(true);
  animating_ = true;
  startAlpha_ = 0;
  endAlpha_ = kOpaque;
  if (growMode_) {
    fullWidth_ = front->GetWidth();
    fullHeight_ = front->GetHeight();
  } else {
    restX_ = front->GetLeft();
    restY_ = front->GetTop();
    startX_ = restX_ + front->GetWidth();
    endX_ = restX_;
    startY_ = endY_ = restY_;
  }
  change_.Start();
}

void CToggleWidget::OnTargetProgress(int32_t argument, double value) {
  if (argument != kChangeAnimation) {
    CWidgetBase::OnTargetProgress(argument, value);
    return;
  }
  CView* front = front_.Get();
  CView* back = back_.Get();
  if (!front || !back) return;
  front->SetAlpha(kOpaque);
  if (growMode_) {
    back->SetAlpha(0);
    front->SetWidth(static_cast<int32_t>(fullWidth_ * value));
    return;
  }
  back->SetAlpha(static_cast<uint8_t>(kOpaque - (startAlpha_ + (endAlpha_ - startAlpha_) * value)));
  front->SetPosition(static_cast<int32_t>(startX_ + (endX_ - startX_) * value),
                     static_cast<int32_t>(startY_ + (endY_ - startY_) * value));
}

void CToggleWidget::OnTargetFinished(int32_t argument) {
  if (argument == kChangeAnimation) Finish();
}

void CToggleWidget::Finish() {
  CView* front = front_.Get();
  CView* back = back_.Get();
  animating_ = false;
  if (!front || !back) return;
  front->SetAlpha(kOpaque);
  back->SetAlpha(0);
  front->SetShowImage(true);
  back->SetShowImage(false);
  if (growMode_)
    front->SetWidth(fullWidth_);
  else
    front->SetPosition(restX_, restY_);
}
