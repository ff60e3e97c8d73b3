#include "pages/advanced/form_page_styles.h"

#include <algorithm>
#include <vector>

#include "gui/nodes/default_styles.h"
#include "gui/text/font_table.h"
#include "pages/advanced/form_pages.h"
#include "widgets/base/widget_attributes.h"

namespace {

// The page list of the frame, in the 1024 x 768 design, and the grid inside it: margins of two grid steps.
constexpr uint32_t kGrid = 8;
constexpr uint32_t kPageWidth = 752;
constexpr uint32_t kPageHeight = 532;
constexpr uint32_t kContentLeft = 2 * kGrid;
constexpr uint32_t kContentTop = kGrid;
constexpr uint32_t kContentWidth = kPageWidth - 2 * kContentLeft;
constexpr uint32_t kContentHeight = kPageHeight - 2 * kContentTop;

// The control rows' columns: the row leaves room for the list's scroll bar.
constexpr uint32_t kScrollRoom = 16;
constexpr ControlRowGrid kGridColumns{.rowWidth = kContentWidth - kScrollRoom,
                                      .promptWidth = 380,
                                      .valueWidth = 240,
                                      .helpWidth = kContentWidth,
                                      .columnGap = 24};

// The palette: the frame's panel and lines, white text and the accent.
constexpr uint32_t kPanel = 0xFF151B23;
constexpr uint32_t kLine = 0xFF2A3442;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kAccent = 0xFF1CECFE;
constexpr uint32_t kGreyed = 0xFF8C8C8B;
// On the panel this grey keeps a contrast above 7:1.
constexpr uint32_t kQuietText = 0xFFA9B4C0;

// The arrows of the rows, files of the firmware volume: to the page that a submenu opens, and back to the page above.
constexpr Guid kSubmenuArrowFile = "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B745"_guid;
constexpr Guid kBackArrowFile = "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B746"_guid;

constexpr uint32_t kHeaderHeight = 32;
constexpr uint32_t kIconSize = 20;
constexpr uint32_t kLineThickness = 1;
// A current-value box: as high as a field, wide enough for a five-digit timing or a voltage.
constexpr uint32_t kBoxWidth = 48;
constexpr uint32_t kVoltageBoxWidth = 72;
constexpr uint32_t kBoxFontSize = 12;
constexpr uint32_t kBoxesMost = 4;
// A prompt beside boxes keeps at least this much of its column.
constexpr uint32_t kNarrowestPrompt = 120;

void Place(RowStyleSheet& sheet, NodeStyleId style, uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
  sheet.Begin(style).Set(widget_attr::kLeft, left).Set(widget_attr::kTop, top).Size(width, height);
}

// The prompt column less the boxes beside it, each with the row's gap before it.
uint32_t PromptBesideBoxes(uint32_t boxes, uint32_t boxWidth) {
  const uint32_t taken = boxes * (boxWidth + kGridColumns.columnGap);
  return std::max(kNarrowestPrompt, kGridColumns.promptWidth > taken ? kGridColumns.promptWidth - taken : 0);
}

void PageRows(RowStyleSheet& sheet) {
  Place(sheet, adv_style::kPageRow, 0, 0, kPageWidth, kPageHeight);
  sheet.End();
  Place(sheet, adv_style::kPageBackground, 0, 0, kPageWidth, kPageHeight);
  sheet.Set(widget_attr::kBackColor, kPanel).End();
  Place(sheet, adv_style::kPageContent, kContentLeft, kContentTop, kContentWidth, kContentHeight);
  sheet.Set(WidgetAttrContainerParam + 1, kContentHeight).End();

  // The heading of a page reached through a submenu: a back arrow and the path of titles, in the accent.
  sheet.Begin(adv_style::kParentHeader)
      .Size(kGridColumns.rowWidth, kHeaderHeight)
      .Set(WidgetAttrContainerParam + 2, kGrid)
      .End();
  Place(sheet, adv_style::kParentImage, 0, (kHeaderHeight - kIconSize) / 2, kIconSize, kIconSize);
  sheet.ImageFile(kBackArrowFile).End();
  sheet.Begin(adv_style::kParentButton)
      .BodyText(kGridColumns.rowWidth - kIconSize - kGrid, kAccent, kAccent)
      .Set(WidgetAttrTextColorHover, kWhite)
      .Set(WidgetAttrTextColorFocused, kWhite)
      .End();
}

void ControlRows(RowStyleSheet& sheet) {
  sheet.ControlRows(kGridColumns);
  for (uint32_t style : {0x10020u, 0x10021u, 0x10022u})
    sheet.Begin(NodeStyleId{style}).ControlRow(kGridColumns.rowWidth, kGridColumns.columnGap).End();
  // A subtitle control, and the option list form's headings, texts and values.
  sheet.Begin(NodeStyleId{0x1000D}).BodyText(kGridColumns.rowWidth, kAccent, kAccent).End();
  sheet.Begin(NodeStyleId{0x1001D}).BodyText(kGridColumns.rowWidth, kAccent, kAccent).End();
  sheet.Begin(NodeStyleId{0x1001E}).BodyText(kGridColumns.promptWidth, kWhite, kGreyed).End();
  sheet.Begin(NodeStyleId{0x1001F}).BodyText(kGridColumns.valueWidth, kQuietText, kGreyed).End();

  // Prompts beside 1, 2, 3 and 4 boxes, and beside the one box of more or of a voltage.
  for (uint32_t boxes = 1; boxes <= kBoxesMost; ++boxes) {
    const uint32_t width = PromptBesideBoxes(boxes, kBoxWidth);
    sheet.Begin(NodeStyleId{0x10018 + boxes - 1}).BodyText(width, kWhite, kGreyed).End();
    sheet.Begin(NodeStyleId{0x10013 + boxes - 1}).BodyText(width, kWhite, kGreyed).End();
  }
  const uint32_t single = PromptBesideBoxes(1, kVoltageBoxWidth);
  sheet.Begin(NodeStyleId{0x1001C}).BodyText(single, kWhite, kGreyed).End();
  sheet.Begin(NodeStyleId{0x10017}).BodyText(single, kWhite, kGreyed).End();
}

void RowParts(RowStyleSheet& sheet) {
  // A box shows a reading that cannot be changed: quiet text in a field's outline.
  auto box = [&](NodeStyleId style, uint32_t width) {
    sheet.Begin(style).Field(width).Font(kGuiFontText, kBoxFontSize).Set(WidgetAttrTextColor, kQuietText).End();
  };
  for (uint32_t index = 0; index < kBoxesMost; ++index)
    box(NodeStyleId{static_cast<uint32_t>(adv_style::kIndicatorFirst) + index}, kBoxWidth);
  box(adv_style::kIndicatorMany, kBoxWidth);
  box(adv_style::kIndicatorVoltage, kVoltageBoxWidth);

  // The separator statement: a hairline across the row.
  sheet.Begin(adv_style::kSeparatorLine)
      .Size(kGridColumns.rowWidth - 2 * kGrid, kLineThickness)
      .Set(widget_attr::kTextColor, kLine)
      .Set(widget_attr::kBackColor, kLine)
      .End();
  Place(sheet, adv_style::kSubmenuArrow, kGridColumns.rowWidth - kIconSize - kGrid, 0, kIconSize, kIconSize);
  sheet.ImageFile(kSubmenuArrowFile).Set(WidgetAttrDrawFill, 0).End();
}

}  // namespace

std::span<const StyleEntry> AdvFormPageStyles() {
  static const std::vector<StyleEntry> table = [] {
    RowStyleSheet sheet;
    PageRows(sheet);
    ControlRows(sheet);
    RowParts(sheet);
    return sheet.Table();
  }();
  return table;
}

void AdvFormPageStylesApply(SetupTreeNode& node, StyleScale scale) {
  TreeApplyStyles(node, DefaultStyleTable(), scale);
  TreeApplyStyles(node, AdvFormPageStyles(), scale);
}
