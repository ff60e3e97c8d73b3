// `CTextBox`, the tooltip: a white box that sizes itself around a label of its own, 3 pixels inside it on every side.
#pragma once

#include "gui/controls/control.h"
#include "gui/controls/text_label.h"

class CTextBox final : public CControl {
 public:
  // The label's distance from each side of the box.
  static constexpr int32_t kLabelInset = 3;

  // A hidden box in a new view under `parent`. Its text is `scaleY` x 12 pixels high, for the screen's height against
  // 768.
  static CTextBox& Create(CView& parent, float scaleY);
  // Use `Create`.
  CTextBox() = default;

  // Keeps a copy of the text, lays the label out with it and fits the box around the label.
  void SetText(StringView text);
  StringView Text() const { return text_; }
  CTextLabel* Label() const { return label_.Get(); }

  void OnLeftChanged() override;
  void OnTopChanged() override;
  void OnWidthChanged() override;

 private:
  CView* LabelView() const;

  WeakRef<CTextLabel> label_;
  String text_;
};
