/*
 * Turns the parsed form pages into node trees under the frame's page list, one row a page, and
 * brings one row at a time to the front. A tab press or a page request finds the page's row or
 * builds it, syncs its controls with the engine, makes its widgets at the first showing, then
 * moves the tab's mark and the focus to it. The showings share the navigation state: the current
 * and the previous row, the Pinboard mode with its depth, and the control last hovered in each
 * row. Items hold bare pointers to engine data or to records kept in the object's own lists, so
 * both must outlive the nodes.
 */
#include "pages/advanced/form_pages.h"

#include <algorithm>

#include "forms/config/ifr_fields.h"
#include "gui/nodes/control_nodes.h"
#include "gui/nodes/control_templates.h"
#include "gui/nodes/default_styles.h"
#include "gui/nodes/node_values.h"
#include "gui/nodes/page_rebind.h"
#include "gui/tree/setup_tree.h"
#include "pages/advanced/form_page_styles.h"
#include "uefi/debug.h"
#include "widgets/base/widget_codes.h"
#include "widgets/containers/container_classes.h"
#include "widgets/containers/page_container.h"

namespace {

// The form set of the boot flow's own page: its form 1 shows only when the boot flow asked setup to open a page.
constexpr Guid kBootFlowFormSet = {0x80E1202E, 0x2697, 0x4264, {0x9C, 0xC9, 0x80, 0x76, 0x2C, 0x3E, 0x58, 0x63}};
constexpr FormId kBootFlowForm = 1;

// The object id of a page row's content list.
constexpr uint32_t kContentObject = 28700;

// A TEXT op's second string, after its prompt and help.
constexpr size_t kTextTwoOffset = 6;
// A text statement whose second string reads this is drawn as a line.
constexpr StringView kSeparatorText = u":--:";

// The Setup byte that keeps the form pages from sliding in.
constexpr size_t kSlideOffByte = 459;

// How often a question's value is read again: its refresh byte counts in fifths of a date's or time's tick and in
// tenths of the others'; the monitor form's callback one-ofs are read every three seconds.
constexpr uint8_t kClockIntervalDivisor = 5;
constexpr uint8_t kIntervalDivisor = 10;
constexpr uint8_t kMonitorCallbackInterval = 3;

// The current-value boxes: up to this many are shown one by one; more, or a voltage, share one box.
constexpr uint8_t kMostSeparateBoxes = 3;
// A marker and not a count. It is also greater than kMostSeparateBoxes, so IndicatorsAdd has to
// test for it first.
constexpr uint8_t kVoltageBox = 255;
// The text format of a current-value box.
constexpr ValueFormatKind kIndicatorFormat{117};

// ---- The styles of a control row's nodes.
namespace row = row_style;
constexpr NodeStyleId kPlainRow = row::kControlRow;
// The ids from here to kOptionsListValue are written out as the same numbers in
// form_page_styles.cpp, which gives them their looks; a number changed on one side alone loses its
// style.
constexpr NodeStyleId kHeadingRow{0x10020};
constexpr NodeStyleId kClockRow{0x10021};
constexpr NodeStyleId kSubmenuRow{0x10022};
constexpr NodeStyleId kSubtitleControlPrompt{0x1000D};
constexpr NodeStyleId kOptionsListHeading{0x1001D};
constexpr NodeStyleId kOptionsListText{0x1001E};
constexpr NodeStyleId kOptionsListValue{0x1001F};
// A prompt beside current-value boxes: the one-of prompts by the number of boxes, then the plain ones.
constexpr NodeStyleId kOneOfPromptByBoxes[] = {NodeStyleId{0x10018}, NodeStyleId{0x10019}, NodeStyleId{0x1001A},
                                               NodeStyleId{0x1001B}, NodeStyleId{0x1001C}};
// Both arrays are indexed alike and must stay equally long: entries 0 to 3 stand for one to four
// boxes, and the last entry for the single shared box.
constexpr NodeStyleId kPlainPromptByBoxes[] = {NodeStyleId{0x10013}, NodeStyleId{0x10014}, NodeStyleId{0x10015},
                                               NodeStyleId{0x10016}, NodeStyleId{0x10017}};

// The item callbacks are free functions that get no object, so they reach the pages through this
// pointer. While it is null they do nothing.
AdvFormPages* gPages = nullptr;

void ShowTabPage(GuiItem& tab, uint64_t) {
  if (gPages) gPages->AdvShowTabPage(tab);
}
void ShowPinTab(GuiItem& tab, uint64_t) {
  if (gPages) gPages->PinTabShow(tab);
}
void ParentPageButton(GuiItem&, uint64_t) {
  if (gPages) gPages->AdvParentPageButton();
}

// Looks at the opcode and not at the control's type: a control can have the type Subtitle under
// another opcode, and PromptStyle gives the two different looks.
bool IsSubtitleOp(const Control& control) { return control.op.opcode() == static_cast<uint8_t>(hii::IfrOp::Subtitle); }

// A button rather than a text: the prompts that act when pressed.
bool PromptActs(ControlType type) {
  return type == ControlType::Submenu || type == ControlType::Password || type == ControlType::Action;
}

NodeStyleId RowStyle(const Control& control) {
  if (IsSubtitleOp(control) || control.type == ControlType::Subtitle || control.type == ControlType::Text)
    return kHeadingRow;
  if (control.type == ControlType::Date || control.type == ControlType::Time) return kClockRow;
  if (control.type == ControlType::Submenu) return kSubmenuRow;
  return kPlainRow;
}

// The order of the tests matters. The options list form comes first, but takes over just its
// subtitles and texts; its other controls fall through to the common styles. The opcode test has
// to precede the switch, which sees only the type.
NodeStyleId PromptStyle(const Control& control, FormId form) {
  if (form == adv_form::kOptionsList) {
    if (IsSubtitleOp(control)) return kOptionsListHeading;
    if (control.type == ControlType::Text) return kOptionsListText;
  }
  if (PromptActs(control.type)) return row::kSubmenu;
  if (IsSubtitleOp(control)) return row::kSubtitlePrompt;
  switch (control.type) {
    case ControlType::Subtitle: return kSubtitleControlPrompt;
    case ControlType::Text: return row::kTextPrompt;
    case ControlType::Checkbox: return row::kCheckboxPrompt;
    case ControlType::PopupSel: return row::kOneOfPrompt;
    default: return row::kPrompt;
  }
}

// The prompt's style once the row has current-value boxes beside it; other prompts keep theirs.
NodeStyleId AdvPromptStyleByIndicator(NodeStyleId style, uint8_t boxes) {
  // The indicator is one less than the number of separate boxes, so it serves as the index
  // directly: 0 picks the prompt beside one box, 3 the one beside four. Larger values, 255 for a
  // voltage among them, are cut to 4, the entry for the shared box.
  const size_t at = std::min<size_t>(boxes, std::size(kOneOfPromptByBoxes) - 1);
  if (style == row::kOneOfPrompt) return kOneOfPromptByBoxes[at];
  if (style == row::kPrompt) return kPlainPromptByBoxes[at];
  return style;
}

// What the conditions make of every item of a row.
ItemState RowState(ControlState state) {
  switch (state) {
    case ControlState::Hidden: return ItemState::Hidden;
    case ControlState::Greyed: return ItemState::Disabled;
    default: return ItemState::Normal;
  }
}

std::unique_ptr<SetupTreeNode> Node(GuiItemKind kind, ItemSubKind subKind, WidgetTypeId widget, NodeStyleId style) {
  auto node = std::make_unique<SetupTreeNode>();
  node->item = std::make_unique<GuiItem>();
  node->item->kind = kind;
  node->item->subKind = subKind;
  node->widgetType = widget;
  node->style = style;
  // Each node made here starts at the Content update level and with an item of its own, so the
  // callers can fill in the item without a check.
  node->updateLevel = NodeUpdateLevel::Content;
  return node;
}

std::unique_ptr<SetupTreeNode> PartOf(const Control& control, ItemSubKind subKind, WidgetTypeId widget,
                                      NodeStyleId style, ItemState state) {
  auto node = Node(GuiItemKind::Engine, subKind, widget, style);
  // The item points at the engine's control and does not copy it, so the parts of one row all
  // refer to the same control.
  node->item->data = &control;
  node->item->state = state;
  return node;
}

void SetRefresh(GuiItem& item, const Control& control, FormId form) {
  // The divisions drop the remainder. A refresh byte of 10 gives a countdown of 2 for a date and 1
  // for a one-of, while a byte of 9 gives 1 and 0. An action takes the byte undivided, and the
  // monitor's callback one-ofs ignore it.
  const uint8_t interval = control.flags.refreshInterval;
  if (form == adv_form::kMonitor && control.flags.callback && control.type == ControlType::PopupSel) {
    item.refreshCountdown = kMonitorCallbackInterval;
    item.refreshInterval = kMonitorCallbackInterval;
  } else if (control.type == ControlType::Date || control.type == ControlType::Time) {
    item.refreshCountdown = interval / kClockIntervalDivisor;
  } else if (control.type == ControlType::Action) {
    item.refreshCountdown = interval;
  } else {
    item.refreshCountdown = interval / kIntervalDivisor;
  }
}

CView* ViewOf(const SetupTreeNode* node) { return node ? node->View() : nullptr; }

// The page container that shows a page row; null while it has no widget.
CPageContainer* PageContainerOf(const SetupTreeNode* row) {
  CView* view = ViewOf(row);
  // The kind is checked before the cast below, since a view of another class would make the cast
  // pointer wrong.
  if (!view || !ViewIsOfKind(*view, kPageContainerClass)) return nullptr;
  return static_cast<CPageContainer*>(view->GetControl());
}

CView* FirstFocusableIn(CView* view) { return view ? CView::NextFocusable(view->GetFirstChild()) : nullptr; }

}  // namespace

