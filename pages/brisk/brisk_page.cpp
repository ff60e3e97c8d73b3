#include "pages/brisk/brisk_page.h"

#include <algorithm>

#include "gui/tree/setup_tree.h"
#include "pages/brisk/brisk_boot_order.h"
#include "pages/brisk/brisk_layout.h"
#include "pages/fans/fan_chart_scale.h"
#include "protocols/board_info.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/charts/chart_attributes.h"
#include "widgets/charts/fan_curve_chart.h"
#include "widgets/containers/reorder_strip_container.h"

namespace {

using namespace brisk_layout;
using W = WidgetTypeId;

BriskPage* gPage = nullptr;

// The readings whose text the page shows as it comes; a fan's also gives its speed.
constexpr uint32_t kBoardAndFirmware = 0, kProcessorName = 1, kProcessorClock = 2, kMemorySummary = 8;
constexpr uint32_t kProcessorTemperatureText = 6;

constexpr std::array<StringId, SystemTuning::kProfileCount> kTuningNames = {
    Str::BriskPowerSaving, Str::BriskNormal, Str::BriskOrbaOptimal, Str::BriskCustomized};
constexpr StringId kMemoryChoiceNames[] = {Str::BriskProfile1, Str::BriskProfile2, Str::Disabled};

template <void (BriskPage::*Handler)()>
void Clicked(GuiItem&, uint64_t) {
  if (gPage) (gPage->*Handler)();
}

void ClickNeed(GuiItem&, uint64_t) {}

std::unique_ptr<SetupTreeNode> OwnNode(WidgetTypeId widget, uint32_t object, NodeStyleId style, ItemSubKind subKind) {
  auto node = std::make_unique<SetupTreeNode>();
  node->widgetType = widget;
  node->objectId = object;
  node->style = style;
  node->RaiseTo(NodeUpdateLevel::Content);
  node->item = std::make_unique<GuiItem>();
  node->item->kind = GuiItemKind::Own;
  node->item->subKind = subKind;
  return node;
}

// Sets an attribute of the node's list in place, so that showing a profile again does not grow the list.
void AttrSet(SetupTreeNode& node, int32_t attribute, uint32_t value) {
  std::vector<uint8_t> bytes(sizeof value);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  for (NodeAttr* entry = node.attributes.get(); entry; entry = entry->next.get()) {
    if (entry->id != attribute) continue;
    entry->data = bytes;
    return;
  }
  NodeAttrAppend(node.attributes, attribute, bytes);
}

// The CPU fan's record, the first of the fan table, with every curve in the small chart's pixels.
FanCurveBlock BriskChartBlock(const FanControl& control) {
  FanCurveBlock block = control.CurrentBlocks().front();
  for (FanCurve* curve : {&block.standard, &block.turbo, &block.silent, &block.fullSpeed, &block.manual})
    FanCurveToChart(*curve, kBriskChartWidth, kBriskChartHeight);
  return block;
}

CHorizontalScrollContainer* StripOf(const SetupTreeNode* node) {
  TreeWidget* widget = node ? node->Widget() : nullptr;
  return widget ? static_cast<CHorizontalScrollContainer*>(static_cast<CWidgetBase*>(widget)) : nullptr;
}

}  // namespace

BriskPage::BriskPage(BriskPageNeeds& needs) : needs_(needs) { gPage = this; }

BriskPage::~BriskPage() {
  if (gPage == this) gPage = nullptr;
}

BriskPage* BriskPage::Current() { return gPage; }

void BriskPage::PageFree(SetupTree& tree) {
  page_.TreePageFree(tree);
  rowData_.clear();
  entryData_.clear();
  memoryChoice_.reset();
  shownBefore_ = false;
}

// ---- The first entry.

