/*
 * Builds the Advanced page's nodes from the layout tables, then adds what depends on run-time
 * data: the tabs from the engine's pages and the monitor rows with their first readings. The
 * header step comes first, because the later steps look up their holders in the page that it made.
 * Nodes keep raw pointers into the tab and row records, so those records must outlive the pages.
 * Clicks and pointer events come back through plain functions that reach the frame over one global
 * pointer, and a separate tick feeds the monitor one reading at a time.
 */
#include "pages/advanced/adv_frame.h"

#include <algorithm>
#include <array>

#include "gui/nodes/control_nodes.h"
#include "gui/time/update_queue.h"
#include "gui/tree/setup_tree.h"
#include "pages/advanced/adv_frame_layout.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"

namespace {

using namespace adv_layout;

// The forms whose pages the frame builds rows for, after the top-level form and the Main form, in this order.
constexpr std::array<FormId, 7> kTabForms = {10009, 10010, 10003, 10013, 10015, 10017, 10018};

// The tooltips at the pointer: their size, how far below the pointer they stand, and the room that they need to
// fit (the pointer's place plus this must lie inside the root view).
constexpr int32_t kTooltipWidth = 115;
constexpr int32_t kTooltipHeight = 25;
constexpr int32_t kTooltipBelowPointer = 32;
// The room follows from the box above: 115 is its width, and 57 is the 32 below the pointer plus
// the height of 25. A change to the size or the offset must be carried over here.
constexpr int32_t kTooltipRoomX = 115;
constexpr int32_t kTooltipRoomY = 57;
// A tooltip that would leave the screen on the right stands this far from its right edge.
constexpr int32_t kTooltipRightInset = 125;
// The lighting help: beside and below its button, and the popups of the header buttons below theirs.
constexpr int32_t kLightingHelpWidth = 295;
constexpr int32_t kLightingHelpHeight = 200;
// The help is 295 wide and starts 300 left of the button's left edge, so it ends 5 pixels short of
// the button.
constexpr int32_t kLightingHelpLeftOfButton = 300;
constexpr int32_t kPopupBelowButton = 3;
constexpr StringId kLightingHelp = Str::LumioHelp;

// The monitor's rows per section, as the board record gives them.
constexpr std::array<size_t, 3> kMonitorRows = {5, 3, 3};
// Every eleventh tick repaints the column, after the last reading of a round.
constexpr uint32_t kRepaintTick = 11;

// Byte 9 of the board's item switches, when non-zero, leaves the column's glow out.
constexpr uint32_t kRemovableDecoration = ColumnGlow;

// The item callbacks are plain functions without a context argument, so they find the frame here.
// There is one slot: the frame constructed last receives the events.
AdvFrame* gFrame = nullptr;

// The handlers that the tree calls: a click comes to the item's handler, the pointer's comings and goings to its
// event callback with their code.
const uint16_t* PointerEvent(uint64_t value, uint16_t& code) {
  // The code is stored in the caller's variable, so the returned pointer is good only while that
  // caller runs; a handler must not keep it.
  code = static_cast<uint16_t>(value);
  return &code;
}

// One method serves both clicks and pointer events. A click is passed as a null event, which is
// how the method tells the two apart.
template <void (AdvFrame::*Handler)(GuiItem&, const uint16_t*)>
void Clicked(GuiItem& item, uint64_t) {
  if (gFrame) (gFrame->*Handler)(item, nullptr);
}
template <void (AdvFrame::*Handler)(GuiItem&, const uint16_t*)>
void Pointed(GuiItem& item, uint64_t value) {
  uint16_t code = 0;
  if (gFrame) (gFrame->*Handler)(item, PointerEvent(value, code));
}

// Both tests are false for a null event, so a click is never taken for the pointer entering or
// leaving.
bool IsEntered(const uint16_t* event) { return event && *event == static_cast<uint16_t>(ButtonPointer::Entered); }
bool IsLeft(const uint16_t* event) { return event && *event == static_cast<uint16_t>(ButtonPointer::Left); }

}  // namespace