ControlKeys FavControlKeys(const Control& control) {
  constexpr unsigned kHalf = 16;
  // Splits the op's 32-bit offset in its package into two 16-bit halves, the form in which pin
  // records store it: 0x00012345 becomes key 0x2345 and second key 0x0001. The same pair
  // recognises a hovered control later.
  const uint32_t place = control.op.packageOffset;
  return {.key = static_cast<uint16_t>(place), .secondKey = static_cast<uint16_t>(place >> kHalf)};
}

AdvFormPages::AdvFormPages(AdvFormPageNeeds& needs) : needs_(needs) { gPages = this; }

AdvFormPages::~AdvFormPages() {
  // If another object has been made in the meantime, the pointer is already that object's and must
  // stay.
  if (gPages == this) gPages = nullptr;
}

// Puts the navigation back to its start: no page shown, no way back, and no Pinboard mode. The
// lists of built rows are not touched.
void AdvFormPages::Reset() {
  current_ = nullptr;
  previous_ = nullptr;
  history_ = 0;
  step_ = HistoryStep::Forward;
  pinboardMode_ = false;
}

ItemCallback AdvFormPages::TabHandler(FormId form) { return form == adv_form::kPinboard ? ShowPinTab : ShowTabPage; }

// ---- Building.

bool AdvFormPages::Skipped(const Page& page) {
  // A page without its string package, one that is not live, and the hidden form get neither a row
  // nor default pins.
  if (!page.hii || page.life != PageLife::Live || page.form == adv_form::kHidden) return true;
  // Form id 1 is not unique to the boot flow, so the form set's GUID decides. That page is left
  // out only while the boot flow names no start page; form 1 of other form sets stays.
  if (page.form != kBootFlowForm || needs_.BootFlowStartPage() != 0) return false;
  const std::vector<FormSetRecord>& formSets = needs_.EngineData().formSets;
  return page.formSet < formSets.size() && formSets[page.formSet].guid == kBootFlowFormSet;
}