void BriskPage::BriskPageSetInfoStrings() {
  auto reading = [&](uint32_t item) { return needs_.InfoItemGet(item).value_or(String(u"N/A")); };
  needs_.StringSet(Str::BriskBoardLine, reading(kBoardAndFirmware));
  needs_.StringSet(Str::BriskProcessorLine, reading(kProcessorName));
  needs_.StringSet(Str::BriskSpeedLine,
                   needs_.StringGet(Str::BriskSpeedLabel).value_or(String{}) + reading(kProcessorClock));
  needs_.StringSet(Str::BriskMemoryLine,
                   needs_.StringGet(Str::BriskMemoryLabel).value_or(String{}) + reading(kMemorySummary));
  const std::span<const StringId> dimms = DimmStrings();
  for (uint8_t slot = 0; slot < dimms.size(); ++slot) needs_.StringSet(dimms[slot], needs_.DimmLine(slot));
  const std::span<const StringId> ports = SataStrings();
  for (size_t port = 0; port < ports.size(); ++port) {
    const String line = needs_.DiskLine(port);
    if (!line.empty()) needs_.StringSet(ports[port], line);
  }
  needs_.TuningProfileCheck();
  BriskTuningLoad();
  BriskPageBuild();
  FanRowsBuild();
}

void BriskPage::BriskPageBuild() {
  if (page_) return;
  styles_ = Styles();
  std::vector<PageItemRecord> table(Table().begin(), Table().end());
  // A board that hides its SATA lines keeps the card's title alone.
  if (needs_.SataLinesHidden())
    std::erase_if(table, [](const PageItemRecord& record) { return record.parent == SataList; });
  table.push_back({});
  Result<BuiltPage> built = PageBuild(
      {.records = table, .kinds = Kinds(), .styles = styles_, .texts = PageTextRule::EveryText}, needs_.Scale());
  if (!built) {
    DebugPrint("Setup: the Brisk page was not built: %r", built.status());
    return;
  }
  page_ = std::move(*built);

  const std::pair<uint32_t, ItemCallback> clicks[] = {
      {Clock, [](GuiItem&, uint64_t) { gPage->needs_.DateTimeDialogOpen(); }},
      {Language, [](GuiItem&, uint64_t) { gPage->needs_.LanguageOpen(); }},
      {Search, [](GuiItem&, uint64_t) { gPage->needs_.SearchOpen(); }},
      {Lighting, [](GuiItem&, uint64_t) { gPage->needs_.LumioOpen(); }},
      {Ventra, [](GuiItem&, uint64_t) { gPage->needs_.FanPageOpen(); }},
      {TuningPrevious, Clicked<&BriskPage::BriskTuningPrevious>},
      {TuningName, Clicked<&BriskPage::BriskTuningNext>},
      {TuningNext, Clicked<&BriskPage::BriskTuningNext>},
      {Defaults, [](GuiItem&, uint64_t) { gPage->needs_.DefaultsAsk(); }},
      {Save, [](GuiItem&, uint64_t) { gPage->needs_.SaveAsk(); }},
      {ToAdvanced, Clicked<&BriskPage::BriskToAdvanced>},
  };
  for (const auto& [object, click] : clicks) {
    OwnItemData* data = page_.DataOf(object);
    if (!data) continue;
    // The clock hears its click as an event, the buttons theirs through their handler.
    if (object == Clock) {
      data->handler = nullptr;
      data->onEvent = click;
    } else {
      data->handler = click;
      data->onEvent = ClickNeed;
    }
  }
  // The list's handler hears the order that the user dragged the entries into.
  if (OwnItemData* data = page_.DataOf(BootList)) {
    data->handler = [](GuiItem&, uint64_t) {
      if (gPage) gPage->BriskBootListReordered(gPage->BootListOptions());
    };
  }
  if (OwnItemData* data = page_.DataOf(TemperatureCard)) data->handler = nullptr;
  MemoryDropDownSetup();
  FanChartBuild();
}

void BriskPage::FanRowsBuild() {
  SetupTreeNode* holder = Node(FanRows);
  if (!holder) return;
  const std::span<const RotatingEntry> rotation = Rotation();
  for (size_t row = 0; row < kFanRowCount; ++row) {
    const RotatingEntry& entry = rotation[row];
    SetupTreeNode& group = TreeAppendChild(*holder, OwnNode(W::Group, FanRow, style::kFanRow, ItemSubKind::None));
    for (const auto& [object, style, text] :
         {std::tuple{FanLabel, style::kFanLabel, entry.label}, std::tuple{FanValue, style::kFanValue, entry.value}}) {
      auto node = OwnNode(W::Text, object, style, kPlainText);
      node->valueFormat = kTextFormat;
      OwnItemData& data = *rowData_.emplace_back(std::make_unique<OwnItemData>());
      data.value = text;
      node->item->data = &data;
      TreeAppendChild(group, std::move(node));
    }
  }
  // Each value starts with its reading, so that the page never waits a round for it.
  for (const RotatingEntry& entry : rotation)
    if (std::optional<String> reading = needs_.InfoItemGet(entry.item)) needs_.StringSet(entry.value, *reading);
  if (std::optional<String> temperature = needs_.InfoItemGet(kProcessorTemperatureText))
    needs_.StringSet(Str::BriskCpuTemperatureValue, *temperature);
  TreeApplyStyles(*holder, styles_, needs_.Scale());
}

