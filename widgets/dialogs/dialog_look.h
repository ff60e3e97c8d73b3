// The look that every dialog shares, as named styles: the dimmed screen, the band across it, white text in the
// dialogs' font, and the buttons and entry fields with the cyan accent. A dialog's style table is written with
// `DialogStyles`, one line a style.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/nodes/style_table.h"
#include "gui/tree/page_items.h"
#include "uefi/guid.h"
#include "widgets/base/widget_attributes.h"

namespace dialog_look {

inline constexpr uint32_t kBackdropColor = 0xFF000000;
inline constexpr uint32_t kBackdropAlpha = 70;
inline constexpr uint32_t kBandColor = 0xFF2B2C2D;
inline constexpr uint32_t kTextColor = 0xFFFFFFFF;
inline constexpr uint32_t kAccent = 0xFF1CECFE;
inline constexpr uint32_t kAccentSoft = 0xCC1CECFE;
inline constexpr uint32_t kGreyed = 0xFF727271;
inline constexpr uint32_t kSeparatorColor = 0xFF777777;
// The font of every text of the dialogs.
inline constexpr Guid kDialogFont = "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid;

// The design is 1024 x 768; the band holds a dialog's texts and buttons.
inline constexpr uint32_t kScreenWidth = 1024;
inline constexpr uint32_t kScreenHeight = 768;

// The widgets' attributes that the dialogs' styles set: the base's, and the few that containers and lists read.
namespace attr {
inline constexpr int32_t kHAlign = WidgetAttrHAlign;
inline constexpr int32_t kTextFocused = WidgetAttrTextColorFocused;
inline constexpr int32_t kTextSelected = WidgetAttrTextColorSelected;
inline constexpr int32_t kTextHover = WidgetAttrTextColorHover;
inline constexpr int32_t kTextHoverFocused = WidgetAttrTextColorHoverFocused;
inline constexpr int32_t kVAlign = WidgetAttrVAlign;
inline constexpr int32_t kAutoHeight = WidgetAttrAutoHeight;
inline constexpr int32_t kLabelLeft = WidgetAttrLabelLeft;
inline constexpr int32_t kDrawFill = WidgetAttrDrawFill;
inline constexpr int32_t kDrawFrame = WidgetAttrDrawFrame;
inline constexpr int32_t kDrawShadow = WidgetAttrDrawShadow;
// A container's parameters: the list's height, and the spacing of a group's children across and down.
inline constexpr int32_t kListHeight = WidgetAttrContainerParam + 1;
inline constexpr int32_t kSpacingX = WidgetAttrContainerParam + 2;
inline constexpr int32_t kSpacingY = WidgetAttrContainerParam + 3;
// How a page container moves the focus on arrow keys.
inline constexpr int32_t kNavigationMode = 353;
// Frame colours of the looks normal, focused, selected, hover, hover-focused, then their fill colours.
inline constexpr int32_t kFrameNormal = WidgetAttrStateColors;
inline constexpr int32_t kFrameFocused = WidgetAttrStateColors + 1;
inline constexpr int32_t kFrameSelected = WidgetAttrStateColors + 2;
inline constexpr int32_t kFrameHover = WidgetAttrStateColors + 3;
inline constexpr int32_t kFrameHoverFocused = WidgetAttrStateColors + 4;
inline constexpr int32_t kFillNormal = WidgetAttrStateFillColors;
inline constexpr int32_t kFillFocused = WidgetAttrStateFillColors + 1;
inline constexpr int32_t kFillSelected = WidgetAttrStateFillColors + 2;
inline constexpr int32_t kFillHover = WidgetAttrStateFillColors + 3;
inline constexpr int32_t kFillHoverFocused = WidgetAttrStateFillColors + 4;
// A list's row colours: text and fill of the rows as normal, focused and hovered.
inline constexpr int32_t kListRowsFirst = 1016;
}  // namespace attr

// A place in the design's coordinates; a size of 0 is left to the widget.
struct Box {
  int32_t left = 0;
  int32_t top = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The records of a dialog's layout table: its texts (value kind 105), its plain pictures and its buttons.
inline constexpr ValueFormatKind kTextFormat{105};
constexpr PageItemRecord PictureRecord(uint32_t id, uint32_t parent, uint32_t style) {
  return {.id = id, .parent = parent, .widget = WidgetTypeId::StateImage, .style = NodeStyleId{style}};
}
constexpr PageItemRecord TextRecord(uint32_t id, uint32_t parent, uint32_t style, StringId text = 0) {
  return {.id = id,
          .parent = parent,
          .widget = WidgetTypeId::Text,
          .text = text,
          .format = kTextFormat,
          .style = NodeStyleId{style}};
}
constexpr PageItemRecord ButtonRecord(uint32_t id, uint32_t parent, uint32_t style, StringId text,
                                      ItemCallback handler) {
  return {.id = id,
          .parent = parent,
          .widget = WidgetTypeId::Button,
          .text = text,
          .format = kTextFormat,
          .style = NodeStyleId{style},
          .handler = handler};
}

class DialogStyles {
 public:
  // The screen dimmed behind a dialog.
  DialogStyles& Backdrop(uint32_t style);
  // The dark band across the screen that holds the dialog.
  DialogStyles& Band(uint32_t style, int32_t top, uint32_t height);
  // A line of white text in the dialogs' font, as high as it needs.
  DialogStyles& Text(uint32_t style, Box box, uint32_t fontSize);
  DialogStyles& Button(uint32_t style, Box box, uint32_t fontSize);
  // An entry field: white text, a frame that turns cyan with the focus.
  DialogStyles& Entry(uint32_t style, Box box, uint32_t fontSize, int32_t labelLeft);
  // A style of only a place, for containers.
  DialogStyles& Place(uint32_t style, Box box);
  // Further attributes of the style last written.
  DialogStyles& With(int32_t attribute, uint32_t value);
  DialogStyles& With(int32_t attribute, const Guid& guid);

  // The table, with its end entry.
  std::vector<StyleEntry> Table() const;

 private:
  void Open(uint32_t style, Box box);
  void Close();

  std::vector<StyleEntry> entries_;
  uint32_t open_ = 0;
};

}  // namespace dialog_look