AdvFrame::AdvFrame(AdvFrameNeeds& needs) : needs_(needs) { gFrame = this; }

AdvFrame::~AdvFrame() {
  // Cleared only when it still names this frame, so that destroying an older frame does not cut
  // off a newer one.
  if (gFrame == this) gFrame = nullptr;
}

// The pages go first: their items still point into tabs_ and rowData_, which may be emptied only
// once no node can reach them.
void AdvFrame::PagesFree(SetupTree& tree) {
  faq_.TreePageFree(tree);
  page_.TreePageFree(tree);
  tabs_.clear();
  rowData_.clear();
}

// A second call returns at once. When the header fails, page_ has not been assigned, so a later
// call tries again; a failed FAQ popup or a missing holder does not stop the remaining steps.
void AdvFrame::AdvPageBuild() {
  if (page_) return;
  if (Failed(AdvHeaderBuild())) return;
  AdvTabsBuild();
  AdvFaqPopupBuild();
  AdvMonitorBuild();
  FormPagesBuild();
  needs_.PageHistoryReset();
}

Status AdvFrame::AdvHeaderBuild() {
  styles_ = FrameStyles();
  // The table is a shared constant, so a copy is edited. An empty record is appended to the copy,
  // and `count` includes it.
  std::vector<PageItemRecord> table(FrameTable().begin(), FrameTable().end());
  table.push_back({});
  uint32_t count = static_cast<uint32_t>(table.size());
  if (needs_.PlainFrame()) {
    constexpr uint32_t kRemoved[] = {kRemovableDecoration};
    TRY(PageItemsRemoveIds(table, count, kRemoved));
  }
  page_ = TRY(PageBuild({.records = std::span(table).first(count),
                         .kinds = FrameKinds(),
                         .styles = styles_,
                         .texts = PageTextRule::EveryText},
                        needs_.Scale()));

  struct Button {
    uint32_t id;
    ItemCallback click;
    ItemCallback pointer;
  };
  const Button buttons[] = {
      {HotKeys, Clicked<&AdvFrame::AdvHotKeysButton>, Pointed<&AdvFrame::AdvHotKeysButton>},
      {Search, Clicked<&AdvFrame::AdvSearchButton>, Pointed<&AdvFrame::AdvSearchButton>},
      {Language, Clicked<&AdvFrame::AdvLanguageButton>, Pointed<&AdvFrame::AdvLanguageButton>},
      {Lighting, Clicked<&AdvFrame::AdvLightingButton>, Pointed<&AdvFrame::AdvLightingButton>},
      {Faq, Clicked<&AdvFrame::AdvFaqButton>, Pointed<&AdvFrame::AdvFaqButton>},
      {Pinboard, Clicked<&AdvFrame::PinboardButton>, Pointed<&AdvFrame::PinboardButton>},
      {Ventra, Clicked<&AdvFrame::VentraButton>, Pointed<&AdvFrame::VentraButton>},
  };
  for (const Button& button : buttons) {
    // An item that the page does not hold has no data and is skipped, so a button can be dropped
    // from the table without touching this list.
    if (OwnItemData* data = page_.DataOf(button.id)) {
      data->handler = button.click;
      data->onEvent = button.pointer;
    }
  }
  // The clock and the bottom bar's own buttons hear only their clicks.
  const std::pair<uint32_t, ItemCallback> clicks[] = {
      {Clock, [](GuiItem&, uint64_t) { gFrame->OpenDateTime(); }},
      {LastModified, [](GuiItem&, uint64_t) { gFrame->AdvLastModifiedButton(); }},
      {ToBrisk, [](GuiItem&, uint64_t) { gFrame->AdvToBriskButton(); }},
  };
  for (const auto& [id, click] : clicks) {
    if (OwnItemData* data = page_.DataOf(id)) {
      // These three have the kind kClickItem, whose click is wired through onEvent. The buttons
      // above are kOwnActionButton and use both callbacks.
      data->handler = nullptr;
      data->onEvent = click;
    }
  }
  // The right column's refresh tick comes through the tree, which calls `AdvHeaderNextInfoItem`.
  if (OwnItemData* data = page_.DataOf(RightColumn)) data->handler = nullptr;
  return EFI_SUCCESS;
}