// Builds rows for the pages from `first` up to but not including `end`, cut to the number of pages
// there are.
void AdvFormPages::FavListBuild(PageIndex first, PageIndex end) {
  SetupData& setup = needs_.EngineData();
  for (size_t index = first; index < end && index < setup.pages.size(); ++index) {
    const Page& page = setup.pages[index];
    if (Skipped(page)) continue;
    if (page.form == adv_form::kTabRoot) {
      // The tab root gets no row; it sets the group that the pages built after it are compared
      // with. A page whose parent is this group is a tab's own page, so the root has to be met
      // before its tabs.
      currentGroup_ = page.index;
      continue;
    }
    // RowBuild fails only when the frame has no page list, and then the remaining pages would fail
    // as well.
    if (!RowBuild(page)) return;
  }
}

SetupTreeNode* AdvFormPages::RowBuild(const Page& page) {
  SetupTreeNode* list = needs_.PageList();
  if (!list) return nullptr;
  auto row = Node(GuiItemKind::Own, ItemSubKind::PageGroup, WidgetTypeId::PageContainer, adv_style::kPageRow);
  row->item->data = &page;
  row->item->pageIndex = page.index;
  row->item->formId = page.form;
  TreeAppendChild(*row,
                  Node(GuiItemKind::Own, ItemSubKind::None, WidgetTypeId::StateImage, adv_style::kPageBackground));
  // The content is the row's second child, after the background. No widgets are made here: that
  // waits for the page's first showing.
  ContentFill(ContentAdd(*row, page), page);

  SetupTreeNode& added = TreeAppendChild(*list, std::move(row));
  rows_.push_back(&added);
  // Every row gets a memory of its own, found again by the row's address. The address holds
  // because the list owns the node and the row stays when its content is replaced.
  memories_.push_back({.row = &added});
  AdvFormPageStylesApply(added, needs_.Scale());
  return &added;
}

SetupTreeNode& AdvFormPages::ContentAdd(SetupTreeNode& row, const Page& page) {
  auto content = Node(GuiItemKind::Engine, ItemSubKind::Page, WidgetTypeId::VerticalList, adv_style::kPageContent);
  content->objectId = kContentObject;
  content->item->data = &page;
  content->item->pageIndex = page.index;
  content->item->formId = page.form;
  return TreeAppendChild(row, std::move(content));
}

void AdvFormPages::ContentFill(SetupTreeNode& content, const Page& page) {
  // Only pages below a tab's page get a heading with the way back. With group 3, a page whose
  // parent is 3 gets none, and a page whose parent is that page gets one.
  if (page.parent != kRootPage && page.parent != currentGroup_) ParentHeaderAdd(content, page);
  SetupData& setup = needs_.EngineData();
  for (const ControlIndex index : page.controls) {
    if (index >= setup.controls.size()) continue;
    const Control& control = setup.controls[index];
    // A control with this compare value stands for a template: the rows that AddTemplateRows adds
    // take the place of its own row.
    if (needs_.CompareValue(control) == kTemplateCompareValue)
      needs_.AddTemplateRows(content, control);
    else
      ControlRowAdd(content, page, control);
  }
}

