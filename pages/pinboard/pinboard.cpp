#include "pages/pinboard/pinboard.h"

#include <algorithm>
#include <array>

#include "forms/expressions/control_conditions.h"
#include "gui/app/application.h"
#include "gui/nodes/control_nodes.h"
#include "gui/nodes/widget_events.h"
#include "gui/tree/setup_tree.h"
#include "pages/exit/exit_commit.h"
#include "pages/page_rows.h"
#include "pages/page_styles.h"
#include "pages/search/search_index.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/simple_text_input.h"
#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::ButtonRecord;
using dialog_look::DialogStyles;
using dialog_look::PictureRecord;
using dialog_look::TextRecord;
namespace attr = dialog_look::attr;

namespace obj {
enum PinObject : uint32_t {
  Root = 36864,
  Backdrop = 36865,
  Panel = 36866,
  TreeTitle = 36867,
  ShortcutTitle = 36868,
  PageArea = 36870,
  PageList = 36871,
  TreeArea = 36872,
  TreeList = 36873,
  FavArea = 36874,
  FavList = 36875,
  ButtonBar = 36887,
  Help = 36888,
  RecoverDefault = 36889,
  DeleteAll = 36890,
  Exit = 36891,
};
}  // namespace obj
using namespace obj;
using page_styles::Styled;

// The styles of the rows made at run time, past those of the table's objects: the page rows, the tree rows by
// their depth, the favourites.
constexpr NodeStyleId kPageRowStyle{0x9900};
constexpr NodeStyleId kTreeRowStyle{0x9910};
constexpr uint16_t kTreeDepths = 4;  // deeper rows keep the indent of the last
constexpr NodeStyleId kFavRowStyle{0x9920};

constexpr NodeDataType kPageData{202};
constexpr ItemSubKind kPinRoot{0x10100};
constexpr ItemSubKind kButton{0x10015};
// A page row shows the page's path, which for a tab is its title.
constexpr ItemSubKind kPageRow{0x10018};
constexpr ItemSubKind kControlText{0x41001};
constexpr ValueFormatKind kTextFormat{105};

// The forms that the tree map treats apart, and those whose pages never open below a submenu in the tree.
constexpr FormId kPinboardTab = 10003;
constexpr FormId kStartTab = 10004;
constexpr FormId kHidden = 10005;
constexpr std::array<FormId, 9> kTreeSkipForms = {10025, 10022, 10023, 10024, 10039, 10082, 10262, 10028, 10029};

Pinboard* gPinboard = nullptr;

const Control* ControlOf(const GuiItem& item) {
  const OwnItemData* own = item.OwnData();
  return own ? own->control : nullptr;
}
void PageRowPressed(GuiItem& item, uint64_t) {
  const auto* const* path = std::get_if<OwnPathData*>(&item.data);
  if (gPinboard && path && *path && (*path)->page) gPinboard->PinShowPageTree((*path)->page->form);
}
void TreeRowPressed(GuiItem& item, uint64_t) {
  if (const Control* control = ControlOf(item); gPinboard && control) gPinboard->PinAddControl(*control);
}
void FavRowPressed(GuiItem& item, uint64_t) {
  if (const Control* control = ControlOf(item); gPinboard && control) gPinboard->PinGoToControl(*control);
}
void FavRowKeyHeard(GuiItem& item, uint64_t key) {
  if (const Control* control = ControlOf(item); gPinboard && control) gPinboard->FavRowKey(*control, key);
}
void RecoverPressed(GuiItem&, uint64_t) {
  if (gPinboard) gPinboard->PinRecoverDefault();
}
void DeleteAllPressed(GuiItem&, uint64_t) {
  if (gPinboard) gPinboard->PinDeleteAll();
}
void ExitPressed(GuiItem&, uint64_t) {
  if (gPinboard) gPinboard->PinLeave();
}

constexpr PageItemRecord Area(uint32_t id) {
  return {.id = id, .parent = Root, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{Styled(id)}};
}
constexpr PageItemRecord List(uint32_t id, uint32_t area) {
  return {.id = id, .parent = area, .widget = WidgetTypeId::VerticalList, .style = NodeStyleId{Styled(id)}};
}

constexpr PageItemRecord kPinTable[] = {
    {.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{Styled(Root)}},
    PictureRecord(Backdrop, Root, Styled(Backdrop)),
    PictureRecord(Panel, Root, Styled(Panel)),
    TextRecord(TreeTitle, Root, Styled(TreeTitle), Str::PinTreeMapTitle),
    TextRecord(ShortcutTitle, Root, Styled(ShortcutTitle), Str::PinShortcutTitle),
    Area(PageArea),
    List(PageList, PageArea),
    Area(TreeArea),
    List(TreeList, TreeArea),
    Area(FavArea),
    List(FavList, FavArea),
    TextRecord(Help, Root, Styled(Help), Str::PinHelp),
    Area(ButtonBar),
    ButtonRecord(RecoverDefault, ButtonBar, Styled(RecoverDefault), Str::PinRecoverDefault, RecoverPressed),
    ButtonRecord(DeleteAll, ButtonBar, Styled(DeleteAll), Str::PinDeleteAll, DeleteAllPressed),
    ButtonRecord(Exit, ButtonBar, Styled(Exit), Str::PinExit, ExitPressed),
};