void AdvFrame::AdvTabsBuild() {
  SetupTreeNode* row = TreeFindByStyle(page_.Root(), adv_style::kTabRow);
  if (!row) return;
  const SetupData& setup = needs_.FormData();
  // A top-level page starts a group; the pages of the group, or of none, with a package list and shown at the top
  // level, get a tab.
  auto forEachTab = [&](auto&& visit) {
    // The walk depends on the order of the pages: `group` is the index of the last live tab root
    // met so far. With a root at index 4, the pages after it with parent 4 get a tab, and so do
    // those with parent kRootPage; a page below another ordinary page gets none. The next root
    // replaces the group, and the roots themselves get no tab.
    PageIndex group = 0;
    for (const Page& page : setup.pages) {
      if (page.life != PageLife::Live) continue;
      if (page.form == adv_form::kTabRoot) {
        group = page.index;
        continue;
      }
      if (!page.hii || page.flags.offTopLevel) continue;
      if (page.parent != group && page.parent != kRootPage) continue;
      visit(page);
    }
  };
  // The walk runs twice with the same filter, first to count and then to fill, so the reserved
  // room is exactly what the second pass uses and the addresses of the keys stay put.
  size_t count = 0;
  forEachTab([&](const Page&) { ++count; });
  tabs_.clear();
  tabs_.reserve(count);

  forEachTab([&](const Page& page) {
    AdvTab& tab = tabs_.emplace_back();
    tab.key.formId = page.form;
    // A form set index out of range leaves the key's GUID at its default instead of reading past
    // the list.
    if (page.formSet < setup.formSets.size()) tab.key.formSet = setup.formSets[page.formSet].guid;
    tab.key.onEvent = page.form == adv_form::kPinboard ? [](GuiItem& item, uint64_t) { gFrame->TabPinboard(item); }
                                                       : [](GuiItem& item, uint64_t) { gFrame->TabShow(item); };
    tab.currentPage = page.index;
    tab.pageIndex = page.index;
    tab.formId = page.form;
    tab.parentPage = page.parent;

    auto node = std::make_unique<SetupTreeNode>();
    node->valueFormat = kTextFormat;
    node->widgetType = WidgetTypeId::Button;
    node->style = adv_style::kTab;
    node->objectId = Tab;
    node->reportEdits = true;
    node->RaiseTo(NodeUpdateLevel::ValueText);
    node->item = std::make_unique<GuiItem>();
    node->item->kind = GuiItemKind::Own;
    node->item->subKind = kTabItem;
    // The item borrows the key from tabs_. AdvTopBarActivate later recognises the tab by the
    // formId in it.
    node->item->data = &tab.key;
    node->item->pageIndex = page.index;
    node->item->formId = page.form;
    TreeAppendChild(*row, std::move(node));
  });
  // The row was styled when the page was built, before it had tabs, so the styles are applied
  // again from here down. The monitor does the same with its holder.
  TreeApplyStyles(*row, styles_, needs_.Scale());
  DebugPrint("Setup: the Advanced page has %u tabs", static_cast<uint32_t>(tabs_.size()));
}

// A failed build leaves faq_ empty; AdvFaqButton then finds no root and does nothing, while the
// rest of the frame works on.
void AdvFrame::AdvFaqPopupBuild() {
  faqStyles_ = FaqStyles();
  std::vector<PageItemRecord> table(FaqTable().begin(), FaqTable().end());
  table.push_back({});
  Result<BuiltPage> built = PageBuild(
      {.records = table, .kinds = FaqKinds(), .styles = faqStyles_, .texts = PageTextRule::EveryText}, needs_.Scale());
  if (built) faq_ = std::move(*built);
}

