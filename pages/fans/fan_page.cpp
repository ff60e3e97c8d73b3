/*
 * Builds the fan page's node tree from a constant table, adds a button and a chart for each fan,
 * and turns clicks into changes of the charts and of the fan data. Plain handler functions reach
 * the page through gPage, and most page methods then work on the chart of the fan that current_
 * names. Curves exist in two units: the fan control holds temperatures and duties, while a chart
 * holds a copy converted to its pixels, so a curve is converted whenever it crosses between them.
 * Widgets are there once the tree has been shown, so chart state is set after ShowPage.
 */
#include "pages/fans/fan_page.h"

#include <algorithm>
#include <array>

#include "gui/tree/setup_tree.h"
#include "pages/fans/fan_chart_scale.h"
#include "pages/page_look.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/charts/chart_attributes.h"
#include "widgets/charts/fan_curve_chart.h"
#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::DialogStyles;
namespace attr = dialog_look::attr;
using W = WidgetTypeId;

// These ids find nodes through page_.Find. The ones added per fan repeat for each fan, so those
// nodes are reached through the pointers in fans_ instead of by id.
enum Object : uint32_t {
  Root = 40960,
  Backdrop = 40961,
  ChartFrame = 40963,
  FanColumn = 40965,
  FanList = 40966,
  OptimizeButton = 40967,
  Title = 40989,
  Help = 40990,
  SwitchHolder = 40971,
  VariantSwitch = 40972,
  ChartArea = 40973,
  BottomPanel = 40974,
  ModeRow = 40975,
  StandardButton = 40977,
  SilentButton = 40978,
  TurboButton = 40979,
  FullSpeedButton = 40980,
  ManualButton = 40981,
  ButtonRow = 40984,
  UndoButton = 40985,
  ApplyButton = 40986,
  ExitButton = 40988,
  // The nodes that the page adds for each fan.
  FanButton = 40991,
  Chart = 40992,
  ChartPoint = 40993,
};

namespace style {
constexpr uint32_t Root = 0xA800;
constexpr uint32_t Backdrop = 0xA801;
constexpr uint32_t Panel = 0xA802;
constexpr uint32_t ChartFrame = 0xA803;
constexpr uint32_t FanColumn = 0xA805;
constexpr uint32_t FanList = 0xA806;
constexpr uint32_t Optimize = 0xA807;
constexpr uint32_t FanButton = 0xA809;
constexpr uint32_t SwitchHolder = 0xA80B;
constexpr uint32_t VariantSwitch = 0xA80C;
constexpr uint32_t ChartArea = 0xA80D;
constexpr uint32_t BottomPanel = 0xA80E;
constexpr uint32_t ModeRow = 0xA80F;
constexpr uint32_t ModeButton = 0xA811;  // the five mode buttons take the next ones in their row's order
constexpr uint32_t ButtonRow = 0xA818;
constexpr uint32_t Undo = 0xA819;
constexpr uint32_t Apply = 0xA848;
constexpr uint32_t Exit = 0xA84A;
constexpr uint32_t Title = 0xA84B;
constexpr uint32_t Help = 0xA84C;
constexpr uint32_t Chart = 0xE000;
constexpr uint32_t FirstPoint = 0xE001;
}  // namespace style

constexpr ValueFormatKind kTextFormat{105};
constexpr ItemSubKind kPageRoot{0x1001B};
// The PWM/DC switch keeps its value in its record's first byte: 1 is PWM, 0 DC.
constexpr ItemSubKind kSwitchItem{0x41003};
// Selects the switch's byte alone, so that ShowSwitch can replace it and leave the rest of the
// record's value as it was.
constexpr uint64_t kSwitchValueMask = 0xFF;
constexpr uint32_t kFullDuty = 255;
// The fan-tuning service outside this program calibrates the fans when this appears on a handle.
constexpr Guid kFanOptimizeSignal = "11E1E16E-6536-45B2-B4BD-1BD92C0516DC"_guid;
// The fan buttons' list lies below Optimize All in the fan column.
constexpr int32_t kFanListTop = 45;
constexpr uint32_t kOptimizeHeight = 30;

// ---- The look: the pages' colours.
using namespace page_look;
constexpr uint32_t kOn = 1;
constexpr uint32_t kBodyFont = 13;
constexpr uint32_t kTitleFont = 20;

