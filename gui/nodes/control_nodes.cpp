#include "gui/nodes/control_nodes.h"

#include "forms/config/ifr_fields.h"
#include "forms/parser/ifr_accessors.h"
#include "gui/nodes/default_styles.h"

namespace {

// The display bits of a NUMERIC op's flags byte.
constexpr uint8_t kNumericDisplayMask = 0x30;

struct TypeLook {
  ControlType type;
  ValueFormatKind format;
  NodeDataType data;
  WidgetTypeId widget;
  NodeStyleId style;
  bool reportsEdits;
  NodeUpdateLevel level;  // None: the node keeps its own
};

constexpr TypeLook kLooks[] = {
    {ControlType::Submenu, value_format::kText, node_data::kStringLimits, WidgetTypeId::Text, row_style::kSubmenu, true,
     NodeUpdateLevel::None},
    {ControlType::Action, value_format::kText, node_data::kStringLimits, WidgetTypeId::Text, row_style::kSubmenu, true,
     NodeUpdateLevel::None},
    {ControlType::Text, value_format::kText, NodeDataType::None, WidgetTypeId::Text, row_style::kTextValue, false,
     NodeUpdateLevel::None},
    {ControlType::Date, value_format::kDate, node_data::kStringLimits, WidgetTypeId::Date, row_style::kDateValue, false,
     NodeUpdateLevel::None},
    {ControlType::Time, value_format::kTime, node_data::kStringLimits, WidgetTypeId::Time, row_style::kTimeValue, false,
     NodeUpdateLevel::None},
    {ControlType::PopupSel, value_format::kOptionIndex, node_data::kOptionList, WidgetTypeId::DropDown,
     row_style::kOneOfValue, true, NodeUpdateLevel::Content},
    {ControlType::Checkbox, value_format::kCheckbox, NodeDataType::None, WidgetTypeId::Switch,
     row_style::kCheckboxValue, true, NodeUpdateLevel::Content},
    {ControlType::Password, value_format::kPassword, node_data::kStringLimits, WidgetTypeId::EditBox,
     row_style::kPasswordValue, true, NodeUpdateLevel::None},
    {ControlType::String, value_format::kText, node_data::kStringLimits, WidgetTypeId::EditBox, row_style::kEditValue,
     true, NodeUpdateLevel::None},
};

// The format and data type of a numeric value by its width and sign; none for a width the widgets cannot show.
struct NumericLook {
  uint16_t width;
  ValueFormatKind unsignedFormat;
  NodeDataType unsignedData;
  ValueFormatKind signedFormat;
  NodeDataType signedData;
};

constexpr NumericLook kNumericLooks[] = {
    {1, value_format::kUnsigned8, node_data::kUnsigned8, value_format::kSigned8, node_data::kSigned8},
    {2, value_format::kUnsigned16, node_data::kUnsigned16, value_format::kSigned16, node_data::kSigned16},
    {4, value_format::kUnsigned32, node_data::kUnsigned32, value_format::kSigned32, node_data::kSigned32},
    {8, value_format::kUnsigned64, node_data::kUnsigned64, value_format::kSigned64, node_data::kSigned64},
};

void MapNumeric(SetupTreeNode& node, const Control& control) {
  node.widgetType = WidgetTypeId::EditBox;
  node.style = row_style::kEditValue;
  node.reportEdits = true;
  const NumericShape shape = GuiNumericShape(control);
  for (const NumericLook& look : kNumericLooks) {
    if (look.width != shape.width) continue;
    node.valueFormat = shape.isSigned ? look.signedFormat : look.unsignedFormat;
    node.dataType = shape.isSigned ? look.signedData : look.unsignedData;
  }
}

NodeStyleId PromptStyle(const Control& control) {
  if (control.op.opcode() == static_cast<uint8_t>(hii::IfrOp::Subtitle)) return row_style::kSubtitlePrompt;
  switch (control.type) {
    case ControlType::Text: return row_style::kTextPrompt;
    case ControlType::Checkbox: return row_style::kCheckboxPrompt;
    case ControlType::PopupSel: return row_style::kOneOfPrompt;
    default: return row_style::kPrompt;
  }
}

std::unique_ptr<SetupTreeNode> EngineNode(ItemSubKind part, const Control& control) {
  auto node = std::make_unique<SetupTreeNode>();
  node->item = std::make_unique<GuiItem>();
  node->item->kind = GuiItemKind::Engine;
  node->item->subKind = part;
  node->item->data = &control;
  node->updateLevel = NodeUpdateLevel::Content;
  return node;
}

bool ShowablePage(const Page& page) { return page.hii != nullptr && page.life == PageLife::Live; }

}  // namespace