void AdvFrame::AdvMonitorBuild() {
  SetupTreeNode* holder = TreeFindByStyle(page_.Root(), adv_style::kMonitorHolder);
  if (!holder) return;
  auto text = [&](SetupTreeNode& parent, NodeStyleId style, StringId id, uint32_t rowId) {
    auto data = std::make_unique<OwnItemData>();
    // The low half holds the string id and the high half the board item, so a label for item 6 has
    // 6 in the upper 32 bits. Titles and values pass 0 there.
    data->value = id | uint64_t{rowId} << 32;
    auto node = std::make_unique<SetupTreeNode>();
    node->valueFormat = kTextFormat;
    node->widgetType = WidgetTypeId::Text;
    node->style = style;
    // Row id 0 means "not a label", so a board item numbered 0 would be tagged as a section title.
    // The numbers in the monitor tables start at 2.
    node->objectId = rowId ? MonitorLabel : MonitorSectionTitle;
    node->RaiseTo(NodeUpdateLevel::Content);
    node->item = std::make_unique<GuiItem>();
    node->item->kind = GuiItemKind::Own;
    node->item->subKind = kVersionText;
    node->item->data = data.get();
    // The vector owns the record through a pointer, so growing it moves the pointers but not the
    // records that the items name.
    rowData_.push_back(std::move(data));
    return &TreeAppendChild(parent, std::move(node));
  };
  auto group = [&](SetupTreeNode& parent, NodeStyleId style, uint32_t objectId, WidgetTypeId widget) {
    auto node = std::make_unique<SetupTreeNode>();
    node->widgetType = widget;
    node->style = style;
    node->objectId = objectId;
    node->RaiseTo(NodeUpdateLevel::Content);
    node->item = std::make_unique<GuiItem>();
    node->item->kind = GuiItemKind::Own;
    return &TreeAppendChild(parent, std::move(node));
  };

  bool sectionBefore = false;
  const std::span<const MonitorSection> sections = MonitorSections();
  for (size_t at = 0; at < sections.size(); ++at) {
    const MonitorSection& section = sections[at];
    // The limits are matched to the sections by position, so kMonitorRows needs one entry for each
    // section. The smaller number wins, and a section left without rows gets neither title nor
    // separator.
    const size_t rows = std::min(kMonitorRows[at], section.entries.size());
    if (rows == 0) continue;
    if (sectionBefore) group(*holder, monitor_style::Separator, MonitorSeparator, WidgetTypeId::StateImage);
    sectionBefore = true;
    SetupTreeNode* title = group(*holder, monitor_style::SectionRow, MonitorSectionRow, WidgetTypeId::Group);
    text(*title, monitor_style::SectionTitle, section.title, 0);
    for (size_t row = 0; row < rows; ++row) {
      const MonitorEntry& entry = section.entries[row];
      // Two half-width rows share a line, so the last row of an odd count takes the full width. Of
      // five rows, 0 to 3 form two pairs and row 4 is wide; of four, none is.
      const bool wide = row + 1 == rows && rows % 2 == 1;
      SetupTreeNode* line =
          group(*holder, wide ? monitor_style::RowWide : monitor_style::Row, MonitorRow, WidgetTypeId::Group);
      text(*line, wide ? monitor_style::LabelWide : monitor_style::Label, entry.label, entry.item);
      SetupTreeNode* value = text(*line, wide ? monitor_style::ValueWide : monitor_style::Value, entry.value, 0);
      // The helper tagged this node as a section title because its row id is 0; it is given its
      // proper id here.
      value->objectId = MonitorValue;
      // Each value starts with its reading, so that the column never waits a round for it.
      if (std::optional<String> reading = needs_.InfoItemGet(entry.item)) needs_.StringSet(entry.value, *reading);
    }
  }
  TreeApplyStyles(*holder, styles_, needs_.Scale());
}