void AdvFormPages::ParentHeaderAdd(SetupTreeNode& content, const Page& page) {
  // The heading is the content's first child and names the page too, so that the tree binds its path to a page
  // parsed anew.
  auto heading = Node(GuiItemKind::Own, ItemSubKind::Page, WidgetTypeId::Group, adv_style::kParentHeader);
  heading->item->data = &page;
  TreeAppendChild(*heading,
                  Node(GuiItemKind::Engine, ItemSubKind::None, WidgetTypeId::StateImage, adv_style::kParentImage));
  auto path = std::make_unique<OwnPathData>();
  path->common.value = page.title;
  path->common.onEvent = ParentPageButton;
  path->page = &page;
  path->pageIndex = page.index;
  auto button = Node(GuiItemKind::Own, kOwnPagePath, WidgetTypeId::Button, adv_style::kParentButton);
  button->valueFormat = value_format::kText;
  button->reportEdits = true;
  // The button keeps a bare pointer while paths_ owns the record. Moving the unique_ptr into the
  // list leaves the record where it is, so the pointer stays good even when the list grows.
  button->item->data = path.get();
  paths_.push_back(std::move(path));
  TreeAppendChild(*heading, std::move(button));
  TreeAppendChild(content, std::move(heading));
}

bool AdvFormPages::IsSeparator(const Control& control) {
  // The type is tested first because the offset read below has this meaning in a TEXT op alone: 2
  // bytes of op header, 2 of prompt and 2 of help put the second string at byte 6.
  if (control.type != ControlType::Text) return false;
  const StringId second = OpField<uint16_t>(control.op, kTextTwoOffset);
  const std::optional<String> text = needs_.HiiString(control.hii, second);
  return text && StringView(*text) == kSeparatorText;
}

// Adds a single row to a content list that already exists. Rows made with their page get their
// styles from RowBuild, so here the new row has to be styled by itself.
void AdvFormPages::ControlRowAppend(SetupTreeNode& content, const Page& page, const Control& control, bool hover) {
  ControlRowAdd(content, page, control);
  // ControlRowAdd returns nothing, so the new row is found as the last child.
  SetupTreeNode* row = content.firstChild.get();
  while (row && row->nextSibling) row = row->nextSibling.get();
  if (!row) return;
  // Without a listener the row neither changes the help text nor becomes the row that the focus
  // returns to.
  if (!hover) row->item->rowListener = nullptr;
  TreeApplyStyles(*row, DefaultStyleTable(), needs_.Scale());
  TreeApplyStyles(*row, AdvFormPageStyles(), needs_.Scale());
}

void AdvFormPages::ControlRowAdd(SetupTreeNode& content, const Page& page, const Control& control) {
  // The conditions are evaluated once and the result goes to the row and all its parts, so that
  // prompt, arrow, boxes and value are hidden or greyed together.
  const ItemState state = RowState(needs_.EvalCondition(control));
  auto row = PartOf(control, ItemSubKind::ControlRow, WidgetTypeId::Group, RowStyle(control), state);
  row->reportEdits = true;
  // The listener leads to AdvRowHover through OnRow.
  row->item->rowListener = this;

  const bool separator = IsSeparator(control);
  SetupTreeNode* prompt = nullptr;
  if (separator) {
    prompt = &TreeAppendChild(
        *row, PartOf(control, ItemSubKind::Prompt, WidgetTypeId::Shape, adv_style::kSeparatorLine, state));
  } else {
    const bool acts = PromptActs(control.type);
    auto node = PartOf(control, ItemSubKind::Prompt, acts ? WidgetTypeId::Button : WidgetTypeId::Text,
                       PromptStyle(control, page.form), state);
    // Only prompts that act are buttons and report their presses; the others are plain text.
    node->valueFormat = value_format::kText;
    node->dataType = node_data::kStringLimits;
    node->reportEdits = acts;
    prompt = &TreeAppendChild(*row, std::move(node));
  }

  // The arrow follows the prompt, so that every prompt starts at the row's left.
  if (control.type == ControlType::Submenu)
    TreeAppendChild(*row,
                    PartOf(control, ItemSubKind::None, WidgetTypeId::StateImage, adv_style::kSubmenuArrow, state));
  // This may also change the style of the prompt already added, to make it narrower beside the
  // boxes.
  IndicatorsAdd(*row, *prompt, page, control, state);

  // These rows end without a value node: a line or a subtitle has nothing to edit, and a submenu
  // or a password is worked through its prompt button.
  const bool noValue = separator || IsSubtitleOp(control) || control.type == ControlType::Submenu ||
                       control.type == ControlType::Password;
  if (!noValue) {
    auto value = PartOf(control, ItemSubKind::Value, WidgetTypeId::None, NodeStyleId::None, state);
    GuiMapControlToNode(*value, control);
    // Set after the mapping, so that the options list's own style is the one that stays.
    if (page.form == adv_form::kOptionsList && control.type == ControlType::Text) value->style = kOptionsListValue;
    SetRefresh(*value->item, control, page.form);
    TreeAppendChild(*row, std::move(value));
  }
  TreeAppendChild(content, std::move(row));
}