NumericShape GuiNumericShape(const Control& control) {
  NumericShape shape{.width = IfrGetValueWidth(control.op.bytes), .isSigned = false, .hex = true};
  if (OpOf(control) != hii::IfrOp::Numeric) return shape;
  const auto display = static_cast<uint8_t>(OpField<uint8_t>(control.op, ifr_field::kOpFlags) & kNumericDisplayMask);
  shape.isSigned = display == static_cast<uint8_t>(hii::NumericDisplay::SignedDecimal);
  shape.hex = display == static_cast<uint8_t>(hii::NumericDisplay::Hex);
  return shape;
}

void GuiMapControlToNode(SetupTreeNode& node, const Control& control) {
  if (control.type == ControlType::Numeric) return MapNumeric(node, control);
  for (const TypeLook& look : kLooks) {
    if (look.type != control.type) continue;
    node.valueFormat = look.format;
    node.dataType = look.data;
    node.widgetType = look.widget;
    node.style = look.style;
    node.reportEdits = look.reportsEdits;
    node.RaiseTo(look.level);
    return;
  }
  node.reportEdits = false;
}

SetupTreeNode& GuiAddControlRow(SetupTreeNode& parent, const Control& control, RowListener* help) {
  auto row = EngineNode(ItemSubKind::ControlRow, control);
  row->item->rowListener = help;
  row->widgetType = WidgetTypeId::Group;
  row->style = row_style::kControlRow;
  row->reportEdits = true;
  SetupTreeNode& added = TreeAppendChild(parent, std::move(row));

  auto prompt = EngineNode(ItemSubKind::Prompt, control);
  prompt->valueFormat = value_format::kText;
  prompt->dataType = node_data::kStringLimits;
  if (control.type == ControlType::Submenu) {
    prompt->widgetType = WidgetTypeId::Button;
    prompt->style = row_style::kSubmenu;
    prompt->reportEdits = true;
  } else {
    prompt->widgetType = WidgetTypeId::Text;
    prompt->style = PromptStyle(control);
  }
  TreeAppendChild(added, std::move(prompt));

  if (control.op.opcode() == static_cast<uint8_t>(hii::IfrOp::Subtitle) || control.type == ControlType::Submenu)
    return added;
  auto value = EngineNode(ItemSubKind::Value, control);
  GuiMapControlToNode(*value, control);
  value->RaiseTo(NodeUpdateLevel::Content);
  TreeAppendChild(added, std::move(value));
  return added;
}

std::unique_ptr<SetupTreeNode> GuiMakeHelpNode(const Control& control) {
  auto help = EngineNode(ItemSubKind::Help, control);
  help->valueFormat = value_format::kText;
  help->dataType = node_data::kStringLimits;
  help->widgetType = WidgetTypeId::Text;
  help->style = row_style::kHelp;
  return help;
}

const Page* GuiFindPageRecord(const SetupData& setup, FormId form) {
  for (const Page& page : setup.pages)
    if (ShowablePage(page) && page.form == form) return &page;
  return nullptr;
}

const Page* GuiFindPageRecordByGuid(const SetupData& setup, FormId form, const Guid& formSet) {
  for (const Page& page : setup.pages) {
    if (!ShowablePage(page) || page.form != form || page.formSet >= setup.formSets.size()) continue;
    if (setup.formSets[page.formSet].guid == formSet) return &page;
  }
  return nullptr;
}