// The chart draws a copy of the CPU fan's record, every curve in the small chart's pixels, in the fan's mode.
void BriskPage::FanChartBuild() {
  SetupTreeNode* panel = Node(FanPanel);
  if (!panel) return;
  const FanCurveBlock block = BriskChartBlock(needs_.Fans());
  auto chart = OwnNode(W::FanCurveChart, FanChart, style::kFanChart, ItemSubKind::None);
  // The chart draws over its points, which this page never shows: the curve is edited on the fan page.
  for (size_t point = 0; point < kFanCurvePoints; ++point)
    TreeAppendChild(*chart, OwnNode(W::Button, FanChartPoint, style::kFanChartPoint, ItemSubKind::None));
  SetupTreeNode& node = TreeAppendChild(*panel, std::move(chart));
  TreeApplyStyles(node, styles_, needs_.Scale());
  auto blockAttr = std::make_unique<NodeAttr>();
  blockAttr->id = ChartAttrCurveBlock;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
  blockAttr->data.assign(bytes, bytes + sizeof(block));
  blockAttr->next = std::move(node.attributes);
  node.attributes = std::move(blockAttr);
}

// The chart draws the curve of the CPU fan's mode, as its record stands now.
void BriskPage::BriskFanChartShow() {
  SetupTreeNode* node = page_.Find(FanChart);
  TreeWidget* widget = node ? node->Widget() : nullptr;
  if (!widget) return;
  auto& chart = static_cast<CFanCurveChart&>(static_cast<CWidgetBase&>(*widget));
  const FanCurveBlock block = BriskChartBlock(needs_.Fans());
  chart.CurveBlock() = block;
  FanChartSetMode(chart, block.mode);
  chart.SetFanOff(block.fanOff != 0);
  for (SetupTreeNode* point = node->firstChild.get(); point; point = point->nextSibling.get())
    if (CView* view = point->View()) view->SetVisible(false);
  if (CView* view = chart.GetView()) view->Invalidate();
}

void BriskPage::Refresh(SetupTreeNode* node) {
  if (!node) return;
  SetupTree& tree = needs_.Tree();
  tree.MarkChanged(*node);
  node->RaiseTo(NodeUpdateLevel::Content);
  tree.ApplyUpdates(*node);
}

// ---- Switching.

void BriskPage::BriskPageRefresh() {
  if (!page_) return;
  if (shownBefore_) BriskBootListFree();
  BriskBootListBuild();
  BriskMemProfileShow(false);
  needs_.TuningProfileCheck();
  BriskTuningLoad();
  SetupTree& tree = needs_.Tree();
  SetupTreeNode* root = page_.Root();
  tree.MarkChanged(*root);
  root->RaiseTo(NodeUpdateLevel::Content);
  tree.SetCurrentRoot(root);
  tree.SetCurrentFocusItem(root->item.get());
  tree.ShowPage(root, nullptr);
  if (CHorizontalScrollContainer* strip = StripOf(Node(BootList))) strip->Reset();
  BriskFanChartShow();
  BriskTuningShow();
  if (SetupTreeNode* first = Node(ProfileDropDown)) needs_.FocusNode(*first);
  shownBefore_ = true;
  DebugPrint("Setup: the Brisk page is shown");
}

void BriskPage::BriskToAdvanced() {
  BriskChoicesApply();
  needs_.AdvancedPageShow();
}

void BriskPage::BriskChoicesApply() {
  needs_.PendingBootOrderApply();
  if (tuning_.Chosen()) needs_.TuningProfileSet(tuning_.Selected());
}

