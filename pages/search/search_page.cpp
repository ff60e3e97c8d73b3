/*
 * Builds the Search page from constant tables, runs the query and shows the matches as rows that
 * can be changed. Opening notes the page, item and form page that were current, and closing goes
 * back to them. The field's commit and the OK button both end in `SearchRun`, which makes the
 * index, replaces the rows and then shows either a notice or the first result. The table's
 * handlers are plain functions without an object, so they reach the page through `gSearch`.
 * `open_` guards running and closing while the page is not up.
 */
#include "pages/search/search_page.h"

#include "gui/app/application.h"
#include "gui/nodes/control_nodes.h"
#include "gui/nodes/own_fields.h"
#include "gui/nodes/widget_events.h"
#include "gui/tree/setup_tree.h"
#include "pages/page_rows.h"
#include "pages/page_styles.h"
#include "pages/pinboard/pin_table.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::ButtonRecord;
using dialog_look::DialogStyles;
using dialog_look::PictureRecord;
using dialog_look::TextRecord;
namespace attr = dialog_look::attr;

namespace obj {
// These ids tie the tables together: the same id names an object's record, its kind, its style
// through `Styled`, and its node in `Find`. An object that is added needs its record and its style
// under one id.
enum SearchObject : uint32_t {
  Root = 0,
  Backdrop = 1,
  Band = 2,
  QueryArea = 3,
  Title = 4,
  Query = 5,
  Ok = 6,
  Exit = 7,
  Note = 8,
  Separator = 9,
  ResultArea = 10,
  Results = 11,
};
}  // namespace obj
using namespace obj;
using page_styles::Styled;

constexpr NodeDataType kTextData{201};
constexpr NodeDataType kPageData{202};
constexpr ItemSubKind kSearchRoot{0x10100};
constexpr ItemSubKind kQueryField{0x1004B};
constexpr ItemSubKind kButton{0x10015};
// How many characters the "Not Found" message holds, the query included.
constexpr size_t kNotFoundLength = 100;

// Set by the constructor and cleared by the destructor; the handlers do nothing while it is null.
SearchPage* gSearch = nullptr;

void QueryCommitted(GuiItem&, uint64_t event) {
  // The event that begins an edit is passed over, since the text has not been committed at that
  // point.
  if (gSearch && event != kOwnFieldEditBegins) gSearch->SearchRun();
}
void OkPressed(GuiItem&, uint64_t) {
  if (gSearch) gSearch->SearchRun();
}
void ExitPressed(GuiItem&, uint64_t) {
  if (gSearch) gSearch->SearchClose();
}

constexpr PageItemRecord Area(uint32_t id) {
  return {.id = id, .parent = Root, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{Styled(id)}};
}

constexpr PageItemRecord kSearchTable[] = {
    {.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{Styled(Root)}},
    PictureRecord(Backdrop, Root, Styled(Backdrop)),
    PictureRecord(Band, Root, Styled(Band)),
    Area(QueryArea),
    TextRecord(Title, QueryArea, Styled(Title), Str::SearchTitle),
    {.id = Query,
     .parent = QueryArea,
     .widget = WidgetTypeId::EditBox,
     .format = dialog_look::kTextFormat,
     .style = NodeStyleId{Styled(Query)},
     .handler = QueryCommitted},
    ButtonRecord(Ok, QueryArea, Styled(Ok), Str::SearchOk, OkPressed),
    ButtonRecord(Exit, QueryArea, Styled(Exit), Str::SearchExit, ExitPressed),
    TextRecord(Note, QueryArea, Styled(Note), Str::SearchNote),
    PictureRecord(Separator, QueryArea, Styled(Separator)),
    Area(ResultArea),
    {.id = Results, .parent = ResultArea, .widget = WidgetTypeId::VerticalList, .style = NodeStyleId{Styled(Results)}},
};