constexpr Box kChartArea = {325, 244, 515, 266};
// The chart's drawing area lies this far inside it on each side: a point's centre is its curve vertex.
constexpr uint32_t kChartOrigin = 10;
// The odd side gives a point a true middle pixel: a button placed at x spans x to x + 20, and its
// centre x + 10 matches the chart's origin offset of 10.
constexpr uint32_t kPointSide = 21;
constexpr uint32_t kModeButtonWidth = 80;
constexpr uint32_t kModeButtonHeight = 47;
constexpr uint32_t kActionWidth = 110;
constexpr uint32_t kActionHeight = 32;

// The mode buttons in their row's order, with the mode each sets.
struct ModeButtonOf {
  uint32_t object;
  FanMode mode;
  StringId text;
  int32_t left;
};
// The index here also picks the button's style, style::ModeButton + index, so the order must match
// the style offsets in kTable. FocusMode uses the same rows to get from a mode to its button.
constexpr std::array<ModeButtonOf, 5> kModeButtons = {{
    {StandardButton, FanMode::Standard, Str::FanModeStandard, 0},
    {SilentButton, FanMode::Silent, Str::FanModeSilent, 83},
    {TurboButton, FanMode::Turbo, Str::FanModeTurbo, 168},
    {FullSpeedButton, FanMode::FullSpeed, Str::FanModeFullSpeed, 253},
    {ManualButton, FanMode::Manual, Str::FanModeManual, 338},
}};

// The item callbacks carry no page pointer, so they find the page here. Each handler tests it, as
// a click has nothing to act on once the page object is gone.
FanPage* gPage = nullptr;

// The mode is a template argument, so each mode button gets a plain function of its own and needs
// no record to tell which mode it stands for.
template <FanMode Mode>
void ModeClicked(GuiItem&, uint64_t) {
  if (gPage) gPage->FanPageModeButton(Mode);
}
void ApplyClicked(GuiItem&, uint64_t) {
  if (gPage) gPage->FanPageApply();
}
void UndoClicked(GuiItem&, uint64_t) {
  if (gPage) gPage->FanPageUndo();
}
void SwitchChanged(GuiItem& item, uint64_t) {
  if (OwnItemData* data = item.OwnData(); data && gPage)
    gPage->FanPageSwitchChanged((data->value & kSwitchValueMask) != 0);
}
void OptimizeClicked(GuiItem&, uint64_t) {
  if (gPage) gPage->FanPageOptimizeAll();
}
void ExitClicked(GuiItem&, uint64_t) {
  if (gPage) gPage->FanPageExit();
}
void ChartEdited(GuiItem&, uint64_t) {
  if (gPage) gPage->FanPageChartEdited();
}
// A fan button's record keeps its place in the fan table beside its label's string id.
constexpr unsigned kFanIndexShift = 32;
// The upper half of the value is the fan's index and the lower half its label: for fan 2 the value
// is 2 * 2^32 plus the string id, and the shift by 32 gives 2 back.
void FanClicked(GuiItem& item, uint64_t) {
  if (OwnItemData* data = item.OwnData(); data && gPage) gPage->FanPageFanButton(data->value >> kFanIndexShift);
}

// A text id of 0 means that the item has no text, and its format is then None as well. The switch
// passes 0 to reach the handler argument behind it.
constexpr PageItemRecord Item(uint32_t id, uint32_t parent, WidgetTypeId widget, uint32_t styleId, StringId text = 0,
                              ItemCallback handler = nullptr) {
  return {.id = id,
          .parent = parent,
          .widget = widget,
          .text = text,
          .format = text ? kTextFormat : ValueFormatKind::None,
          .style = NodeStyleId{styleId},
          .handler = handler};
}