void BriskPage::BriskDefaultsShow() {
  BriskTuningLoad();
  BriskMemProfileShow(true);
  BriskTuningShow();
  BriskBootListFree();
  BriskBootListBuild();
  if (SetupTreeNode* list = Node(BootList)) needs_.Tree().ApplyUpdates(*list);
  if (CHorizontalScrollContainer* strip = StripOf(Node(BootList))) strip->Reset();
}

void BriskPage::BriskPageNextInfoItem() {
  const std::span<const RotatingEntry> rotation = Rotation();
  if (rotating_ >= rotation.size()) rotating_ = 0;
  const RotatingEntry& entry = rotation[rotating_];
  if (std::optional<String> reading = needs_.InfoItemGet(entry.item)) needs_.StringSet(entry.value, *reading);
  Refresh(rotating_ < kFanRowCount ? Node(FanRows) : Node(VoltageCard));
  if (++rotating_ < rotation.size()) return;
  if (std::optional<String> temperature = needs_.InfoItemGet(kProcessorTemperatureText))
    needs_.StringSet(Str::BriskCpuTemperatureValue, *temperature);
  Refresh(Node(TemperatureValue));
}

// ---- The boot list.

void BriskPage::BriskBootListBuild() {
  SetupTreeNode* list = Node(BootList);
  if (!list) return;
  const std::vector<uint16_t> order = BootOrderWords(needs_.CachedBootOrder());
  shownSlots_ = BootOrderShownSlots(order, [&](uint16_t option) { return needs_.BootOptionListed(option); });
  listOrder_ = order;
  for (const size_t slot : shownSlots_) {
    auto node = OwnNode(W::Button, BootEntry, style::kBootEntry, kBootEntryItem);
    node->valueFormat = kTextFormat;
    node->reportEdits = true;
    OwnItemData& data = *entryData_.emplace_back(std::make_unique<OwnItemData>());
    data.value = order[slot];
    node->item->data = &data;
    TreeAppendChild(*list, std::move(node));
  }
  TreeApplyStyles(*list, styles_, needs_.Scale());
  list->RaiseTo(NodeUpdateLevel::Rebuild);
  DebugPrint("Setup: the Brisk boot list shows %u of %u entries", static_cast<uint32_t>(shownSlots_.size()),
             static_cast<uint32_t>(order.size()));
}

void BriskPage::BriskBootListFree() {
  SetupTreeNode* list = Node(BootList);
  if (!list) return;
  SetupTree& tree = needs_.Tree();
  while (SetupTreeNode* entry = list->firstChild.get()) tree.FreePage(TreeRemoveChild(*list, *entry));
  entryData_.clear();
  shownSlots_.clear();
}

std::vector<uint16_t> BriskPage::BootListOptions() const {
  // The entries in the strip's slot order once they have views (their places may still be moving there), else in
  // the list's order.
  const SetupTreeNode* list = Node(BootList);
  std::vector<const SetupTreeNode*> entries;
  for (const SetupTreeNode* entry = list ? list->firstChild.get() : nullptr; entry; entry = entry->nextSibling.get())
    if (entry->item && entry->item->OwnData()) entries.push_back(entry);
  if (const CHorizontalScrollContainer* strip = StripOf(list); strip && strip->Strip()) {
    std::vector<const SetupTreeNode*> slotted;
    for (const CView* view : strip->Layout().Order(*strip->Strip()))
      for (const SetupTreeNode* entry : entries)
        if (entry->View() == view) slotted.push_back(entry);
    if (slotted.size() == entries.size()) entries = std::move(slotted);
  }
  std::vector<uint16_t> options;
  for (const SetupTreeNode* entry : entries) options.push_back(entry->item->OwnData()->FirstWord());
  return options;
}

void BriskPage::BriskBootListReordered(std::span<const uint16_t> dragged) {
  std::optional<std::vector<uint16_t>> order = BootOrderFromDrag(listOrder_, shownSlots_, dragged);
  if (!order) {
    DebugPrint("Setup: the Brisk boot list's order does not match BootOrder; it is not kept");
    return;
  }
  needs_.PendingBootOrderSet(BootOrderBytes(*order), BootOrderBytes(listOrder_));
  String shown;
  for (const uint16_t option : dragged) shown += StrFormat(u" %04x", option);
  DebugPrint("Setup: the Brisk boot priority was dragged to%s", shown);
}