constexpr PageObjectKind kPinKinds[] = {
    {.id = Root, .subKind = kPinRoot, .dataType = kPageData, .reportEdits = true},
    {.id = PageList, .dataType = kPageData},
    {.id = TreeList, .dataType = kPageData},
    {.id = FavList, .dataType = kPageData},
    {.id = RecoverDefault, .subKind = kButton, .dataType = kPageData},
    {.id = DeleteAll, .subKind = kButton, .dataType = kPageData},
    {.id = Exit, .subKind = kButton, .dataType = kPageData},
};

// A row of a list: its text at the left, its frame the band's colour until the row has the focus or the pointer;
// on the accent's fill of the focus the text turns dark, to stay readable.
void Row(DialogStyles& styles, uint32_t labelLeft) {
  constexpr uint32_t kLeft = 0;
  constexpr uint32_t kTextOnAccent = 0xFF10161C;
  styles.With(attr::kHAlign, kLeft)
      .With(attr::kLabelLeft, labelLeft)
      .With(attr::kFrameNormal, dialog_look::kBandColor)
      .With(attr::kTextFocused, kTextOnAccent)
      .With(attr::kTextHoverFocused, kTextOnAccent);
}

// The design's geometry: three columns on a panel, the help and the buttons under the favourites.
std::vector<StyleEntry> PinStyles() {
  constexpr uint32_t kTitleFontSize = 18;
  constexpr uint32_t kRowFontSize = 14;
  constexpr uint32_t kHelpFontSize = 12;
  constexpr int32_t kPanelTop = 54;
  constexpr uint32_t kPanelHeight = 649;
  constexpr int32_t kColumnsTop = 108;
  constexpr Box kPages{15, kColumnsTop, 127, 550};
  constexpr Box kTree{150, kColumnsTop, 462, 550};
  constexpr Box kFavourites{624, kColumnsTop, 382, 357};
  constexpr uint32_t kRowHeight = 26;
  constexpr uint32_t kIndent = 20;

  DialogStyles styles;
  styles.Place(Styled(Root), {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .Backdrop(Styled(Backdrop))
      .Band(Styled(Panel), kPanelTop, kPanelHeight)
      .Text(Styled(TreeTitle), {14, 78, 500}, kTitleFontSize)
      .Text(Styled(ShortcutTitle), {624, 78, 380}, kTitleFontSize)
      .Place(Styled(PageArea), kPages)
      .List(Styled(PageList), {0, 0, kPages.width, kPages.height}, kRowFontSize)
      .Place(Styled(TreeArea), kTree)
      .List(Styled(TreeList), {0, 0, kTree.width, kTree.height}, kRowFontSize)
      .Place(Styled(FavArea), kFavourites)
      .List(Styled(FavList), {0, 0, kFavourites.width, kFavourites.height}, kRowFontSize)
      .Text(Styled(Help), {624, 476, 382}, kHelpFontSize)
      .Place(Styled(ButtonBar), {623, 620, 384, 36})
      .Button(Styled(RecoverDefault), {0, 0, 124, 35}, kRowFontSize)
      .Button(Styled(DeleteAll), {130, 0, 124, 35}, kRowFontSize)
      .Button(Styled(Exit), {260, 0, 124, 35}, kRowFontSize)
      .Button(static_cast<uint32_t>(kPageRowStyle), {0, 0, kPages.width - 4, kRowHeight}, kRowFontSize);
  Row(styles, kIndent / 2);
  styles.Button(static_cast<uint32_t>(kFavRowStyle), {0, 0, kFavourites.width - 4, kRowHeight}, kRowFontSize);
  Row(styles, kIndent / 2);
  for (uint32_t depth = 0; depth < kTreeDepths; ++depth) {
    styles.Button(static_cast<uint32_t>(kTreeRowStyle) + depth, {0, 0, kTree.width - 4, kRowHeight}, kRowFontSize);
    Row(styles, kIndent / 2 + depth * kIndent);
  }
  return styles.Table();
}

}  // namespace

Pinboard::Pinboard(PinboardNeeds& needs) : needs_(needs) { gPinboard = this; }

Pinboard::~Pinboard() {
  if (gPinboard == this) gPinboard = nullptr;
}

void Pinboard::Load() {
  if (table_.Loaded()) return;
  Result<PoolBuffer> stored = kPinList.Read();
  std::optional<std::vector<PinRecord>> records;
  if (stored) {
    records = PinListParse(Bytes(stored->data(), stored->size()));
    if (!records) DebugPrint("Setup: the stored Pinboard list is no list of records; it gets the defaults");
  }
  table_.Load(std::move(records));
}

void Pinboard::FavInit() {
  Load();
  page_.TreePageFree(needs_.Tree());
  const std::vector<StyleEntry> styles = PinStyles();
  Result<BuiltPage> built = PageBuild(
      {.records = kPinTable, .kinds = kPinKinds, .styles = styles, .texts = PageTextRule::EveryText}, needs_.Scale());
  if (!built) {
    DebugPrint("Setup: the Pinboard page could not be built");
    return;
  }
  page_ = std::move(*built);
  for (const uint32_t id : {RecoverDefault, DeleteAll, Exit})
    if (OwnItemData* data = page_.DataOf(id)) data->onEvent = data->handler;
  PageRowsBuild();
  FavRowsBuild();
  table_.SetChanged();
}

void Pinboard::PageFree(SetupTree& tree) {
  page_.TreePageFree(tree);
  pageKeys_.clear();
  treeData_.clear();
  favData_.clear();
}

const Page* Pinboard::MainPage(FormId form) const {
  return GuiFindPageRecordByGuid(needs_.PinData(), form, kMainFormSet);
}

const Page* Pinboard::PageOfControl(const Control& control) const {
  const SetupData& setup = needs_.PinData();
  return control.page < setup.pages.size() ? &setup.pages[control.page] : nullptr;
}

PinRecord Pinboard::RecordOf(const Control& control) const {
  const Page* page = PageOfControl(control);
  const ControlKeys keys = FavControlKeys(control);
  return {.key = keys.key, .secondKey = keys.secondKey, .form = page ? page->form : FormId{0}};
}

void Pinboard::ListShow(SetupTreeNode& list) {
  const std::vector<StyleEntry> styles = PinStyles();
  TreeApplyStyles(list, styles, needs_.Scale());
  PageRowsShow(needs_.Tree(), list);
}

void Pinboard::RowAdd(SetupTreeNode& list, std::vector<std::unique_ptr<OwnItemData>>& owner, const Control& control,
                      NodeStyleId style, ItemCallback pressed, ItemCallback key) {
  auto data = std::make_unique<OwnItemData>();
  data->value = control.prompt;
  data->control = &control;
  data->onValue = pressed;
  data->onEvent = key;
  auto node = std::make_unique<SetupTreeNode>();
  node->item = std::make_unique<GuiItem>();
  node->item->kind = GuiItemKind::Own;
  node->item->subKind = kControlText;
  node->item->data = data.get();
  node->widgetType = WidgetTypeId::Button;
  node->valueFormat = kTextFormat;
  node->dataType = kPageData;
  node->reportEdits = true;
  node->style = style;
  node->updateLevel = NodeUpdateLevel::Content;
  owner.push_back(std::move(data));
  TreeAppendChild(list, std::move(node));
}

void Pinboard::PageRowsBuild() {
  SetupTreeNode* list = page_.Find(PageList);
  if (!list) return;
  PageRowsClear(needs_.Tree(), *list);
  pageKeys_.clear();
  for (const FormId form : needs_.PinTabForms()) {
    const Page* found = MainPage(form);
    if (!found || form == kPinboardTab) continue;
    const Page& page = *found;
    auto key = std::make_unique<OwnPathData>();
    key->common.onEvent = PageRowPressed;
    key->page = &page;
    key->pageIndex = page.index;
    auto node = std::make_unique<SetupTreeNode>();
    node->item = std::make_unique<GuiItem>();
    node->item->kind = GuiItemKind::Own;
    node->item->subKind = kPageRow;
    node->item->data = key.get();
    node->item->formId = page.form;
    node->widgetType = WidgetTypeId::Button;
    node->valueFormat = kTextFormat;
    node->dataType = kPageData;
    node->reportEdits = true;
    node->style = kPageRowStyle;
    node->updateLevel = NodeUpdateLevel::Content;
    pageKeys_.push_back(std::move(key));
    TreeAppendChild(*list, std::move(node));
  }
  ListShow(*list);
}

void Pinboard::PinShowPageTree(FormId form) {
  SetupTreeNode* list = page_.Find(TreeList);
  if (!list) return;
  PageRowsClear(needs_.Tree(), *list);
  treeData_.clear();
  treeForm_ = form;
  if (const Page* page = MainPage(form)) {
    const PinTreeRules rules{
        .isTemplate = [this](const Control& control) { return needs_.CompareValue(control) == 0xFFFF; },
        .opensBelow =
            [](const Page& below) {
              return below.form != kHidden && std::ranges::find(kTreeSkipForms, below.form) == kTreeSkipForms.end();
            },
    };
    for (const PinTreeRow& row : PinTreeRows(needs_.PinData(), page->index, rules)) {
      const uint16_t depth = std::min<uint16_t>(row.depth, kTreeDepths - 1);
      RowAdd(*list, treeData_, *row.control, NodeStyleId{static_cast<uint32_t>(kTreeRowStyle) + depth}, TreeRowPressed,
             nullptr);
    }
  }
  ListShow(*list);
  if (SetupTreeNode* first = list->firstChild.get(); first && first->View()) {
    needs_.Tree().SetCurrentFocusItem(first->item.get());
    GuiAppGet().SetFocus(*first->View());
  }
}

void Pinboard::FavRowsBuild() {
  SetupTreeNode* list = page_.Find(FavList);
  if (!list) return;
  PageRowsClear(needs_.Tree(), *list);
  favData_.clear();
  const SetupData& setup = needs_.PinData();
  // A record whose page or setting is gone keeps its place in the table and shows no row.
  for (const PinRecord& record : table_.Records()) {
    const Page* page = MainPage(record.form);
    const Control* control = page ? PinControlOf(setup, *page, record) : nullptr;
    if (!control || needs_.CompareValue(*control) == 0xFFFF) continue;
    RowAdd(*list, favData_, *control, kFavRowStyle, FavRowPressed, FavRowKeyHeard);
  }
  ListShow(*list);
}

void Pinboard::PinPageOpen() {
  if (!page_) FavInit();
  if (!page_) return;
  // The tabs of the Advanced page may have changed since the page was built.
  PageRowsBuild();
  needs_.Tree().MarkChanged(*page_.Root());
  needs_.Tree().ShowPage(page_.Root(), nullptr);
  PinShowPageTree(kStartTab);
  DebugPrint("Setup: the Pinboard page is open");
}

bool Pinboard::PinAddControl(const Control& control) {
  const PinRecord record = RecordOf(control);
  if (std::ranges::find(table_.Records(), record) != table_.Records().end()) return false;
  if (!table_.Add(record)) {
    needs_.PinNotice(Str::PinShortcutTitle, Str::PinFull);
    return false;
  }
  if (const Status written = kCheckFavDelAll.WriteAs(kVariableNvBoot, uint8_t{0}); Failed(written))
    DebugPrint("Setup: CheckFavDelAll was not written: %r", written);
  DebugPrint("Setup: pinned the setting at %u of form %u", static_cast<uint32_t>(record.key),
             static_cast<uint32_t>(record.form));
  FavRowsBuild();
  return true;
}

bool Pinboard::PinRemoveControl(const Control& control) { return table_.Remove(RecordOf(control)); }

void Pinboard::PinDeleteAll() {
  if (const Status written = kCheckFavDelAll.WriteAs(kVariableNvBoot, uint8_t{1}); Failed(written))
    DebugPrint("Setup: CheckFavDelAll was not written: %r", written);
  table_.Clear();
  FavRowsBuild();
}

void Pinboard::PinRecoverDefault() {
  PinDeleteAll();
  recovering_ = true;
  needs_.PinDefaultsBuild();
  recovering_ = false;
  table_.SetChanged();
  if (const Status written = kCheckFavDelAll.WriteAs(kVariableNvBoot, uint8_t{0}); Failed(written))
    DebugPrint("Setup: CheckFavDelAll was not written: %r", written);
  FavRowsBuild();
}

void Pinboard::PinGoToControl(const Control& control) {
  if (const Page* page = PageOfControl(control)) needs_.PinGoTo(*page, control);
}

void Pinboard::FavRowKey(const Control& control, uint64_t key) {
  const auto scan = static_cast<ScanCode>(key >> kOwnKeyScanShift);
  if (scan == ScanCode::F4) return PinGoToControl(control);
  if (scan != ScanCode::Delete) return;
  // The focus moves to the next favourite, or to the one before when the last went.
  SetupTreeNode* list = page_.Find(FavList);
  size_t at = 0;
  for (SetupTreeNode* row = list ? list->firstChild.get() : nullptr; row; row = row->nextSibling.get(), ++at)
    if (ControlOf(*row->item) == &control) break;
  if (!PinRemoveControl(control)) return;
  FavRowsBuild();
  if (!list) return;
  SetupTreeNode* target = list->firstChild.get();
  for (size_t i = 0; target && target->nextSibling && i < at; ++i) target = target->nextSibling.get();
  if (target && target->View()) GuiAppGet().SetFocus(*target->View());
}
