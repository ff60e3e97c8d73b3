#include "gui/nodes/default_styles.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include "gui/text/font_table.h"
#include "protocols/image_source.h"

namespace {

using namespace row_style;

// The widgets' attribute ids that these styles set, by what each means to the widget that reads it.
namespace attr {
constexpr int32_t kLeft = widget_attr::kLeft;
constexpr int32_t kTop = widget_attr::kTop;
constexpr int32_t kWidth = widget_attr::kWidth;
constexpr int32_t kText = widget_attr::kTextColor;
constexpr int32_t kFont = widget_attr::kFont;
constexpr int32_t kFontSize = widget_attr::kFontSize;
constexpr int32_t kInsetLeft = widget_attr::kInsetLeft;
constexpr int32_t kInsetTop = widget_attr::kInsetTop;
// Text by look: focused, selected (what cannot be changed now), hover, hover-focused.
constexpr int32_t kTextFocused = 314;
constexpr int32_t kTextGreyed = 315;
constexpr int32_t kTextHover = 316;
constexpr int32_t kTextHoverFocused = 317;
// A text's alignment in its widget: across (0 start), and for text widgets down (1 middle). Edit boxes, drop-downs
// and date fields read the first as their value's vertical alignment.
constexpr int32_t kAlignAcross = 312;
constexpr int32_t kAlignDown = 328;
constexpr int32_t kPickerFieldWidth = 527;
constexpr int32_t kPickerFieldHeight = 528;
// A picker's button pictures in the image set: the normal image's id attribute of each button, and the hover and
// focused ones at these distances from it.
constexpr int32_t kPickerUpImage = 582;
constexpr int32_t kPickerDownImage = 586;
constexpr int32_t kPickerSetImage = 590;
constexpr int32_t kPickerCancelImage = 594;
constexpr int32_t kPickerHoverImage = 2;
constexpr int32_t kPickerFocusedImage = 3;
constexpr int32_t kAutoHeight = 330;
// The left of a value's label inside its frame.
constexpr int32_t kLabelLeft = 333;
// A control row's highlight under the focus and under the pointer.
constexpr int32_t kHighlightFocused = 336;
constexpr int32_t kHighlightHover = 337;
// An edit box that takes a new entry in place of its value and commits it when the focus leaves.
constexpr int32_t kReportEachChange = 355;
// A control row's flow: the left of its first item, the margin above and below, the gap between prompt and value
// and the gap between lines.
constexpr int32_t kFlowStartX = 342;
constexpr int32_t kFlowStartY = 343;
constexpr int32_t kFlowGapX = 344;
constexpr int32_t kFlowGapY = 345;
constexpr int32_t kDrawFill = 393;
constexpr int32_t kDrawFrame = 394;
constexpr int32_t kRowHeight = 402;
// A value's frame and fill by look: normal, focused, selected, hover, hover-focused.
constexpr int32_t kFrameColors = widget_attr::kStateColorsFirst;
constexpr int32_t kFillColors = widget_attr::kStateColorsFirst + 5;
// A drop-down's list: the rows' text and background, normal, focused, hover and hover-focused.
constexpr int32_t kListRowColors = 1016;
// A switch's images in the image set, one id an attribute: the on and off looks.
constexpr int32_t kSwitchOnImage = 549;
constexpr int32_t kSwitchOffImage = 550;
constexpr int32_t kSwitchSelectedOnImage = 551;
constexpr int32_t kSwitchSelectedOffImage = 552;
constexpr int32_t kSwitchHoverFocusedOnImage = 553;
constexpr int32_t kSwitchHoverFocusedOffImage = 554;
constexpr int32_t kSwitchHoverOnImage = 555;
constexpr int32_t kSwitchHoverOffImage = 556;
constexpr int32_t kSwitchFocusedOnImage = 557;
constexpr int32_t kSwitchFocusedOffImage = 558;
}  // namespace attr

// The palette, on the setup's dark ground: white text, a grey for what cannot be changed now that still reads at more
// than 4.5:1, the accent for what the pointer or the focus is on, a lighter grey for help, and white washes of a few
// percent for a value's field and a row's highlight.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGreyed = 0xFF8C8C8B;
constexpr uint32_t kAccent = 0xFF1CECFE;
constexpr uint32_t kHelpGrey = 0xFFA7A7A7;
constexpr uint32_t kFieldOutline = 0xFF5C6066;
constexpr uint32_t kFieldWash = 0x26FFFFFF;
constexpr uint32_t kFieldWashFocused = 0x33FFFFFF;
constexpr uint32_t kFieldWashGreyed = 0x0CFFFFFF;
constexpr uint32_t kRowHighlightFocused = 0x29FFFFFF;
constexpr uint32_t kRowHighlightHover = 0x14FFFFFF;
constexpr uint32_t kListRowText = kWhite;
constexpr uint32_t kListRowBack = 0xF0202327;
constexpr uint32_t kListRowBackFocused = 0xFF1CECFE;
constexpr uint32_t kListRowTextFocused = 0xFF101214;

// The parts of a control row that do not change with its grid.
constexpr uint32_t kRowIndent = 10;
constexpr uint32_t kRowMargin = 5;
constexpr uint32_t kLineGap = 0;
constexpr uint32_t kSwitchWidth = 188;
constexpr uint32_t kLineHeight = 25;
constexpr uint32_t kFieldHeight = 28;
constexpr uint32_t kFieldInset = 5;
// Three numbers to a row of a value's width, and the gap between a picker's parts.
constexpr uint32_t kPickerNumberWidth = 72;
constexpr uint32_t kPickerGap = 4;
constexpr uint32_t kPickerFontSize = 20;
constexpr uint32_t kBodyFontSize = 14;

constexpr uint32_t kOn = 1;
constexpr uint32_t kAlignStart = 0;
constexpr uint32_t kAlignMiddle = 1;

}  // namespace