void AdvFormPages::IndicatorsAdd(SetupTreeNode& row, SetupTreeNode& prompt, const Page& page, const Control& control,
                                 ItemState state) {
  // Only the tuning and timings forms show current readings, and there only beside one-ofs and
  // strings. Other rows keep their prompt's full width.
  if (page.form != adv_form::kTuning && page.form != adv_form::kTimings) return;
  if (control.type != ControlType::PopupSel && control.type != ControlType::String) return;
  const std::optional<uint8_t> boxes = needs_.CurrentValueIndicator(control);
  if (!boxes) return;
  prompt.style = AdvPromptStyleByIndicator(prompt.style, *boxes);

  auto add = [&](uint8_t box, NodeStyleId style) {
    auto record = std::make_unique<OwnItemData>();
    // The key joins question, form and box number, so that each box of a row asks for its own
    // reading. A shared box passes the indicator itself as its number.
    record->value = BoardReadingKey{.textId = control.question, .form = page.form, .kind = box}.Value();
    record->control = &control;
    auto node = Node(GuiItemKind::Engine, ItemSubKind::BoardInfoText, WidgetTypeId::StateImageText, style);
    node->valueFormat = kIndicatorFormat;
    // The node points at the record that indicators_ keeps from here on, so the record must stay
    // in that list as long as the node exists.
    node->item->data = record.get();
    node->item->state = state;
    indicators_.push_back(std::move(record));
    TreeAppendChild(row, std::move(node));
  };
  // The voltage marker, 255, would also pass the next test, so it comes first. For the rest the
  // loop includes its end: an indicator of 2 gives boxes 0, 1 and 2, while 4 gives one shared box.
  if (*boxes == kVoltageBox) return add(*boxes, adv_style::kIndicatorVoltage);
  if (*boxes > kMostSeparateBoxes) return add(*boxes, adv_style::kIndicatorMany);
  for (uint8_t box = 0; box <= *boxes; ++box)
    add(box, NodeStyleId{static_cast<uint32_t>(adv_style::kIndicatorFirst) + box});
}

// ---- Finding.

bool AdvFormPages::RowPendingRemoval(const SetupTreeNode& row) const {
  return std::ranges::find(pendingRemoval_, &row) != pendingRemoval_.end();
}

void AdvFormPages::MarkRowForRemoval(SetupTreeNode& row) {
  if (!RowPendingRemoval(row)) pendingRemoval_.push_back(&row);
}

// Rows marked for removal are passed over, so that FindOrBuild makes a new row for their page.
SetupTreeNode* AdvFormPages::FavRowFindByControl(PageIndex page) {
  for (SetupTreeNode* row : rows_)
    if (row->item->pageIndex == page && !RowPendingRemoval(*row)) return row;
  return nullptr;
}

// Takes the first row with this form id, whether or not it is marked for removal.
SetupTreeNode* AdvFormPages::FavRowFind(FormId form) {
  for (SetupTreeNode* row : rows_)
    if (row->item->formId == form) return row;
  return nullptr;
}

// Hides every row that has a view; nothing is read again. The caller then shows one row through
// ShowSteps.
void AdvFormPages::FavRowsRefresh() {
  for (SetupTreeNode* row : rows_)
    if (CView* view = ViewOf(row)) view->SetVisible(false);
}

AdvFormPages::RowMemory* AdvFormPages::MemoryOf(const SetupTreeNode* row) {
  for (RowMemory& memory : memories_)
    if (memory.row == row) return &memory;
  return nullptr;
}

// Finds the row that the pointer or focus last entered on this page. It compares the control's
// keys and not a node's address, so the match survives content that was rebuilt. Null means that
// nothing was remembered or the control is no longer there.
CView* AdvFormPages::AdvRowFocusTarget(SetupTreeNode& pageRow) {
  const RowMemory* memory = MemoryOf(&pageRow);
  SetupTreeNode* shown = needs_.Tree().FindVisiblePage(pageRow);
  if (!memory || !memory->hovered || !shown) return nullptr;
  for (SetupTreeNode* row = shown->firstChild.get(); row; row = row->nextSibling.get()) {
    if (!row->item || row->item->subKind != ItemSubKind::ControlRow) continue;
    const Control* control = row->item->EngineControl();
    if (control && FavControlKeys(*control) == memory->keys) return FirstFocusableIn(row->View());
  }
  return nullptr;
}

