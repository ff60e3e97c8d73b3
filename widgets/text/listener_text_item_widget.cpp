#include "widgets/text/listener_text_item_widget.h"

CListenerTextItemWidget::CListenerTextItemWidget(CView& parent) : CTextItemWidget(parent, parent.GetWidth()) {}

bool CListenerTextItemWidget::OnKey(KeyAction action) {
  // Tab belongs to the containers, which move between lists.
  if (action == KeyAction::Tab) return false;
  if (action == KeyAction::Enter) {
    OnActivate();
    return true;
  }
  return CTextItemWidget::OnKey(action);
}

void CListenerTextItemWidget::OnFocus() {
  CWidgetBase::OnFocus();
  ApplyStateLook();
}

void CListenerTextItemWidget::OnActivate() {
  if (CanReport(true)) Report(widget_event::kActivated);
}