// Each parent stands ahead of its children. FanList and ChartArea have no children here because
// AddFans fills them at run time. Backdrop is listed twice with different styles, so its id does
// not name a single node.
constexpr PageItemRecord kTable[] = {
    Item(Root, 0, W::PageContainer, style::Root),
    Item(Backdrop, Root, W::StateImage, style::Backdrop),
    Item(Backdrop, Root, W::StateImage, style::Panel),
    Item(ChartFrame, Root, W::StateImage, style::ChartFrame),
    Item(Title, Root, W::Text, style::Title, Str::FanPageTitle),
    Item(Help, Root, W::Text, style::Help, Str::FanPageHelp),
    Item(FanColumn, Root, W::PageContainer, style::FanColumn),
    Item(OptimizeButton, FanColumn, W::Button, style::Optimize, Str::FanPageOptimizeAll, OptimizeClicked),
    Item(FanList, FanColumn, W::VerticalList, style::FanList),
    Item(SwitchHolder, Root, W::PageContainer, style::SwitchHolder),
    Item(VariantSwitch, SwitchHolder, W::Switch, style::VariantSwitch, 0, SwitchChanged),
    Item(ChartArea, Root, W::PageContainer, style::ChartArea),
    Item(BottomPanel, Root, W::PageContainer, style::BottomPanel),
    Item(ModeRow, BottomPanel, W::PageContainer, style::ModeRow),
    Item(StandardButton, ModeRow, W::Button, style::ModeButton, Str::FanModeStandard, ModeClicked<FanMode::Standard>),
    Item(SilentButton, ModeRow, W::Button, style::ModeButton + 1, Str::FanModeSilent, ModeClicked<FanMode::Silent>),
    Item(TurboButton, ModeRow, W::Button, style::ModeButton + 2, Str::FanModeTurbo, ModeClicked<FanMode::Turbo>),
    Item(FullSpeedButton, ModeRow, W::Button, style::ModeButton + 3, Str::FanModeFullSpeed,
         ModeClicked<FanMode::FullSpeed>),
    Item(ManualButton, ModeRow, W::Button, style::ModeButton + 4, Str::FanModeManual, ModeClicked<FanMode::Manual>),
    Item(ButtonRow, BottomPanel, W::PageContainer, style::ButtonRow),
    Item(UndoButton, ButtonRow, W::Button, style::Undo, Str::FanPageUndo, UndoClicked),
    Item(ApplyButton, ButtonRow, W::Button, style::Apply, Str::FanPageApply, ApplyClicked),
    Item(ExitButton, ButtonRow, W::Button, style::Exit, Str::FanPageExit, ExitClicked),
};

constexpr PageObjectKind Kind(uint32_t id, ItemSubKind subKind, bool reports = false) {
  return {.id = id, .subKind = subKind, .reportEdits = reports};
}
// The root and the switch report their edits, and the buttons listed here do not. The fan buttons
// and charts are missing because AddFans gives their items a kind and a record itself.
constexpr PageObjectKind kKinds[] = {
    Kind(Root, kPageRoot, true),
    Kind(VariantSwitch, kSwitchItem, true),
    Kind(StandardButton, kOwnActionButton),
    Kind(SilentButton, kOwnActionButton),
    Kind(TurboButton, kOwnActionButton),
    Kind(FullSpeedButton, kOwnActionButton),
    Kind(ManualButton, kOwnActionButton),
    Kind(OptimizeButton, kOwnActionButton),
    Kind(UndoButton, kOwnActionButton),
    Kind(ApplyButton, kOwnActionButton),
    Kind(ExitButton, kOwnActionButton),
};

// A button of the page: light text on a raised fill that takes the accent with the pointer or the focus.
DialogStyles& PageButton(DialogStyles& styles, uint32_t id, Box box) {
  return styles.Place(id, box)
      .With(widget_attr::kFontSize, kBodyFont)
      .With(widget_attr::kTextColor, kTextColor)
      .With(attr::kTextHover, kAccent)
      .With(attr::kTextFocused, kScreenColor)
      .With(attr::kTextHoverFocused, kScreenColor)
      .With(attr::kTextSelected, dialog_look::kGreyed)
      .With(attr::kHAlign, kOn)
      .With(attr::kVAlign, kOn)
      .With(attr::kDrawFill, kOn)
      .With(attr::kFillNormal, kRaisedColor)
      .With(attr::kFillSelected, kRaisedColor)
      .With(attr::kFillHover, kAccentFill)
      .With(attr::kFillFocused, kAccent)
      .With(attr::kFillHoverFocused, kAccent);
}