// ---- Named styles.

// A line of body text: white, greyed while it cannot be changed, middle of its line, wrapping onto more lines.
RowStyleSheet& RowStyleSheet::BodyText(uint32_t width, uint32_t colour, uint32_t greyed) {
  return Set(attr::kText, colour)
      .Set(attr::kTextGreyed, greyed)
      .Font(kGuiFontText, kBodyFontSize)
      .Size(width, kLineHeight)
      .Set(attr::kRowHeight, kLineHeight)
      .Set(attr::kAutoHeight, kOn)
      .Set(attr::kAlignAcross, kAlignStart)
      .Set(attr::kAlignDown, kAlignMiddle);
}

// A prompt that leads to a page: the accent under the pointer.
RowStyleSheet& RowStyleSheet::Submenu(uint32_t width) {
  return BodyText(width, kWhite, kGreyed).Set(attr::kTextHover, kAccent).Set(attr::kTextHoverFocused, kAccent);
}

// The text of a value that the user edits: white, the accent under the focus and the pointer.
RowStyleSheet& RowStyleSheet::ValueText() {
  return Set(attr::kText, kWhite)
      .Set(attr::kTextFocused, kAccent)
      .Set(attr::kTextGreyed, kGreyed)
      .Set(attr::kTextHover, kAccent)
      .Set(attr::kTextHoverFocused, kAccent);
}

// A value in a field: a thin outline that turns to the accent, over a faint wash, the text inset and in the middle.
RowStyleSheet& RowStyleSheet::Field(uint32_t width) {
  ValueText()
      .Font(kGuiFontText, kBodyFontSize)
      .Size(width, kFieldHeight)
      .Set(attr::kInsetLeft, kFieldInset)
      .Set(attr::kInsetTop, kFieldInset)
      .Set(attr::kLabelLeft, kFieldInset)
      .Set(attr::kAlignAcross, kAlignMiddle)
      .Set(attr::kDrawFrame, kOn)
      .Set(attr::kDrawFill, kOn);
  const uint32_t frames[] = {kFieldOutline, kAccent, kFieldOutline, kAccent, kAccent};
  const uint32_t fills[] = {kFieldWash, kFieldWashFocused, kFieldWashGreyed, kFieldWashFocused, kFieldWashFocused};
  for (int32_t look = 0; look < static_cast<int32_t>(std::size(frames)); ++look) {
    Set(attr::kFrameColors + look, frames[look]);
    Set(attr::kFillColors + look, fills[look]);
  }
  return *this;
}

// A date or time: a field like the others that grows to its open picker, whose number fields are a field's height,
// three to a row.
RowStyleSheet& RowStyleSheet::DateTimeField(uint32_t width) {
  Field(width)
      .Set(attr::kPickerFieldWidth, kPickerNumberWidth)
      .Set(attr::kPickerFieldHeight, kFieldHeight)
      .Set(attr::kFlowStartX, 0)
      .Set(attr::kFlowStartY, kPickerGap)
      .Set(attr::kFlowGapX, kPickerGap)
      .Set(attr::kFlowGapY, kPickerGap)
      .Set(attr::kAutoHeight, kOn)
      // A field that takes its height from what it holds has no inset above and below: the value's line or the
      // picker fills it. The value reads in the size of the picker's numbers, which gives the line a field's height.
      .Set(attr::kInsetTop, 0)
      .Set(attr::kFontSize, kPickerFontSize);
  // The picker's buttons: arrows over and under the numbers, "Set" and "Cancel" as plain fields; each lights up in
  // the accent under the pointer or the focus.
  struct PickerImages {
    int32_t normal;
    uint16_t image;
    uint16_t lit;
  };
  constexpr PickerImages kButtons[] = {
      {attr::kPickerUpImage, kImagePickerUp, kImagePickerUpLit},
      {attr::kPickerDownImage, kImagePickerDown, kImagePickerDownLit},
      {attr::kPickerSetImage, kImagePickerButton, kImagePickerButtonLit},
      {attr::kPickerCancelImage, kImagePickerButton, kImagePickerButtonLit},
  };
  for (const PickerImages& button : kButtons)
    Set(button.normal, button.image)
        .Set(button.normal + attr::kPickerHoverImage, button.lit)
        .Set(button.normal + attr::kPickerFocusedImage, button.lit);
  return *this;
}

