#include "widgets/images/progress_bar_widget.h"

#include <algorithm>
#include <cstring>
#include <limits>

int32_t ProgressBarLength(int32_t trackWidth, uint32_t value, uint32_t maximum) {
  if (maximum == 0) maximum = CProgressBarWidget::kDefaultMaximum;
  const int64_t usable = std::max<int64_t>(int64_t{trackWidth} - 2 * CProgressBarWidget::kBarInset, 0);
  const uint64_t percent = uint64_t{value} * CProgressBarWidget::kPercent / maximum;
  const uint64_t length = static_cast<uint64_t>(usable) * percent / CProgressBarWidget::kPercent;
  return static_cast<int32_t>(std::min<uint64_t>(length, std::numeric_limits<int32_t>::max()));
}

CProgressBarWidget::CProgressBarWidget(CView& parent) : CWidgetBase(parent) {
  CView& bar = CView::Create(InnerView());
  bar.SetWidth(kInitialBarWidth);
  bar.SetLeft(kBarInset);
  bar.SetTop(kBarInset);
  bar.SetVisible(true);
  bar_ = &bar;
  GetView()->SetBackColor(kTrackColor);
}

void CProgressBarWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  const uint32_t back = colors_.back[LookIndex(LookState::Normal)];
  if (CView* bar = bar_.Get(); bar && back != 0) bar->SetBackColor(back);
}

void CProgressBarWidget::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  uint32_t value = 0;
  if (bytes.size() < sizeof value) return;
  std::memcpy(&value, bytes.data(), sizeof value);
  SetProgress(value, 0);
}

void CProgressBarWidget::SetProgress(uint32_t value, uint32_t maximum) {
  CView* bar = bar_.Get();
  CView* view = GetView();
  if (!bar || !view) return;
  bar->SetVisible(true);
  bar->SetWidth(ProgressBarLength(view->GetWidth(), value, maximum));
  bar->SetBackColor(kBarColor);
}

void CProgressBarWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  if (CView* bar = bar_.Get()) bar->SetWidth(std::max(InnerView().GetWidth() - kBarInset, 0));
}

void CProgressBarWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  if (CView* bar = bar_.Get()) bar->SetHeight(std::max(InnerView().GetHeight() - 2 * kBarInset, 0));
}