// The result is kept in styles_ because it is needed twice: for the table's nodes in PageBuild,
// and again in AddFans for the fan buttons, which do not exist when the page is built.
std::vector<StyleEntry> PageStyles() {
  DialogStyles styles;
  constexpr uint32_t kWidth = dialog_look::kScreenWidth, kHeight = dialog_look::kScreenHeight;
  styles.Place(style::Root, {0, 0, kWidth, kHeight}).With(widget_attr::kBackColor, kScreenColor);
  styles.Place(style::Backdrop, {0, 0, kWidth, kHeight}).With(widget_attr::kBackColor, kScreenColor);
  styles.Place(style::Panel, {0, 94, kWidth, 610}).With(widget_attr::kBackColor, kPanelColor);
  styles.Place(style::ChartFrame, {304, 233, 546, 289}).With(widget_attr::kBackColor, kRaisedColor);
  styles.Text(style::Title, {133, 112, 700}, kTitleFont).With(widget_attr::kTextColor, kAccent);
  styles.Text(style::Help, {133, 146, 717}, kBodyFont)
      .With(widget_attr::kTextColor, kQuietText)
      .With(WidgetAttrWrapText, kOn);
  styles.Place(style::FanColumn, {133, 239, 128, 332});
  PageButton(styles, style::Optimize, {0, 0, 128, kOptimizeHeight});
  // The list takes what Optimize All leaves of the column: 332 - 45 = 287 high. A fan button is 29
  // high with 8 between two, so three of them need 3 * 29 + 2 * 8 = 103.
  styles.Place(style::FanList, {0, kFanListTop, 128, 332 - kFanListTop}).With(attr::kSpacingY, 8);
  PageButton(styles, style::FanButton, {0, 0, 128, 29});
  styles.Place(style::SwitchHolder, {331, 197, 496, 37});
  styles.Place(style::VariantSwitch, {303, 8, 188, 25})
      .With(widget_attr::kFontSize, kBodyFont)
      .With(widget_attr::kTextColor, kTextColor);
  styles.Place(style::ChartArea, kChartArea);
  styles.Place(style::BottomPanel, {331, 530, 496, 150});
  styles.Place(style::ModeRow, {0, 0, 496, 60});
  for (size_t i = 0; i < kModeButtons.size(); ++i)
    PageButton(styles, style::ModeButton + static_cast<uint32_t>(i),
               {kModeButtons[i].left, 11, kModeButtonWidth, kModeButtonHeight});
  styles.Place(style::ButtonRow, {0, 76, 496, kActionHeight});
  PageButton(styles, style::Undo, {0, 0, kActionWidth, kActionHeight});
  PageButton(styles, style::Apply, {static_cast<int32_t>(kActionWidth) + 8, 0, kActionWidth, kActionHeight});
  // Exit is set against the right end of the row, at 496 - 110 = 386, while Undo covers 0 to 110
  // and Apply 118 to 228.
  PageButton(styles, style::Exit, {496 - static_cast<int32_t>(kActionWidth), 0, kActionWidth, kActionHeight});
  return styles.Table();
}

// One fan's chart: its place in the chart area, and its five points where the fan's Manual curve puts them.
std::vector<StyleEntry> ChartStyles(const FanCurve& manual) {
  DialogStyles styles;
  styles.Place(style::Chart, {0, 0, kChartArea.width, kChartArea.height})
      .With(ChartAttrOriginX, kChartOrigin)
      .With(ChartAttrOriginY, kChartOrigin);
  // The array holds the x places first and the y places after them: with five points, point 2 is
  // at places[2], places[7]. The button's top left corner goes there, which puts its centre on the
  // vertex.
  const std::array<int32_t, 2 * kFanCurvePoints> places = FanPointPlaces(manual);
  for (size_t i = 0; i < kFanCurvePoints; ++i)
    styles
        .Place(style::FirstPoint + static_cast<uint32_t>(i),
               {places[i], places[kFanCurvePoints + i], kPointSide, kPointSide})
        .With(attr::kDrawFill, kOn)
        .With(attr::kFillNormal, kAccent)
        .With(attr::kFillHover, kTextColor)
        .With(attr::kFillFocused, kTextColor)
        .With(attr::kFillHoverFocused, kTextColor);
  return styles.Table();
}

// Makes a node without an item, which is enough for a chart point. AddFans attaches an item to the
// buttons and charts that need a handler.
std::unique_ptr<SetupTreeNode> PlainNode(WidgetTypeId widget, uint32_t object, uint32_t styleId) {
  auto node = std::make_unique<SetupTreeNode>();
  node->widgetType = widget;
  node->objectId = object;
  node->style = NodeStyleId{styleId};
  return node;
}

// The casts are unchecked, so the node must be one that was made with the FanCurveChart widget
// type. A null node or one that has no widget yet gives null, which the callers test for.
CFanCurveChart* ChartOf(const SetupTreeNode* node) {
  TreeWidget* widget = node ? node->Widget() : nullptr;
  return widget ? static_cast<CFanCurveChart*>(static_cast<CWidgetBase*>(widget)) : nullptr;
}

