// The setup's own looks of the rows that show engine controls: the control row, its prompt, value and help, by the
// style ids that the mapping of controls to nodes gives them (control_nodes.h). Pages may pass tables of their own.
#pragma once

#include <span>

#include "gui/nodes/style_table.h"

// The style ids of the rows of engine controls.
namespace row_style {
inline constexpr NodeStyleId kControlRow{0x10000};
inline constexpr NodeStyleId kPrompt{0x10001};
inline constexpr NodeStyleId kSubmenu{0x10002};
inline constexpr NodeStyleId kHelp{0x10003};
inline constexpr NodeStyleId kCheckboxValue{0x10004};
inline constexpr NodeStyleId kSubtitlePrompt{0x10005};
inline constexpr NodeStyleId kTextPrompt{0x10006};
inline constexpr NodeStyleId kTextValue{0x10007};
inline constexpr NodeStyleId kCheckboxPrompt{0x10009};
inline constexpr NodeStyleId kOneOfValue{0x1000A};
inline constexpr NodeStyleId kOneOfPrompt{0x1000B};
inline constexpr NodeStyleId kPasswordValue{0x1000C};
inline constexpr NodeStyleId kDateValue{0x1000F};
inline constexpr NodeStyleId kTimeValue{0x10010};
inline constexpr NodeStyleId kEditValue{0x10012};
}  // namespace row_style

// The default table, ended by its end entry.
std::span<const StyleEntry> DefaultStyleTable();