PageIndex AdvFormPages::TopPageOf(PageIndex index) {
  SetupData& setup = needs_.EngineData();
  // The walk up ends at the group's tabs; a chain that leads round ends after as many steps as there are pages.
  for (size_t steps = 0; steps < setup.pages.size() && index < setup.pages.size(); ++steps) {
    // With group 3, a page 12 under page 9 under 3 ends at 9, the tab's page. A parent out of
    // range also ends the walk, so a valid index gives a valid one back.
    const PageIndex parent = setup.pages[index].parent;
    if (parent == kRootPage || parent == currentGroup_ || parent >= setup.pages.size()) break;
    index = parent;
  }
  return index;
}

// Needs a page index in range, which both callers check. In Pinboard mode the Pinboard's tab
// counts as the page's tab, wherever the page hangs in the menu.
FormId AdvFormPages::TabFormOf(PageIndex page) {
  return pinboardMode_ ? adv_form::kPinboard : needs_.EngineData().pages[TopPageOf(page)].form;
}

void AdvFormPages::AdvTabMark(PageIndex page) {
  SetupTreeNode* tabs = needs_.TabRow();
  if (!tabs || page >= needs_.EngineData().pages.size()) return;
  const FormId form = TabFormOf(page);
  for (SetupTreeNode* tab = tabs->firstChild.get(); tab; tab = tab->nextSibling.get()) {
    if (!tab->item || tab->item->formId != form) continue;
    // The tab now leads to this page, so a later press on it comes back here and not to the tab's
    // first page.
    tab->item->pageIndex = page;
    return;
  }
}

// ---- Showing.

SetupTreeNode* AdvFormPages::FindOrBuild(PageIndex page) {
  if (SetupTreeNode* row = FavRowFindByControl(page)) return row;
  // Builds a range of just one page. The result is still null if the page is skipped, is a tab
  // root or lies out of range.
  FavListBuild(page, static_cast<PageIndex>(page + 1));
  return FavRowFindByControl(page);
}

// Works for a page row and for its content node, as both hold the page in their item. An item with
// other data gives null.
const Page* AdvFormPages::PageOfRow(const SetupTreeNode& row) {
  const auto* page = row.item ? std::get_if<const Page*>(&row.item->data) : nullptr;
  return page ? *page : nullptr;
}

bool AdvFormPages::ShowSteps(SetupTreeNode& row, SetupTreeNode& updateRoot) {
  const Page* page = PageOfRow(row);
  if (!page) return false;
  SetupTree& tree = needs_.Tree();

  // The page's widgets are made when it is first shown; every showing brings its rows up to date with the engine.
  // The board's readings on the page are made for the form on the screen, which this page's form is from now on.
  tree.SetLastFormId(page->form);
  needs_.SetCurrentPage(page->index);
  tree.MarkChanged(row);
  needs_.SyncPageControls(row, *page);
  tree.SetPageShown();
  if (!row.HasWidget()) {
    tree.BuildWidgets(row);
    tree.ApplyAll(row, SetupTree::ApplyMode::Attributes);
  }
  tree.ApplyUpdates(updateRoot);

  // The slide needs both rows. Showing the same page again makes them equal, which AdvPagesSlideIn
  // takes as nothing to fade out.
  previous_ = current_;
  current_ = &row;
  // The tree refreshes the values of its current tab page after an edit, on the timer and for the way back.
  tree.SetCurrentTab(&row);
  const bool formChanged = currentForm_ != page->form;
  currentForm_ = page->form;
  if (CView* view = row.View()) {
    view->SetVisible(true);
    view->BringToFront();
  }
  // The focus goes into the page: its tab stays marked, so that the row of tabs still says which page this is.
  MarkShownTab(page->index);
  FocusRow(row);
  return formChanged;
}

void AdvFormPages::MarkShownTab(PageIndex page) {
  SetupTreeNode* tabs = needs_.TabRow();
  if (!tabs || page >= needs_.EngineData().pages.size()) return;
  const FormId form = TabFormOf(page);
  for (SetupTreeNode* tab = tabs->firstChild.get(); tab; tab = tab->nextSibling.get()) {
    // Every tab that has a widget is set, to marked or unmarked, so that the mark of the earlier
    // tab goes away.
    if (TreeWidget* widget = tab->Widget()) widget->ShowMarked(tab->item && tab->item->formId == form);
  }
}