void AdvFrame::FormPagesBuild() {
  const SetupData& setup = needs_.FormData();
  auto build = [&](FormId form) {
    const Page* page = GuiFindPageRecord(setup, form);
    // The end is exclusive, so this asks for the rows of exactly one page. A form without a page
    // is passed over.
    if (page) needs_.FavListBuild(page->index, page->index + 1u);
  };
  build(adv_form::kTabRoot);
  build(adv_form::kMain);
  for (const FormId form : kTabForms) build(form);
}

void AdvFrame::AdvHeaderNextInfoItem() {
  // The tick count stands still while the pointer is busy, so the round later goes on with the
  // reading at which it stopped.
  if (needs_.PointerBusy()) return;
  const std::span<const MonitorEntry> rotation = MonitorRotation();
  // With eleven readings, ticks 0 to 10 fetch one each and leave tick_ at 11. The next call
  // repaints the column, goes back to 0 and fetches the first reading again in the same call, so a
  // round is eleven calls long.
  if (tick_ >= kRepaintTick) {
    if (SetupTreeNode* column = TreeFindByStyle(page_.Root(), adv_style::kRightColumn)) {
      SetupTree& tree = needs_.Tree();
      tree.MarkChanged(*column);
      column->RaiseTo(NodeUpdateLevel::Content);
      tree.ApplyUpdates(*column);
    }
    tick_ = 0;
  }
  if (tick_ < rotation.size()) {
    const MonitorEntry& entry = rotation[tick_];
    if (std::optional<String> reading = needs_.InfoItemGet(entry.item)) needs_.StringSet(entry.value, *reading);
  }
  ++tick_;
}

void AdvFrame::AdvTopBarActivate(FormId form) {
  SetupTreeNode* row = TreeFindByStyle(page_.Root(), adv_style::kTabRow);
  if (!row) return;
  for (SetupTreeNode* tab = row->firstChild.get(); tab; tab = tab->nextSibling.get()) {
    // The node may have no item, the item's data may be of another type, or the key may be null;
    // such a node is passed over. When no tab has the form, nothing happens.
    const auto* const* key = tab->item ? std::get_if<OwnPageKey*>(&tab->item->data) : nullptr;
    if (!key || !*key || (*key)->formId != form) continue;
    // The queue is run before the suppression ends, so that the updates which the focus has queued
    // are carried out without sliding. Left for later, they would run with sliding allowed again.
    needs_.SlideSuppress(true);
    needs_.FocusNode(*tab);
    UpdateQueueRun(UpdateQueueGet());
    needs_.SlideSuppress(false);
    return;
  }
}

void AdvFrame::PointerTooltip(const uint16_t* event, StringId text, bool moveIn) {
  if (IsLeft(event)) {
    needs_.TooltipHide();
    return;
  }
  if (!IsEntered(event)) return;
  const ScreenBox pointer = needs_.PointerAt();
  const ScreenBox root = needs_.RootBox();
  int32_t left = pointer.left;
  int32_t top = pointer.top + kTooltipBelowPointer;
  // In a root view of 1024 by 768, a pointer at 950, 730 fits neither way: 950 + 115 is 1065 and
  // 730 + 57 is 787. The tooltip then moves to 1024 - 125 = 899 and 730 - 57 = 673. A box that
  // would end exactly on the edge also counts as not fitting.
  const bool fitsX = pointer.left + kTooltipRoomX < root.width;
  const bool fitsY = pointer.top + kTooltipRoomY < root.height;
  if (!fitsX || !fitsY) {
    if (!moveIn) return;
    if (!fitsX) left = root.width - kTooltipRightInset;
    // Below the pointer it would leave the screen: it stands above it, with the room that a wrapped text takes.
    if (!fitsY) top = pointer.top - kTooltipRoomY;
  }
  needs_.TooltipShow({left, top, kTooltipWidth, kTooltipHeight}, text);
}

