#include "widgets/images/image_button_widget.h"

void CImageButtonWidget::ShowLayers(uint16_t first, uint16_t second) {
  CView* firstLayer = FirstLayer();
  CView* secondLayer = SecondLayer();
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