void AdvFormPages::FocusRow(SetupTreeNode& row) {
  // The request is used up here whether or not a target is found; otherwise a later, ordinary
  // showing would jump to an old row.
  const bool returning = focusRequest_;
  focusRequest_ = false;
  if (returning) {
    if (CView* target = AdvRowFocusTarget(row)) {
      needs_.SetFocus(*target);
      // The focusable view may have no control of its own, so the nearest view above it that has
      // one is told to look focused. The update queue runs before that notice.
      CView* owner = target;
      while (owner && !owner->GetControl()) owner = owner->GetParent();
      if (owner) {
        needs_.SetPointerView(*owner);
        needs_.RunUpdateQueue();
        owner->NotifyControl(static_cast<uint32_t>(WidgetNotifyCode::ShowFocused));
      }
      return;
    }
  }
  if (CView* first = FirstFocusableIn(row.View())) needs_.SetFocus(*first);
}

SetupTreeNode* AdvFormPages::ContentOf(SetupTreeNode& row) { return TreeFindByStyle(&row, adv_style::kPageContent); }

void AdvFormPages::AdvShowTabPage(GuiItem& tab) {
  // Has to be cleared before ShowSteps, since TabFormOf would otherwise mark the Pinboard's tab.
  pinboardMode_ = false;
  FavRowsRefresh();
  AdvPagesSlideStop();
  SetupTreeNode* row = FindOrBuild(tab.pageIndex);
  if (!row) return;
  needs_.Tree().SetCurrentFocusItem(&tab);
  DebugPrint("Setup: the tab of form %u shows", static_cast<uint32_t>(tab.formId));
  const bool formChanged = ShowSteps(*row, *row);
  if (SetupByte459Clear() && formChanged && !needs_.SlideInSuppressed()) AdvPagesSlideIn();
  focusItem_ = &tab;
}

SetupTreeNode* AdvFormPages::FavRowShow(PageIndex page) {
  AdvPagesSlideStop();
  SetupTreeNode* row = FindOrBuild(page);
  if (!row) return nullptr;
  // The depth below the Pinboard is counted only in its mode: a forward step adds one, a step back
  // takes one off but never below zero, and Keep leaves it as it is.
  if (pinboardMode_) {
    if (step_ == HistoryStep::Forward) ++history_;
    if (step_ == HistoryStep::Back && history_ > 0) --history_;
  }
  step_ = HistoryStep::Forward;
  // The rows are hidden only after the new one was found, so a page that cannot be built leaves
  // the present one on the screen.
  FavRowsRefresh();
  AdvTabMark(page);
  needs_.Tree().SetCurrentFocusItem(row->item.get());
  SetupTreeNode* root = needs_.AdvPageRoot();
  // The update starts at the page's root when there is one, so that it reaches the frame's nodes
  // beyond this row too.
  ShowSteps(*row, root ? *root : *row);
  return row;
}

void AdvFormPages::PinTabShow(GuiItem& tab) {
  SetupTreeNode* row = FavRowFind(tab.formId);
  SetupTreeNode* content = row ? ContentOf(*row) : nullptr;
  pinboardMode_ = true;
  // Showing the Pinboard itself is no step into it, so the depth must not grow.
  step_ = HistoryStep::Keep;
  // Compared before the showing, because ShowSteps stores the new form and FavRowShow does not
  // pass on its result.
  const bool formChanged = currentForm_ != tab.formId;
  if (!needs_.PinChanged() || !row || !content) {
    FavRowShow(tab.pageIndex);
  } else {
    // Cleared only on this path. If the row was not built yet, the flag stays set and the next
    // press rebuilds the rows.
    needs_.PinChangedClear();
    history_ = 0;
    if (PinRowsRebuild(*row, *content, tab.formId)) FavRowShow(tab.pageIndex);
  }
  if (SetupByte459Clear() && !needs_.SlideInSuppressed() && formChanged) AdvPagesSlideIn();
}

bool AdvFormPages::PinRowsRebuild(SetupTreeNode& row, SetupTreeNode& content, FormId form) {
  const Page* page = PageOfRow(content);
  // Checked before anything is taken apart, so a refusal leaves the old content whole.
  if (!page || page->form != form || page->controls.empty()) return false;
  SetupTree& tree = needs_.Tree();
  const bool built = row.HasWidget();
  // The order matters: the widget is detached and the tree forgets the page while the node still
  // exists, and then the node is removed and freed. `content` must not be used after that. `page`
  // stays valid, as it points into the engine's data.
  if (built) tree.DetachWidget(content);
  tree.ForgetPage(content);
  std::unique_ptr<SetupTreeNode> old = TreeRemoveChild(row, content);
  old.reset();
  SetupTreeNode& fresh = ContentAdd(row, *page);
  needs_.FavTabRowsBuild(fresh);
  AdvFormPageStylesApply(fresh, needs_.Scale());
  // A row that has never been shown has no widgets to replace; its new content gets them with the
  // row, at the first showing.
  if (built) {
    tree.BuildWidgets(fresh);
    tree.ApplyAll(fresh, SetupTree::ApplyMode::Attributes);
    tree.SetPageShown();
  }
  return true;
}