void AdvFrame::AdvHotKeysButton(GuiItem&, const uint16_t* event) {
  if (!event) {
    needs_.HelpHotKey();
    return;
  }
  PointerTooltip(event, Str::HotKeysTooltip, true);
}

void AdvFrame::AdvSearchButton(GuiItem&, const uint16_t* event) {
  if (!event) {
    needs_.SearchHotKey();
    return;
  }
  PointerTooltip(event, Str::SearchTooltip, true);
}

void AdvFrame::AdvLanguageButton(GuiItem&, const uint16_t* event) {
  if (event) {
    PointerTooltip(event, Str::LanguageTooltip, false);
    return;
  }
  SetupTreeNode* button = Node(Language);
  const std::optional<ScreenBox> box = button ? needs_.NodeBox(*button) : std::nullopt;
  if (!box) return;
  // Only the place is given, 3 pixels under the button's lower edge; the width and height are
  // passed as 0.
  needs_.LangPopupOpen({box->left, box->top + box->height + kPopupBelowButton, 0, 0});
}

void AdvFrame::AdvLightingButton(GuiItem&, const uint16_t* event) {
  SetupTreeNode* button = TreeFindByStyle(page_.Root(), adv_style::kLightingButton);
  const std::optional<ScreenBox> box = button ? needs_.NodeBox(*button) : std::nullopt;
  // Handled before the box is needed, so the tooltip goes away even when the button has no view
  // any more.
  if (IsLeft(event)) {
    needs_.TooltipHide();
    return;
  }
  if (!box) return;
  if (IsEntered(event)) {
    needs_.TooltipShow({box->left - kLightingHelpLeftOfButton, box->top + box->height + kPopupBelowButton,
                        kLightingHelpWidth, kLightingHelpHeight},
                       kLightingHelp);
    return;
  }
  if (!event) needs_.LumioPopupOpen({box->left, box->top + box->height + kPopupBelowButton, 0, 0});
}

void AdvFrame::AdvFaqButton(GuiItem& item, const uint16_t* event) {
  SetupTreeNode* popup = faq_.Root();
  if (!popup) return;
  if (IsEntered(event) || IsLeft(event)) {
    // Entering brings the bubble to the front and leaving sends it back behind the page; neither
    // shows a page anew.
    needs_.PopupRaise(*popup, IsEntered(event));
    return;
  }
  if (event) return;
  SetupTree& tree = needs_.Tree();
  // The order matters: the frame is shown after the popup, with the clicked button as its item, so
  // that it is the page shown last. The popup is then raised in front of it again.
  tree.ShowPage(popup, nullptr);
  tree.ShowPage(page_.Root(), &item);
  needs_.PopupRaise(*popup, true);
}

void AdvFrame::PinboardButton(GuiItem& item, const uint16_t* event) {
  if (event) return PointerTooltip(event, Str::PinTooltip, false);
  needs_.PinTopBarButton(item, event);
}

void AdvFrame::VentraButton(GuiItem& item, const uint16_t* event) {
  if (event) return PointerTooltip(event, Str::FanPageTooltip, false);
  needs_.FanPageOpen(item, nullptr);
}

void AdvFrame::AdvLastModifiedButton() { needs_.LastModifiedPopupOpen(); }

void AdvFrame::AdvToBriskButton() {
  // The focused item is read before the Brisk page is shown, because afterwards the tree's focus
  // may no longer be on this page.
  needs_.AdvancedReturnItemSet(needs_.Tree().CurrentFocusItem());
  needs_.BriskPageRefresh();
}

void AdvFrame::OpenDateTime() { needs_.DateTimeDialogOpen(); }

void AdvFrame::TabShow(GuiItem& tab) { needs_.AdvShowTabPage(tab); }

void AdvFrame::TabPinboard(GuiItem& tab) { needs_.PinTabShow(tab); }
