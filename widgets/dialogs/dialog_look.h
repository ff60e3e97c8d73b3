// The look that every dialog shares, as named styles: the dimmed screen, the band across it, white text in the
// dialogs' font, and the buttons and entry fields with the cyan accent. A dialog's style table is written with
// `DialogStyles`, one line a style.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/nodes/style_table.h"
#include "uefi/guid.h"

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

// The widgets' attributes that the dialogs' styles set.
namespace attr {
inline constexpr int32_t kHAlign = 312;
inline constexpr int32_t kTextFocused = 314;
inline constexpr int32_t kTextSelected = 315;
inline constexpr int32_t kTextHover = 316;
inline constexpr int32_t kTextHoverFocused = 317;
inline constexpr int32_t kVAlign = 328;
inline constexpr int32_t kAutoHeight = 330;
inline constexpr int32_t kLabelLeft = 333;
inline constexpr int32_t kListHeight = 341;
inline constexpr int32_t kSpacingX = 342;
inline constexpr int32_t kSpacingY = 343;
inline constexpr int32_t kNavigationMode = 353;
inline constexpr int32_t kDrawFill = 393;
inline constexpr int32_t kDrawFrame = 394;
inline constexpr int32_t kDrawShadow = 395;
// Frame colours of the looks normal, focused, selected, hover, hover-focused, then their fill colours.
inline constexpr int32_t kFrameNormal = 1000;
inline constexpr int32_t kFrameFocused = 1001;
inline constexpr int32_t kFrameSelected = 1002;
inline constexpr int32_t kFrameHover = 1003;
inline constexpr int32_t kFrameHoverFocused = 1004;
inline constexpr int32_t kFillNormal = 1005;
inline constexpr int32_t kFillFocused = 1006;
inline constexpr int32_t kFillSelected = 1007;
inline constexpr int32_t kFillHover = 1008;
inline constexpr int32_t kFillHoverFocused = 1009;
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

  // The table, with its end entry.
  std::vector<StyleEntry> Table() const;

 private:
  void Open(uint32_t style, Box box);
  void Close();

  std::vector<StyleEntry> entries_;
  uint32_t open_ = 0;
};

}  // namespace dialog_look