void Invalidate(CFanCurveChart& chart) {
  if (CView* view = chart.GetView()) view->Invalidate();
}

// A fan's record as its chart draws it, with the Manual points kept inside what its variant can run and the last
// at full duty.
FanCurveBlock ChartBlockOf(const FanCurveBlock& current) {
  // The limits are temperatures and duties, so they must be applied before FanBlockToChart turns
  // the copy into pixels. With a minimum duty of 60, a Manual point at 40 is raised to 60 and one
  // at 90 stays. The preset curves are converted without this clamping.
  FanCurveBlock block = current;
  for (size_t i = 0; i < kFanCurvePoints; ++i) {
    block.manual.x[i] = std::max(block.manual.x[i], block.firstManualTemperature);
    block.manual.y[i] = std::max(block.manual.y[i], block.minimumDuty);
  }
  block.manual.y[kFanCurvePoints - 1] = kFullDuty;
  FanBlockToChart(block);
  return block;
}

// Whether the Manual points lie elsewhere than the stored Manual curve, compared in the fan's own terms.
bool FanChartChanged(const CFanCurveChart& chart, const FanCurveBlock& stored) {
  const std::array<int32_t, 2 * kFanCurvePoints> points = FanChartGetPoints(chart);
  FanCurve live;
  for (size_t i = 0; i < kFanCurvePoints; ++i) {
    // A negative coordinate is cut to 0 before the cast, as -1 would become 4294967295 in an
    // unsigned field.
    live.x[i] = static_cast<uint32_t>(std::max(points[i], 0));
    live.y[i] = static_cast<uint32_t>(std::max(points[kFanCurvePoints + i], 0));
  }
  // Both curves are in pixels and take the same conversion, so a difference in pixels that
  // vanishes in the fan's own units does not count as a change.
  const FanCurve now = FanChartToCurve(live);
  const FanCurve before = FanChartToCurve(stored.manual);
  return !std::ranges::equal(now.x, before.x) || !std::ranges::equal(now.y, before.y);
}

}  // namespace

// The handlers serve the page that was constructed last.
FanPage::FanPage(FanPageNeeds& needs) : needs_(needs) { gPage = this; }

FanPage::~FanPage() {
  // The pointer is cleared only if it still names this page, so that destroying an older page does
  // not cut off a newer one.
  if (gPage == this) gPage = nullptr;
}

void FanPage::PageFree(SetupTree& tree) {
  // The tree goes first, because its items hold raw pointers into fanData_. Clearing fans_ drops
  // the node pointers that the freed tree leaves dangling.
  page_.TreePageFree(tree);
  fans_.clear();
  fanData_.clear();
}

CFanCurveChart* FanPage::CurrentChart() const {
  return current_ < fans_.size() ? ChartOf(fans_[current_].chart) : nullptr;
}

void FanPage::FanPageOpen() {
  // The old page is freed before the load and the build, so nothing is left that draws from the
  // previous records. If the build then fails, fans_ stays empty, CurrentChart gives null and the
  // methods that need a chart return at once.
  PageFree(needs_.Tree());
  FanControl& control = needs_.Fans();
  control.FanDataLoad();

  styles_ = PageStyles();
  std::vector<PageItemRecord> table(std::begin(kTable), std::end(kTable));
  // The record list handed to PageBuild ends with an empty record.
  table.push_back({});
  Result<BuiltPage> built = PageBuild(
      {.records = table, .kinds = kKinds, .styles = styles_, .texts = PageTextRule::EveryText}, needs_.Scale());
  if (!built) {
    DebugPrint("Setup: the fan page was not built: %r", built.status());
    return;
  }
  page_ = std::move(*built);
  // The fans' nodes must be in the tree before ShowPage, since the loop after it looks for their
  // widgets.
  AddFans();

  needs_.Tree().ShowPage(page_.Root(), nullptr);
  current_ = 0;
  for (size_t fan = 0; fan < fans_.size(); ++fan) {
    CFanCurveChart* chart = ChartOf(fans_[fan].chart);
    if (!chart) continue;
    // Fans and blocks share one index, because AddFans adds the nodes in the order of
    // CurrentBlocks.
    const FanCurveBlock& block = control.CurrentBlocks()[fan];
    FanChartSetMode(*chart, block.mode);
    chart->SetFanOff(block.fanOff != 0);
  }
  if (!fans_.empty() && fans_.front().button) needs_.FocusNode(*fans_.front().button);
  ShowChart(current_);
  ShowSwitch();
  UndoApplyDisable(true);
}

