// `CTextWidget`, the widget that shows one value or prompt as text: the tree's prompts, help texts and read-only
// values, dialog titles and messages, and most static texts of the pages. The value becomes text by its format kind
// and is drawn by a text label inside the content view, whose colour, and the widget's background, follow the look.
#pragma once

#include "gui/controls/text_label.h"
#include "widgets/base/widget.h"

class CTextWidget : public CWidgetBase {
 public:
  static constexpr int32_t kDesignFontSize = 20;
  static constexpr int32_t kLabelWidth = 300;
  static constexpr uint32_t kLabelTextColor = 0xFF404040;

  explicit CTextWidget(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  void SetValueText(std::span<const uint8_t> bytes) override;
  void SetState(ItemState state) override;
  CView* GetChildView() override { return label_->GetView(); }
  void ApplyStateLook() override;

  void OnClick(const PointerAt& event) override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  // What the widget shows now.
  const String& DisplayText() const { return displayText_; }
  CTextLabel& Label() const { return *label_; }
  uint16_t RowHeight() const { return rowHeight_; }

 protected:
  // The label's view; the view tree may have let it go.
  CView* LabelView() const { return label_->GetView(); }
  // The text widgets' own attributes over a list that the base pass has applied.
  void ApplyTextAttributes(const NodeAttr& first);
  // In states 1 and 2 a text ignores the pointer.
  bool IgnoresPointer() const { return GetState() != ItemState::Normal; }

 private:
  // Sizes the view to the label after a new text, where the view asks for it.
  void FitToLabel();

  String displayText_;
  Ref<CTextLabel> label_;
  uint16_t rowHeight_ = 0;  // 0: none
};
