#include "gui/controls/text_box.h"

#include "gui/view/render_manager.h"

namespace {

constexpr float kTextSizeAt768 = 12;
constexpr uint32_t kTextColor = 0xFF000000;
constexpr uint32_t kBackColor = 0xFFFFFFFF;
constexpr int32_t kLabelWidth = 300;
constexpr int32_t kInitialSide = 100;

}  // namespace

CTextBox& CTextBox::Create(CView& parent, float scaleY) {
  CView& view = CView::Create(parent);
  Ref<CTextBox> box = MakeRef<CTextBox>();
  CTextBox& created = *box;
  view.SetControl(std::move(box));
  view.SetAutoHeight(true);

  CTextLabel& label = CTextLabel::Create(view);
  created.label_ = &label;
  CView& labelView = *label.GetView();
  label.fontSize = static_cast<int32_t>(scaleY * kTextSizeAt768);
  labelView.Invalidate();
  labelView.SetTextColor(kTextColor);
  labelView.SetAutoHeight(true);
  labelView.SetWidth(kLabelWidth);
  label.verticalAlign = LabelVerticalAlign::Centre;
  labelView.Invalidate();

  view.SetWidth(kInitialSide);
  view.SetHeight(kInitialSide);
  view.SetBackColor(kBackColor);
  view.SetVisible(false);
  return created;
}

CView* CTextBox::LabelView() const {
  CTextLabel* label = label_.Get();
  return label != nullptr ? label->GetView() : nullptr;
}

void CTextBox::SetText(StringView text) {
  text_ = String(text.substr(0, text.find(u'\0')));
  CTextLabel* label = label_.Get();
  CView* view = GetView();
  if (label == nullptr || view == nullptr || label->GetView() == nullptr) return;
  label->SetText(text_);
  CView& labelView = *label->GetView();
  view->SetWidth(labelView.GetWidth() + 2 * kLabelInset);
  view->SetHeight(labelView.GetHeight() + 2 * kLabelInset);
  RenderManager::Get().Invalidate(labelView);
}

void CTextBox::OnLeftChanged() {
  if (CView* labelView = LabelView()) labelView->SetLeft(kLabelInset);
}

void CTextBox::OnTopChanged() {
  if (CView* labelView = LabelView()) labelView->SetTop(kLabelInset);
}

void CTextBox::OnWidthChanged() {
  CView* view = GetView();
  CView* labelView = LabelView();
  if (view != nullptr && labelView != nullptr) labelView->SetWidth(view->GetWidth() - 2 * kLabelInset);
}
