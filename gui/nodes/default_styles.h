// The setup's own looks of the rows that show engine controls: the control row, its prompt, value and help, by the
// style ids that the mapping of controls to nodes gives them (control_nodes.h). Pages may pass tables of their own.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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

// The columns of a control row in the 1024 x 768 design: a prompt column and a value column side by side.
struct ControlRowGrid {
  uint32_t rowWidth = 816;
  uint32_t promptWidth = 500;
  uint32_t valueWidth = 250;
  uint32_t helpWidth = 550;
  uint32_t columnGap = 40;
};

// Writes a style table one style at a time, so that a table reads as the looks that it holds: body text, fields and
// rows in the setup's palette. Pages that lay their rows out on a grid of their own write their tables with it.
class RowStyleSheet {
 public:
  RowStyleSheet& Begin(NodeStyleId style);
  RowStyleSheet& Set(int32_t attribute, uint32_t value);
  RowStyleSheet& Font(const Guid& font, uint32_t size);
  RowStyleSheet& Size(uint32_t width, uint32_t height) {
    return Set(widget_attr::kWidth, width).Set(widget_attr::kHeight, height);
  }
  RowStyleSheet& End();
  // The table with its end entry.
  std::vector<StyleEntry> Table();

  // ---- Looks of the current style.
  // A line of body text: white, greyed while it cannot be changed, middle of its line, wrapping onto more lines.
  RowStyleSheet& BodyText(uint32_t width, uint32_t colour, uint32_t greyed);
  // A prompt that leads to a page: the accent under the pointer.
  RowStyleSheet& Submenu(uint32_t width);
  // The text of a value that the user edits: white, the accent under the focus and the pointer.
  RowStyleSheet& ValueText();
  // A value in a field: a thin outline that turns to the accent, over a faint wash, the text inset and in the middle.
  RowStyleSheet& Field(uint32_t width);
  // A date or time: a field whose picker's number fields are a field's height and wide enough for a year.
  RowStyleSheet& DateTimeField(uint32_t width);
  // A drop-down's field, and its list: light rows, the focused one in the accent.
  RowStyleSheet& DropDownField(uint32_t width);
  // A switch: its pictures for the on and off looks.
  RowStyleSheet& Switch();
  // The row of a control: prompt and value side by side, highlighted under the focus and, more faintly, the pointer.
  RowStyleSheet& ControlRow(uint32_t width, uint32_t columnGap);

  // Every style of the rows of engine controls, on `grid`.
  void ControlRows(const ControlRowGrid& grid);

 private:
  uint32_t style_ = 0;
  std::vector<StyleEntry> entries_;
};

// The default table, on the default grid, ended by its end entry.
std::span<const StyleEntry> DefaultStyleTable();