// Adds one button and one chart per fan to the built page. If either container is missing it adds
// nothing, and fans_ stays empty.
void FanPage::AddFans() {
  SetupTreeNode* list = page_.Find(FanList);
  SetupTreeNode* area = page_.Find(ChartArea);
  if (!list || !area) return;
  const FanControl& control = needs_.Fans();
  for (size_t fan = 0; fan < control.FanCount(); ++fan) {
    FanNodes& nodes = fans_.emplace_back();

    // The items keep the record's bare address. Each record is allocated on its own, so that
    // address stays good while fanData_ grows; records held directly in the vector would move. A
    // fan takes two records, one for its button and one for its chart.
    OwnItemData& data = *fanData_.emplace_back(std::make_unique<OwnItemData>());
    // The index is widened to 64 bits and shifted past the string id, so the two share the value
    // without overlapping. FanClicked takes the index out again.
    data.value = kFanTable[fan].name | uint64_t{fan} << kFanIndexShift;
    data.handler = FanClicked;
    auto button = PlainNode(W::Button, FanButton, style::FanButton);
    button->valueFormat = kTextFormat;
    button->reportEdits = true;
    button->RaiseTo(NodeUpdateLevel::ValueText);
    button->item = std::make_unique<GuiItem>();
    button->item->kind = GuiItemKind::Own;
    button->item->subKind = kOwnActionButton;
    button->item->data = &data;
    // The tree owns the node from here on, and fans_ keeps just a pointer for as long as the tree
    // lives.
    nodes.button = &TreeAppendChild(*list, std::move(button));

    // The chart draws a copy of the fan's record in its own pixels.
    const FanCurveBlock& current = control.CurrentBlocks()[fan];
    FanCurveBlock block = current;
    FanBlockToChart(block);
    auto chart = PlainNode(W::FanCurveChart, Chart, style::Chart);
    // The chart reports the end of each drag as an activation, which goes to its handler.
    OwnItemData& chartData = *fanData_.emplace_back(std::make_unique<OwnItemData>());
    chartData.value = kFanTable[fan].name;
    chartData.handler = ChartEdited;
    chart->reportEdits = true;
    chart->item = std::make_unique<GuiItem>();
    chart->item->kind = GuiItemKind::Own;
    chart->item->subKind = kOwnActionButton;
    chart->item->data = &chartData;
    for (size_t point = 0; point < kFanCurvePoints; ++point)
      TreeAppendChild(*chart, PlainNode(W::Button, ChartPoint, style::FirstPoint + static_cast<uint32_t>(point)));
    SetupTreeNode& chartNode = TreeAppendChild(*area, std::move(chart));
    // Each chart gets a style table of its own, as the point styles have the same ids for every
    // fan but different places. The table is made from the unconverted Manual curve, not from the
    // pixel copy.
    TreeApplyStyles(chartNode, ChartStyles(current.manual), needs_.Scale());
    auto blockAttr = std::make_unique<NodeAttr>();
    blockAttr->id = ChartAttrCurveBlock;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    // The attribute takes the block's bytes, so the local copy may go at the end of the loop pass.
    // This needs a FanCurveBlock that can be copied byte by byte.
    blockAttr->data.assign(bytes, bytes + sizeof(block));
    // The existing chain is hung behind the new attribute before that becomes the head. Done the
    // other way round, the chain would be lost.
    blockAttr->next = std::move(chartNode.attributes);
    chartNode.attributes = std::move(blockAttr);
    nodes.chart = &chartNode;
  }
  // The fan buttons were added after PageBuild had run, so their styles are applied here, once for
  // the whole list.
  TreeApplyStyles(*list, styles_, needs_.Scale());
}

// The charts lie on top of each other in one area, so exactly the chosen one may be visible.
// current_ is set before CurrentChart is asked, which would otherwise give the previous fan's
// chart.
void FanPage::ShowChart(size_t fan) {
  for (size_t other = 0; other < fans_.size(); ++other)
    if (CView* view = fans_[other].chart ? fans_[other].chart->View() : nullptr) view->SetVisible(other == fan);
  current_ = fan;
  if (CFanCurveChart* chart = CurrentChart()) {
    if (CView* view = chart->GetView()) {
      view->BringToFront();
      view->Invalidate();
    }
  }
}