void AdvFormPages::AdvParentPageButton() {
  step_ = HistoryStep::Back;
  focusRequest_ = true;
  // A page opened from the Pinboard has its menu page as parent, so at depth 1 the way back is the
  // Pinboard. From depth 2, the parent is shown and the depth becomes 1; the next press leads to
  // the Pinboard and 0.
  if (pinboardMode_ && history_ == 1) {
    if (SetupTreeNode* pinboard = FavRowFind(adv_form::kPinboard)) FavRowShow(pinboard->item->pageIndex);
    return;
  }
  const Page* page = current_ ? PageOfRow(*current_) : nullptr;
  if (page) FavRowShow(page->parent);
}

void AdvFormPages::OnRow(GuiItem& row, bool leaving) { AdvRowHover(row, leaving); }

void AdvFormPages::AdvRowHover(GuiItem& row, bool leaving) {
  SetupTreeNode* help = needs_.HelpText();
  TreeWidget* widget = help ? help->Widget() : nullptr;
  const Control* control = row.EngineControl();
  String text;
  if (!leaving && control) {
    text = needs_.HiiString(control->hii, control->help).value_or(String());
    // Remembered before the widget test below, so the way back works without a help text too.
    // Leaving a row empties the help text but keeps its keys.
    if (RowMemory* memory = MemoryOf(current_)) {
      memory->keys = FavControlKeys(*control);
      memory->hovered = true;
    }
  }
  if (!widget) return;
  widget->SetValueFormat(value_format::kText);
  widget->SetValueText(TextBytes(text));
}

// ---- The slide.

void AdvFormPages::AdvPagesSlideStop() {
  // Either row may be null or have no widget yet; both cases are passed over.
  for (SetupTreeNode* row : {previous_, current_})
    if (CPageContainer* page = PageContainerOf(row)) page->FinishSlide();
}

void AdvFormPages::AdvPagesSlideIn() {
  // The page that was shown fades out while the new one slides in over it.
  if (CPageContainer* old = previous_ != current_ ? PageContainerOf(previous_) : nullptr) {
    old->FinishSlide();
    // The old page runs through the same slide call as the new one, with the fade set beforehand.
    // Any slide it was still in is finished first.
    old->SetFadeOut(true);
    old->PageContainerSlideIn();
  }
  if (CPageContainer* page = PageContainerOf(current_)) page->PageContainerSlideIn();
  needs_.FireAnimationFrameEvent();
}

// The slide is allowed only when this byte reads 0; the two tab handlers ask before they start it.
bool AdvFormPages::SetupByte459Clear() { return needs_.SetupVariableByte(kSlideOffByte) == uint8_t{0}; }

// ---- The default Pinboard list.

namespace {

struct DefaultFavourite {
  StringId prompt;
  FormId form;
};

// The board's settings that a new Pinboard starts with, by the prompt of the control and the form of its page.
constexpr DefaultFavourite kDefaultFavourites[] = {
    {2026, 10009}, {2072, 10009}, {1881, 10009}, {1885, 10009}, {1884, 10009}, {1888, 10009},
    {1891, 10009}, {1989, 10009}, {195, 10038},  {537, 10010},  {3091, 10010}, {38, 10015},
    {2485, 10015}, {36, 10090},   {1809, 10090}, {1250, 10015},
};

}  // namespace

void AdvFormPages::FavLoadOrDefault() {
  SetupData& setup = needs_.EngineData();
  std::vector<PinRecord>& records = needs_.PinRecords();
  bool first = true;
  for (const Page& page : setup.pages) {
    if (Skipped(page) || page.form == adv_form::kTabRoot || page.controls.empty()) continue;
    for (const ControlIndex index : page.controls) {
      if (index >= setup.controls.size()) continue;
      const Control& control = setup.controls[index];
      if (needs_.CompareValue(control) == kTemplateCompareValue) continue;
      // The stored list is asked for at the first usable control and not at the start. If there
      // are no such controls yet, the state stays NotTried and a later call can still decide.
      if (first) {
        first = false;
        if (defaults_ == PinDefaultsState::NotTried) {
          defaults_ = needs_.PinListStored() ? PinDefaultsState::Stored : PinDefaultsState::Built;
          if (defaults_ == PinDefaultsState::Built) records.clear();
        }
        // A stored list is kept as it is unless the defaults are to be recovered.
        if (defaults_ == PinDefaultsState::Stored && !needs_.PinRecoverDefault()) return;
      }
      for (const DefaultFavourite& favourite : kDefaultFavourites) {
        // Prompt and form must both match: prompt 2026 is pinned on form 10009, but not on another
        // form. The records follow the order of the pages and their controls, not that of the
        // table.
        if (favourite.form != page.form || favourite.prompt != control.prompt) continue;
        // A full list ends the whole search, not just this control's.
        if (records.size() >= kPinDefaultRoom) return;
        const ControlKeys keys = FavControlKeys(control);
        records.push_back({.key = keys.key, .secondKey = keys.secondKey, .form = page.form});
        break;
      }
    }
  }
}