constexpr PageObjectKind kSearchKinds[] = {
    {.id = Root, .subKind = kSearchRoot, .dataType = kPageData, .reportEdits = true},
    {.id = Query, .subKind = kQueryField, .dataType = kTextData},
    {.id = Ok, .subKind = kButton, .dataType = kPageData},
    {.id = Exit, .subKind = kButton, .dataType = kPageData},
    {.id = Results, .dataType = kPageData},
};

// The design's geometry: the query area across the top of the band, the results below it.
std::vector<StyleEntry> SearchStyles() {
  constexpr uint32_t kTitleFontSize = 18;
  constexpr uint32_t kBodyFontSize = 14;
  constexpr uint32_t kFieldFontSize = 16;
  constexpr int32_t kFieldLabelLeft = 8;
  constexpr int32_t kBandTop = 80;
  constexpr uint32_t kBandHeight = 600;
  constexpr uint32_t kQueryHeight = 140;
  constexpr int32_t kResultsTop = kBandTop + static_cast<int32_t>(kQueryHeight);
  // The heights add up to the band: 140 for the query area and 460 here make its 600. The results
  // start at 80 + 140 = 220 and end at 680, as the band does, so a change to one of these needs
  // the others changed too.
  constexpr uint32_t kResultsHeight = 460;
  constexpr int32_t kLeft = 95;
  constexpr uint32_t kWidth = 850;
  constexpr uint32_t kSeparatorHeight = 1;

  DialogStyles styles;
  // Places inside an area count from that area's corner: the results stand at top 0 in an area
  // that itself begins at 220.
  styles.Place(Styled(Root), {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .Backdrop(Styled(Backdrop))
      .Band(Styled(Band), kBandTop, kBandHeight)
      .Place(Styled(QueryArea), {0, kBandTop, dialog_look::kScreenWidth, kQueryHeight})
      .Text(Styled(Title), {110, 10, 300}, kTitleFontSize)
      .Entry(Styled(Query), {110, 38, 300, 30}, kFieldFontSize, kFieldLabelLeft)
      .Button(Styled(Ok), {250, 80, 70, 30}, kBodyFontSize)
      .Button(Styled(Exit), {330, 80, 70, 30}, kBodyFontSize)
      .Text(Styled(Note), {460, 14, 460}, kBodyFontSize)
      .Place(Styled(Separator), {kLeft, 126, kWidth, kSeparatorHeight})
      .With(widget_attr::kBackColor, dialog_look::kSeparatorColor)
      .Place(Styled(ResultArea), {0, kResultsTop, dialog_look::kScreenWidth, kResultsHeight})
      .Place(Styled(Results), {kLeft, 0, kWidth, kResultsHeight})
      .With(attr::kListHeight, kResultsHeight);
  return styles.Table();
}

}  // namespace

SearchPage::SearchPage(SearchPageNeeds& needs) : needs_(needs) { gSearch = this; }

SearchPage::~SearchPage() {
  // The pointer is cleared only if it still names this page, so a page made later keeps its own.
  if (gSearch == this) gSearch = nullptr;
}

void SearchPage::SearchOpen() {
  SetupTree& tree = needs_.Tree();
  // The rows go before the page is freed, because `RowsClear` finds their list through `page_`. At
  // the first opening there is no list and nothing happens.
  RowsClear();
  page_.TreePageFree(tree);
  const std::vector<StyleEntry> styles = SearchStyles();
  Result<BuiltPage> built =
      PageBuild({.records = kSearchTable, .kinds = kSearchKinds, .styles = styles, .texts = PageTextRule::EveryText},
                needs_.Scale());
  if (!built) {
    DebugPrint("Setup: the Search page could not be built");
    return;
  }
  page_ = std::move(*built);
  // The table's handler becomes the event function of these three items; one without item data is
  // passed over.
  for (const uint32_t id : {Query, Ok, Exit})
    if (OwnItemData* data = page_.DataOf(id)) data->onEvent = data->handler;
  PageOwnValues::TextField& query = needs_.QueryField();
  query.text.clear();
  query.limit = kSearchQueryLength;

  // The way back has to be noted before `ShowPage`, which makes Search the current page. A failed
  // build returns earlier and leaves these fields as they were.
  returnPage_ = tree.CurrentRoot();
  returnItem_ = tree.CurrentFocusItem();
  returnFormPage_ = needs_.CurrentFormPage();
  open_ = true;
  SetupTreeNode* field = page_.Find(obj::Query);
  tree.ShowPage(page_.Root(), field ? field->item.get() : nullptr);
  DebugPrint("Setup: the Search page is open");
}

void SearchPage::ShowAgain() {
  SetupTree& tree = needs_.Tree();
  SetupTreeNode* field = page_.Find(obj::Query);
  tree.ShowPage(page_.Root(), field ? field->item.get() : nullptr);
}

void SearchPage::SearchRun() {
  if (!open_) return;
  // A copy, so that making it upper case leaves the text in the field as it was typed.
  String query = needs_.QueryField().text;
  if (SearchQueryTooShort(query)) {
    needs_.Notice(0, needs_.SetupString(Str::SearchTooShort));
    return ShowAgain();
  }
  SearchUpperCase(query);
  results_ = SearchIndexBuild(needs_.SearchData(), query, needs_);
  // The rows are rebuilt even when nothing was found, so that those of the last query are gone
  // before the notice appears.
  RowsBuild();
  DebugPrint("Setup: the search for '%s' found %u settings", query.c_str(), static_cast<uint32_t>(results_.size()));
  if (results_.empty()) {
    String message = StrFormat(StringView(needs_.SetupString(Str::SearchNotFound)), query);
    // A message of 100 characters or more is cut to 99: 120 become 99, while 99 stay whole.
    if (message.size() >= kNotFoundLength) message.resize(kNotFoundLength - 1);
    needs_.Notice(Str::SearchNotFoundTitle, message);
    return ShowAgain();
  }
  // The focus goes to the first result, so that Enter changes it.
  ShowAgain();
  // The walk goes from the list to its first row, that row's view and the first view inside it
  // that takes the focus. If any step gives nothing, the focus stays where `ShowAgain` put it.
  SetupTreeNode* list = page_.Find(obj::Results);
  CView* first = list && list->firstChild ? list->firstChild->View() : nullptr;
  if (CView* target = first ? CView::NextFocusable(first->GetFirstChild()) : nullptr) GuiAppGet().SetFocus(*target);
}

void SearchPage::RowsClear() {
  if (SetupTreeNode* list = page_.Find(obj::Results)) PageRowsClear(needs_.Tree(), *list);
}

void SearchPage::RowsBuild() {
  RowsClear();
  SetupTreeNode* list = page_.Find(obj::Results);
  if (!list) return;
  const SetupData& setup = needs_.SearchData();
  // A record whose setting went since the index was made shows no row.
  for (const PinRecord& record : results_) {
    // Page and control are looked up again from the record's form and keys, and a failed lookup at
    // either step leaves the row out.
    const Page* page = GuiFindPageRecordByGuid(setup, record.form, kMainFormSet);
    if (const Control* control = page ? PinControlOf(setup, *page, record) : nullptr)
      needs_.ResultRowAdd(*list, *page, *control);
  }
  PageRowsShow(needs_.Tree(), *list);
}

void SearchPage::SearchClose() {
  if (!open_) return;
  // Cleared before anything is shown, so that a handler that runs during the change of page finds
  // `SearchRun` returning at once.
  open_ = false;
  SetupTree& tree = needs_.Tree();
  RowsClear();
  results_.clear();
  needs_.SetCurrentFormPage(returnFormPage_);
  SetupTreeNode* back = returnPage_;
  returnPage_ = nullptr;
  if (!back) return;
  // Settings may have been changed through the result rows, so the page is marked before it is
  // shown and its updates are applied after.
  tree.MarkChanged(*back);
  tree.ShowPage(back, returnItem_);
  tree.ApplyUpdates(*back);
  DebugPrint("Setup: the Search page is closed");
}