void FanPage::ShowSwitch() {
  CFanCurveChart* chart = CurrentChart();
  SetupTreeNode* holder = page_.Find(SwitchHolder);
  SetupTreeNode* control = page_.Find(VariantSwitch);
  if (!chart || !holder || !control) return;
  // A fan with a fixed variant has nothing to switch, so the switch and its holder are hidden and
  // the record is left alone.
  const bool show = chart->ControlVariant() != FanControlVariant::Fixed;
  for (SetupTreeNode* node : {holder, control})
    if (CView* view = node->View()) {
      view->SetVisible(show);
      view->Invalidate();
    }
  if (!show) return;
  if (OwnItemData* data = page_.DataOf(VariantSwitch)) {
    // Just the low byte changes: a value of 0x1200 becomes 0x1201 for PWM and stays 0x1200 for DC.
    // The update below then brings the new value to the widget.
    data->value = (data->value & ~kSwitchValueMask) | (chart->ControlVariant() == FanControlVariant::Pwm ? 1 : 0);
    control->RaiseTo(NodeUpdateLevel::ValueText);
    needs_.Tree().ApplyUpdates(*control);
  }
}

void FanPage::FanPageSwitchChanged(bool pwm) {
  CFanCurveChart* chart = CurrentChart();
  if (!chart) return;
  const FanControlVariant variant = pwm ? FanControlVariant::Pwm : FanControlVariant::Dc;
  // Switching to PWM ends a fan-off setting, while switching to DC leaves it as it is.
  if (pwm) chart->SetFanOff(false);
  FanControl& control = needs_.Fans();
  // The variant is selected first, because the CurrentBlock call below must return the record of
  // the new variant.
  control.FanSelectVariant(chart->FanType(), variant);
  chart->SetControlVariant(variant);
  // The other variant's curves, with its Manual points kept inside what that variant can run.
  if (const FanCurveBlock* current = control.CurrentBlock(chart->FanType())) {
    // The block has to be replaced before the points are restored, as they are to show the new
    // variant's curve. Points dragged but not applied are dropped.
    chart->CurveBlock() = ChartBlockOf(*current);
    FanChartRestorePoints(*chart);
  }
  Invalidate(*chart);
  // Going through Apply stores and programs the new variant at once, in whatever mode the chart
  // is, and leaves Undo and Apply disabled.
  FanPageApply();
}

void FanPage::FocusMode(FanMode mode) {
  for (const ModeButtonOf& button : kModeButtons)
    if (button.mode == mode)
      if (SetupTreeNode* node = page_.Find(button.object)) needs_.FocusNode(*node);
}

void FanPage::FanPageFanButton(size_t fan) {
  if (fan >= fans_.size()) return;
  // The chart changes first, since the mode focus and the switch below are both taken from
  // CurrentChart.
  ShowChart(fan);
  if (CFanCurveChart* chart = CurrentChart()) FocusMode(chart->Mode());
  ShowSwitch();
}

void FanPage::FanPageModeButton(FanMode mode) {
  CFanCurveChart* chart = CurrentChart();
  if (!chart) return;
  FanControl& control = needs_.Fans();
  FanChartSetMode(*chart, mode);
  if (mode == FanMode::Manual) {
    // Manual starts from the stored Manual curve of the chart's variant.
    control.FanSelectVariant(chart->FanType(), chart->ControlVariant());
    if (const FanCurveBlock* current = control.CurrentBlock(chart->FanType())) {
      // The stored curve is in the fan's units and must not be altered, so a copy is converted to
      // pixels and put into the chart's block. The block's other curves stay as they are.
      FanCurve manual = current->manual;
      FanCurveToChart(manual, kFanPageChartWidth, kFanPageChartHeight);
      chart->CurveBlock().manual = manual;
      FanChartRestorePoints(*chart);
    }
  }
  Invalidate(*chart);
  // In the preset modes and Full Speed both buttons are disabled. In Manual they stay enabled only
  // if the chart counts as edited and its points still differ from its own Manual curve.
  UndoApplyDisable(!(mode == FanMode::Manual && chart->Edited() && FanChartChanged(*chart, chart->CurveBlock())));
  ApplyCurrent();
}

