#include "widgets/containers/reorder_stack_container.h"

#include "gui/app/application.h"
#include "gui/controls/root_control.h"

namespace {

// The container parameters (340-347) that place a stack's children: start x and y, horizontal and vertical gap.
constexpr size_t kStartX = 2;
constexpr size_t kStartY = 3;
constexpr size_t kGapX = 4;
constexpr size_t kGapY = 5;

int32_t Scaled(int32_t value, double factor) { return static_cast<int32_t>(value * factor); }

}  // namespace

CStackContainer::CStackContainer(CView& parent) : CReorderContainer(parent), layout_(MakeRef<StackLayout>()) {
  InstallHost(CView::Create(InnerView()), layout_);
}

void CStackContainer::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  layout_->SetStart(Scaled(containerParams_[kStartX], GuiScaleX()), Scaled(containerParams_[kStartY], GuiScaleY()));
  layout_->SetGaps(Scaled(containerParams_[kGapX], GuiScaleX()), Scaled(containerParams_[kGapY], GuiScaleY()));
  if (CView* host = GetChildView()) host->Relayout();
}

void CStackContainer::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  if (CView* host = GetChildView()) host->SetWidth(InnerView().GetWidth());
}

void CStackContainer::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  if (CView* host = GetChildView()) host->SetHeight(InnerView().GetHeight());
}

void CStackContainer::OnReordered() {
  if (CView* host = GetChildView()) FollowFocusOrder(StackLayout::OrderByLeft(*host));
}

bool CStackContainer::FocusFound(FocusFind kind) const {
  CView* view = FindFocusable(kind);
  if (!view) return false;
  GuiAppGet().SetFocus(*view);
  return true;
}

bool CStackContainer::OnKey(KeyAction action) {
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Up: return FocusFound(FocusFind::PreviousEnabled);
    case KeyAction::Right:
    case KeyAction::Down: return FocusFound(FocusFind::NextEnabled);
    case KeyAction::Home: GuiAppGet().FocusFirst(); return true;
    case KeyAction::End: return FocusFound(FocusFind::LastEnabled);
    default: return false;
  }
}
