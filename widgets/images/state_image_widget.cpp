#include "widgets/images/state_image_widget.h"

bool ShowLookImage(CView& layer, const std::optional<Guid>& file, const WidgetImageRef& source) {
  if (file) {
    layer.SetShowImage(true);
    layer.SetImageById(*file, 0);
    return true;
  }
  if (source.id == 0) return false;
  ShowSetImage(layer, source.source, source.id);
  return true;
}

void ShowSetImage(CView& layer, const Guid& set, uint16_t id) {
  layer.SetShowImage(true);
  layer.SetImageById(set, id);
}

CStateImageWidget::CStateImageWidget(CView& parent) : CWidgetBase(parent) {
  normal_ = &CView::Create(InnerView());
  hover_ = &CView::Create(InnerView());
}

void CStateImageWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  ApplyImageAttributes();
}

void CStateImageWidget::ApplyImageAttributes() {
  const size_t selected = LookIndex(LookState::Selected);
  const size_t hover = LookIndex(LookState::Hover);
  images_.hasSelected = images_.files[selected].has_value() || images_.sources[selected].id != 0;
  images_.hasHover = images_.files[hover].has_value() || images_.sources[hover].id != 0;
  if (CView* layer = hover_.Get(); layer && !images_.hasHover) layer->SetAlpha(0);
  const uint32_t back = colors_.back[LookIndex(LookState::Normal)];
  if (CView* layer = normal_.Get(); layer && back != 0) layer->SetBackColor(back);
}

void CStateImageWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  if (state != ItemState::Hidden) ApplyStateLook();
}

void CStateImageWidget::ApplyStateLook() {
  CView* normal = normal_.Get();
  CView* hover = hover_.Get();
  if (!normal || !hover) return;
  if (GetState() == ItemState::Disabled) {
    const size_t selected = LookIndex(LookState::Selected);
    if (images_.hasSelected) ShowLookImage(*normal, images_.files[selected], images_.sources[selected]);
    return;
  }
  if (Hovered()) {
    // The hover layer is not cleared by the other looks: once shown, its image stays.
    const size_t index = LookIndex(LookState::Hover);
    if (images_.hasHover) {
      ShowLookImage(*hover, images_.files[index], images_.sources[index]);
    } else if (hover->GetBackColor() != kHoverWithoutImageColor) {
      hover->SetBackColor(kHoverWithoutImageColor);
    }
    return;
  }
  const size_t index = LookIndex(LookState::Normal);
  ShowLookImage(*normal, images_.files[index], images_.sources[index]);
}

void CStateImageWidget::OnHover(const PointerAt& event) {
  if (Inert() || Hovered()) return;
  CWidgetBase::OnHover(event);
  ApplyStateLook();
}

void CStateImageWidget::OnLeave(const PointerAt& event) {
  if (Inert()) return;
  CWidgetBase::OnLeave(event);
  ApplyStateLook();
}

void CStateImageWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  for (CView* layer : {normal_.Get(), hover_.Get()}) {
    if (layer) layer->SetWidth(InnerView().GetWidth());
  }
}

void CStateImageWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  for (CView* layer : {normal_.Get(), hover_.Get()}) {
    if (layer) layer->SetHeight(InnerView().GetHeight());
  }
}