void FanPage::FanPageApply() {
  CFanCurveChart* chart = CurrentChart();
  if (!chart) return;
  // The dragged points are saved into the chart in Manual mode only. In another mode the Manual
  // curve was not what the user was applying.
  if (chart->Mode() == FanMode::Manual) FanChartSavePoints(*chart);
  ApplyCurrent();
  FocusMode(chart->Mode());
  UndoApplyDisable(true);
  Invalidate(*chart);
}

// Takes back dragged points on the chart alone. Nothing is stored or programmed here, because a
// drag by itself changes neither the fan data nor the chip.
void FanPage::FanPageUndo() {
  CFanCurveChart* chart = CurrentChart();
  if (!chart) return;
  if (chart->Mode() == FanMode::Manual) FanChartRestorePoints(*chart);
  FocusMode(chart->Mode());
  UndoApplyDisable(true);
  Invalidate(*chart);
}

void FanPage::FanPageOptimizeAll() {
  // The earlier signal is removed so that each press makes a new installation. The signal has no
  // interface behind it: its presence on a handle is the whole message.
  optimizeSignal_.Uninstall();
  if (Result<InstalledProtocol> signal = InstalledProtocol::Install(kFanOptimizeSignal, nullptr)) {
    optimizeSignal_ = std::move(*signal);
    DebugPrint("fans: calibration asked for");
  } else {
    // A failed installation does not end the method, and the charts are still refreshed from
    // freshly loaded data.
    DebugPrint("Setup: the fan-tuning signal was not installed: %r", signal.status());
  }
  FanControl& control = needs_.Fans();
  control.FanDataLoad();
  needs_.Tree().ShowPage(page_.Root(), nullptr);
  // The widgets are looked up after ShowPage, not kept from before it. The fan count is tested
  // again because the data has just been reloaded, while fans_ dates from the opening of the page.
  for (size_t fan = 0; fan < fans_.size() && fan < control.FanCount(); ++fan) {
    CFanCurveChart* chart = ChartOf(fans_[fan].chart);
    if (!chart) continue;
    const FanCurveBlock& current = control.CurrentBlocks()[fan];
    // The block goes in before the points are restored, so that the points follow the reloaded
    // curve and not the one it replaces.
    chart->CurveBlock() = ChartBlockOf(current);
    FanChartSetMode(*chart, current.mode);
    chart->SetFanOff(current.fanOff != 0);
    chart->SetControlVariant(current.controlVariant);
    FanChartRestorePoints(*chart);
    Invalidate(*chart);
  }
  ShowSwitch();
  UndoApplyDisable(true);
  if (CFanCurveChart* chart = CurrentChart()) FocusMode(chart->Mode());
}

void FanPage::FanPageChartEdited() {
  CFanCurveChart* chart = CurrentChart();
  if (!chart) return;
  // The chart's block holds the stored curve in pixels. A point dragged away and back to its old
  // place therefore disables the two buttons again.
  UndoApplyDisable(!FanChartChanged(*chart, chart->CurveBlock()));
}

void FanPage::UndoApplyDisable(bool disable) {
  for (const uint32_t object : {UndoButton, ApplyButton}) {
    SetupTreeNode* node = page_.Find(object);
    TreeWidget* widget = node ? node->Widget() : nullptr;
    if (!widget) continue;
    const ItemState state = disable ? ItemState::Disabled : ItemState::Normal;
    // The item keeps the state too, so that a later refresh of the page shows the same.
    if (node->item) node->item->state = state;
    // Setting the state changes how the button looks, and the view's pointer flag below decides
    // whether it takes clicks. The two must change together.
    widget->SetState(state);
    if (CView* view = node->View()) {
      view->SetPointerEnabled(!disable);
      view->Invalidate();
    }
  }
}

void FanPage::ApplyCurrent() {
  CFanCurveChart* chart = CurrentChart();
  if (!chart) return;
  // The Manual points are read and passed on in every mode, beside the mode itself. They are cut
  // at 0 and converted from pixels to temperatures and duties, the units that the fan control
  // works in.
  const std::array<int32_t, 2 * kFanCurvePoints> points = FanChartGetPoints(*chart);
  FanCurve pixels;
  for (size_t i = 0; i < kFanCurvePoints; ++i) {
    pixels.x[i] = static_cast<uint32_t>(std::max(points[i], 0));
    pixels.y[i] = static_cast<uint32_t>(std::max(points[kFanCurvePoints + i], 0));
  }
  needs_.Fans().FanApplySettings(chart->FanType(), chart->Mode(), FanChartToCurve(pixels), chart->ControlVariant(),
                                 chart->FanOff());
}