// ---- The memory profile.

void BriskPage::MemoryDropDownSetup() {
  SetupTreeNode* node = Node(ProfileDropDown);
  if (!node || !node->item) return;
  memoryChoice_ = std::make_unique<OwnChoiceData>();
  memoryChoice_->onSelect = [](GuiItem& item, uint64_t) {
    auto* const* choice = std::get_if<OwnChoiceData*>(&item.data);
    if (gPage && choice && *choice) gPage->BriskMemProfileChanged((*choice)->selection);
  };
  node->item->data = memoryChoice_.get();
  BriskMemProfileShow(false);
}

uint16_t BriskPage::MemoryChoiceShown() const { return memoryChoice_ ? memoryChoice_->selection : 0; }

void BriskPage::BriskMemProfileShow(bool reset) {
  if (!memoryChoice_) return;
  MemoryProfileProtocol* profiles = needs_.MemoryProfiles();
  const std::optional<uint8_t> mode = profiles && profiles->Mode ? std::optional(profiles->Mode()) : std::nullopt;
  memoryChoices_ = MemoryProfileChoicesFor(mode);
  memoryChoice_->strings.clear();
  for (const MemoryChoice choice : memoryChoices_.choices)
    memoryChoice_->strings.push_back(kMemoryChoiceNames[static_cast<size_t>(choice)]);
  uint8_t active = memory_profile::kNoActiveProfile;
  if (!reset && profiles && profiles->Current) profiles->Current(&active);
  memoryChoice_->selection = MemoryProfileIndex(memoryChoices_, active);
  const bool off = memoryChoice_->selection == memoryChoices_.DisabledIndex();
  needs_.StringSet(Str::BriskProfileText, off ? StringView(u"Disabled") : StringView(profiles->description));
  if (off) needs_.StringSet(Str::BriskProfileText, needs_.StringGet(Str::Disabled).value_or(String(u"Disabled")));
  Refresh(Node(ProfileDropDown));
  Refresh(Node(ProfileText));
}

void BriskPage::BriskMemProfileChanged(uint16_t choice) {
  MemoryProfileProtocol* profiles = needs_.MemoryProfiles();
  if (!memoryChoice_) return;
  const uint8_t index = std::min<uint16_t>(choice, memoryChoices_.DisabledIndex());
  memoryChoice_->selection = index;
  if (profiles && profiles->Select) profiles->Select(index);
  const bool off = index == memoryChoices_.DisabledIndex() || !profiles;
  needs_.StringSet(Str::BriskProfileText,
                   off ? needs_.StringGet(Str::Disabled).value_or(String(u"Disabled")) : String(profiles->description));
  DebugPrint("Setup: the Brisk page chose memory profile choice %u", uint32_t{index});
  Refresh(Node(ProfileDropDown));
  Refresh(Node(ProfileText));
}

// ---- The tuning profile.

void BriskPage::BriskTuningLoad() { tuning_.Load(needs_.TuningProfileGet()); }

void BriskPage::BriskTuningNext() {
  tuning_.Next(needs_.NoPowerSavingProfile());
  BriskTuningShow();
}

void BriskPage::BriskTuningPrevious() {
  tuning_.Previous(needs_.NoPowerSavingProfile());
  BriskTuningShow();
}

void BriskPage::BriskTuningShow() {
  SetupTreeNode* name = Node(TuningName);
  if (!name) return;
  const uint8_t shown = tuning_.Shown(needs_.TuningProfileGet());
  const size_t profile = std::min<size_t>(shown, kTuningNames.size() - 1);
  needs_.StringSet(Str::BriskTuningName, needs_.StringGet(kTuningNames[profile]).value_or(String{}));
  // The name takes the profile's colour, except under the focus, whose fill is the accent.
  const uint32_t color = kTuningLooks[profile].color;
  for (const int32_t look : {widget_attr::kTextColor, static_cast<int32_t>(WidgetAttrTextColorHover)})
    AttrSet(*name, look, color);
  needs_.Tree().ApplyAttributes(*name);
  Refresh(name);
}