// A drop-down's field, and its list: light rows, the focused one in the accent.
RowStyleSheet& RowStyleSheet::DropDownField(uint32_t width) {
  Field(width);
  const uint32_t rows[] = {kListRowText, kListRowBack, kListRowTextFocused, kListRowBackFocused,
                           kAccent,      kListRowBack, kListRowTextFocused, kListRowBackFocused};
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(rows)); ++i) Set(attr::kListRowColors + i, rows[i]);
  return *this;
}

// A switch: its pictures for the on and off looks.
RowStyleSheet& RowStyleSheet::Switch() {
  ValueText().Set(attr::kLeft, kAlignStart).Set(attr::kTop, kAlignStart).Size(kSwitchWidth, kLineHeight);
  constexpr int32_t kLooks[] = {
      attr::kSwitchOnImage,
      attr::kSwitchOffImage,
      attr::kSwitchSelectedOnImage,
      attr::kSwitchSelectedOffImage,
      attr::kSwitchHoverFocusedOnImage,
      attr::kSwitchHoverFocusedOffImage,
      attr::kSwitchHoverOnImage,
      attr::kSwitchHoverOffImage,
      attr::kSwitchFocusedOnImage,
      attr::kSwitchFocusedOffImage,
  };
  for (int32_t look : kLooks) Set(look, kImageSwitchFacesFirst + static_cast<uint32_t>(look - attr::kSwitchOnImage));
  return *this;
}

// The row of a control: prompt and value side by side, highlighted under the focus and, more faintly, the pointer.
RowStyleSheet& RowStyleSheet::ControlRow(uint32_t width, uint32_t columnGap) {
  return Set(attr::kWidth, width)
      .Set(attr::kAutoHeight, kOn)
      .Set(attr::kFlowStartX, kRowIndent)
      .Set(attr::kFlowStartY, kRowMargin)
      .Set(attr::kFlowGapX, columnGap)
      .Set(attr::kFlowGapY, kLineGap)
      .Set(attr::kHighlightFocused, kRowHighlightFocused)
      .Set(attr::kHighlightHover, kRowHighlightHover);
}

RowStyleSheet& RowStyleSheet::Begin(NodeStyleId style) {
  style_ = static_cast<uint32_t>(style);
  return *this;
}

RowStyleSheet& RowStyleSheet::Set(int32_t attribute, uint32_t value) {
  entries_.push_back(StyleInt(style_, attribute, value));
  return *this;
}

RowStyleSheet& RowStyleSheet::Font(const Guid& font, uint32_t size) {
  entries_.push_back(StyleGuid(style_, attr::kFont, font));
  return Set(attr::kFontSize, size);
}

RowStyleSheet& RowStyleSheet::ImageFile(const Guid& file) {
  entries_.push_back(StyleGuid(style_, widget_attr::kImageFile, file));
  return *this;
}

RowStyleSheet& RowStyleSheet::End() {
  entries_.push_back(StyleEnd(style_));
  return *this;
}

std::vector<StyleEntry> RowStyleSheet::Table() {
  entries_.push_back(StyleEntry{});
  return std::move(entries_);
}

void RowStyleSheet::ControlRows(const ControlRowGrid& grid) {
  Begin(kControlRow).ControlRow(grid.rowWidth, grid.columnGap).End();
  for (NodeStyleId prompt : {kPrompt, kTextPrompt, kCheckboxPrompt, kOneOfPrompt})
    Begin(prompt).BodyText(grid.promptWidth, kWhite, kGreyed).End();
  Begin(kSubmenu).Submenu(grid.promptWidth).End();
  // A subtitle heads a group of rows across the whole row, in the accent.
  Begin(kSubtitlePrompt).BodyText(grid.rowWidth, kAccent, kAccent).End();
  Begin(kHelp).BodyText(grid.helpWidth, kHelpGrey, kHelpGrey).End();
  // The second text of a text statement reads like a value that cannot be changed.
  Begin(kTextValue).BodyText(grid.valueWidth, kHelpGrey, kGreyed).End();

  Begin(kCheckboxValue).Switch().End();
  Begin(kOneOfValue).DropDownField(grid.valueWidth).End();
  for (NodeStyleId value : {kDateValue, kTimeValue}) Begin(value).DateTimeField(grid.valueWidth).End();
  // The edit box reads 312 as the place of its text down the field: at the top of its content, which the inset
  // lowers into the field's middle.
  // A number or string typed over takes the new entry in place of the value it showed; a password only ever grows
  // character by character under its dialog's eye.
  Begin(kPasswordValue).Field(grid.valueWidth).Set(attr::kAlignAcross, kAlignStart).End();
  Begin(kEditValue).Field(grid.valueWidth).Set(attr::kAlignAcross, kAlignStart).Set(attr::kReportEachChange, kOn).End();
}

std::span<const StyleEntry> DefaultStyleTable() {
  static const std::vector<StyleEntry> table = [] {
    RowStyleSheet sheet;
    sheet.ControlRows(ControlRowGrid{});
    return sheet.Table();
  }();
  return table;
}
