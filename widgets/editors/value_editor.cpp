#include "widgets/editors/value_editor.h"

#include "widgets/base/widget_attributes.h"

std::optional<LabelVerticalAlign> EditorLabelVerticalAlign(const NodeAttr& attr) {
  const std::optional<uint8_t> value = AttrByte(attr);
  if (!value || *value > static_cast<uint8_t>(LabelVerticalAlign::Bottom)) return std::nullopt;
  return static_cast<LabelVerticalAlign>(*value);
}

bool ViewIsWithin(const CView* view, const CView* ancestor) {
  for (const CView* at = view; at; at = at->GetParent())
    if (at == ancestor) return true;
  return false;
}

void CValueEditor::OnHover(const PointerAt& event) {
  if (Ignored() || Hovered()) return;
  CWidgetBase::OnHover(event);
  ApplyStateLook();
}

void CValueEditor::OnLeave(const PointerAt& event) {
  if (Ignored()) return;
  CWidgetBase::OnLeave(event);
  ApplyStateLook();
}

void CValueEditor::OnFocus() {
  CWidgetBase::OnFocus();
  ApplyStateLook();
}

void CValueEditor::OnBlur() {
  CWidgetBase::OnBlur();
  ApplyStateLook();
}

void CValueEditor::CentreLabel(CTextLabel& label) {
  CView* view = label.GetView();
  if (!view || label.verticalAlign != LabelVerticalAlign::Centre) return;
  // The box is the editor's own view: the inner view may reach past it.
  view->SetTop((GetView()->GetHeight() - view->GetHeight()) / 2 - InnerView().GetTop());
}
