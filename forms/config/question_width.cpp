#include "forms/config/question_width.h"

#include "forms/config/ifr_fields.h"

namespace {

constexpr uint32_t kTextWidth = 2;
constexpr uint32_t kDateWidth = sizeof(HiiDate);
constexpr uint32_t kTimeWidth = sizeof(HiiTime);

bool IsOrderedList(const Control& control) { return OpOf(control) == hii::IfrOp::OrderedList; }

uint32_t MaxContainers(const Control& control) { return OpField<uint8_t>(control.op, ifr_field::kMaxContainers); }

}  // namespace

uint32_t ControlValueWidth(const Control& control, QuestionFields& fields) {
  switch (control.type) {
    case ControlType::Text: return kTextWidth;
    case ControlType::Date: return kDateWidth;
    case ControlType::Time: return kTimeWidth;
    case ControlType::PopupSel:
    case ControlType::Checkbox:
    case ControlType::MarkedCheckbox:
    case ControlType::Numeric:
    case ControlType::Password:
    case ControlType::String: return fields.ValueWidth(control);
    case ControlType::OrderedList: return MaxContainers(control);
    default: return 0;
  }
}

uint32_t StoredValueWidth(const Control& control, QuestionFields& fields) {
  if (IsOrderedList(control)) return fields.OrderedListType(control).size * MaxContainers(control);
  return fields.ValueWidth(control);
}

uint32_t CallbackValueWidth(const Control& control, QuestionFields& fields) {
  if (IsOrderedList(control)) return fields.OrderedListType(control).size * fields.OptionCount(control);
  return fields.ValueWidth(control);
}
