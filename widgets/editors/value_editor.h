// `CValueEditor`, what the value editors share: a pointer that is ignored while the editor is greyed or hidden, a
// look that follows the pointer and the focus, and the vertical place of a label's text as their attribute 312 gives
// it.
#pragma once

#include <optional>

#include "gui/controls/text_label.h"
#include "widgets/base/widget.h"

// The ids that several editors read after the base pass, in the same meaning.
enum EditorAttrId : int32_t {
  EditorAttrLabelVAlign = 312,  // 0 top, 1 middle, 2 bottom
  EditorAttrLabelLeft = 333,
  EditorAttrLabelRightMargin = 334,
};

// The label alignment of attribute 312; none for a value beyond bottom.
std::optional<LabelVerticalAlign> EditorLabelVerticalAlign(const NodeAttr& attr);

// Whether `view` is `ancestor` or lies below it: a release there is the editor's own.
bool ViewIsWithin(const CView* view, const CView* ancestor);

class CValueEditor : public CWidgetBase {
 public:
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  void OnFocus() override;
  void OnBlur() override;

 protected:
  explicit CValueEditor(CView& parent) : CWidgetBase(parent) {}

  // Greyed and hidden editors take no pointer.
  bool Ignored() const { return GetState() != ItemState::Normal; }
  // A one-line value label fits its height to its text and is taller than a box styled lower than that: a label
  // that centres its text keeps it in the middle of the editor's box, above and below alike.
  void CentreLabel(CTextLabel& label);
};
