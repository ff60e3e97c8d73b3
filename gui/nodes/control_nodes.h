// Engine controls as rows of setup-tree nodes: for each control a row with its prompt and, but for subtitles and
// submenus, its value, with the widget, value format, data record and style that the control's type calls for; and
// the look-up of the engine pages that the rows and the page builders lead to.
#pragma once

#include <memory>
#include <optional>

#include "forms/setup_data.h"
#include "gui/tree/setup_tree_node.h"

// How a value is shown as text.
namespace value_format {
inline constexpr ValueFormatKind kUnsigned8{101};
inline constexpr ValueFormatKind kUnsigned16{102};
inline constexpr ValueFormatKind kUnsigned32{103};
inline constexpr ValueFormatKind kUnsigned64{104};
inline constexpr ValueFormatKind kText{105};
inline constexpr ValueFormatKind kOptionIndex{106};
inline constexpr ValueFormatKind kCheckbox{107};
inline constexpr ValueFormatKind kDate{108};
inline constexpr ValueFormatKind kTime{109};
inline constexpr ValueFormatKind kSigned8{110};
inline constexpr ValueFormatKind kSigned16{111};
inline constexpr ValueFormatKind kSigned32{112};
inline constexpr ValueFormatKind kSigned64{113};
inline constexpr ValueFormatKind kPassword{114};
// Kinds that the program's own pages give their texts and clock readings.
inline constexpr ValueFormatKind kString{115};
inline constexpr ValueFormatKind kShortTime{116};  // hours and minutes only
}  // namespace value_format

// Which data record a node hands its widget.
namespace node_data {
inline constexpr NodeDataType kStringLimits{201};
inline constexpr NodeDataType kOptionList{202};
inline constexpr NodeDataType kOptionEntry{203};
inline constexpr NodeDataType kSigned8{204};
inline constexpr NodeDataType kSigned16{205};
inline constexpr NodeDataType kSigned32{206};
inline constexpr NodeDataType kSigned64{207};
inline constexpr NodeDataType kUnsigned8{208};
inline constexpr NodeDataType kUnsigned16{209};
inline constexpr NodeDataType kUnsigned32{210};
inline constexpr NodeDataType kUnsigned64{211};
// A 16-bit field of an own date/time or byte page, which gets a signed 16-bit range.
inline constexpr NodeDataType kOwnField16{111};
}  // namespace node_data

// The value's width and signedness of a numeric question: signed only for a NUMERIC op shown as signed decimal.
struct NumericShape {
  uint16_t width = 0;
  bool isSigned = false;
  bool hex = false;  // shown in hexadecimal; also every question that is not a NUMERIC op
};
NumericShape GuiNumericShape(const Control& control);

// Gives the node of a control's value the format, data type, widget and style of the control's type; a type that
// shows no value leaves the node as it was.
void GuiMapControlToNode(SetupTreeNode& node, const Control& control);

// Appends to `parent` the row of `control`: a row node, its prompt and, unless the control is a subtitle or a
// submenu, its value. `help` hears when the pointer enters and leaves the row. Returns the row.
SetupTreeNode& GuiAddControlRow(SetupTreeNode& parent, const Control& control, RowListener* help = nullptr);

// The help node of a control, which the help panel shows rather than the row.
std::unique_ptr<SetupTreeNode> GuiMakeHelpNode(const Control& control);

// The first live page with a package list and `form`; null when none.
const Page* GuiFindPageRecord(const SetupData& setup, FormId form);
// The first live page with a package list, `form`, and a form set of `formSet`; null when none.
const Page* GuiFindPageRecordByGuid(const SetupData& setup, FormId form, const Guid& formSet);
