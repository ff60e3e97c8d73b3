#include "widgets/images/image_button_widget.h"

#include "widgets/images/state_image_widget.h"

CImageButtonWidget::CImageButtonWidget(CView& parent) : CWidgetBase(parent) {
  first_ = &CView::Create(InnerView());
  second_ = &CView::Create(InnerView());
}

void CImageButtonWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  const size_t selected = LookIndex(LookState::Selected);
  const size_t hover = LookIndex(LookState::Hover);
  images_.hasSelected = images_.files[selected].has_value() || images_.sources[selected].id != 0;
  images_.hasHover = images_.files[hover].has_value() || images_.sources[hover].id != 0;
  if (CView* layer = second_.Get(); layer && !images_.hasHover) layer->SetAlpha(0);
  const uint32_t back = colors_.back[LookIndex(LookState::Normal)];
  if (CView* layer = first_.Get(); layer && back != 0) layer->SetBackColor(back);
}

void CImageButtonWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  if (state != ItemState::Hidden) ApplyStateLook();
}

void CImageButtonWidget::ShowLayers(uint16_t first, uint16_t second) {
  CView* firstLayer = first_.Get();
  CView* secondLayer = second_.Get();
  if (!firstLayer || !secondLayer) return;
  const Guid& set = images_.sources[LookIndex(LookState::Normal)].source;
  // Id 0 would name a firmware file, not an image of the set: such a look shows nothing new.
  if (first != 0) ShowSetImage(*firstLayer, set, first);
  if (second != 0) {
    ShowSetImage(*secondLayer, set, second);
  } else {
    secondLayer->SetShowImage(false);
  }
}

void CImageButtonWidget::ApplyStateLook() {
  const uint16_t normal = images_.sources[LookIndex(LookState::Normal)].id;
  const uint16_t focused = images_.sources[LookIndex(LookState::Focused)].id;
  const uint16_t hover = images_.sources[LookIndex(LookState::Hover)].id;
  const uint16_t hoverFocused = images_.sources[LookIndex(LookState::HoverFocused)].id;
  const bool selected = GetState() == ItemState::Disabled || Marked();
  if (selected || (!Hovered() && !Focused())) {
    ShowLayers(twoLayer_ ? hover : normal, 0);
  } else if (Hovered()) {
    if (images_.hasHover) ShowLayers(twoLayer_ ? hoverFocused : focused, 0);
  } else if (twoLayer_) {
    ShowLayers(hover, focused);
  } else {
    ShowLayers(focused, 0);
  }
}

void CImageButtonWidget::OnActivate() {
  if (CanReport(true)) Report(widget_event::kActivated);
  ApplyStateLook();
}

void CImageButtonWidget::OnClick(const PointerAt&) {
  if (Inert()) return;
  OnActivate();
}

void CImageButtonWidget::OnHover(const PointerAt& event) {
  if (Inert() || Hovered()) return;
  CWidgetBase::OnHover(event);
  ApplyStateLook();
}

void CImageButtonWidget::OnLeave(const PointerAt& event) {
  if (Inert()) return;
  CWidgetBase::OnLeave(event);
  ApplyStateLook();
}

bool CImageButtonWidget::OnKey(KeyAction action) {
  if (action != KeyAction::Enter) return CWidgetBase::OnKey(action);
  OnActivate();
  return true;
}

void CImageButtonWidget::OnFocus() {
  CWidgetBase::OnFocus();
  ApplyStateLook();
}

void CImageButtonWidget::OnBlur() {
  CWidgetBase::OnBlur();
  ApplyStateLook();
}

void CImageButtonWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  for (CView* layer : {first_.Get(), second_.Get()}) {
    if (layer) layer->SetWidth(InnerView().GetWidth());
  }
}

void CImageButtonWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  for (CView* layer : {first_.Get(), second_.Get()}) {
    if (layer) layer->SetHeight(InnerView().GetHeight());
  }
}
