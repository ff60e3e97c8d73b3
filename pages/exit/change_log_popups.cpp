/*
 * Runs two popups with a list each: the changes about to be saved, shown before save and reset,
 * and the stored list of the last modification. Both are built from near-identical tables and one
 * style function, which differ in the style offset and in the number of buttons. Opening a popup
 * only builds and shows its tree; its rows are filled when its list gets a refresh code. Building
 * the change rows also rebuilds the log, which the Ok button then hands on to the commit.
 */
#include "pages/exit/change_log_popups.h"

#include "gui/tree/setup_tree.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::ButtonRecord;
using dialog_look::DialogStyles;
using dialog_look::PictureRecord;
using dialog_look::TextRecord;
namespace attr = dialog_look::attr;

// Both popups share these object ids; "Last modified" has no Ok, and its Cancel takes Ok's id.
enum PopupObject : uint32_t {
  Root = 40960,
  Backdrop = 40961,
  Band = 40962,
  Content = 40963,
  Title = 40964,
  Separator = 40965,
  Question = 40966,
  List = 40967,
  Ok = 40968,
  Cancel = 40969,
};
// Each object's style is its id plus this.
constexpr uint32_t kSaveResetStyleOffset = 10;
// The list, object 40967, thus has style 40977 in the save popup and 40976 in this one. The two
// style ranges overlap, which does no harm because each page is built with its own style table
// only.
constexpr uint32_t kLastModifiedStyleOffset = 9;

constexpr ValueFormatKind kOptionText{106};
constexpr NodeDataType kPopupData{202};
constexpr ItemSubKind kPopupRoot{0x10100};
constexpr ItemSubKind kPopupList{0x1001E};

// Lets the plain handler functions below reach the popups object; null when there is none, and the
// events are then ignored.
ChangeLogPopups* gPopups = nullptr;

void SaveResetFill(GuiItem&, uint64_t code) {
  if (gPopups) gPopups->SaveResetPopupFillChanges(code);
}
void LastModifiedFill(GuiItem&, uint64_t code) {
  if (gPopups) gPopups->LastModifiedPopupFill(code);
}
void OkPressed(GuiItem&, uint64_t) {
  if (gPopups) gPopups->GuiExitCommit();
}
void CancelPressed(GuiItem&, uint64_t) {
  if (gPopups) gPopups->Cancel();
}

constexpr uint32_t Styled(uint32_t id, uint32_t offset) { return id + offset; }

constexpr PageItemRecord ListRecord(uint32_t offset) {
  return {.id = List,
          .parent = Content,
          .widget = WidgetTypeId::OptionList,
          .format = kOptionText,
          .style = NodeStyleId{Styled(List, offset)}};
}

constexpr uint32_t S = kSaveResetStyleOffset;
constexpr PageItemRecord kSaveResetTable[] = {
    {.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{Styled(Root, S)}},
    PictureRecord(Backdrop, Root, Styled(Backdrop, S)),
    PictureRecord(Band, Root, Styled(Band, S)),
    {.id = Content, .parent = Root, .widget = WidgetTypeId::Group, .style = NodeStyleId{Styled(Content, S)}},
    TextRecord(Title, Content, Styled(Title, S), Str::SaveAndResetTitle),
    TextRecord(Question, Content, Styled(Question, S), Str::SaveAndReset),
    {.id = Separator, .parent = Content, .widget = WidgetTypeId::Shape, .style = NodeStyleId{Styled(Separator, S)}},
    ListRecord(S),
    ButtonRecord(Ok, Root, Styled(Ok, S), confirm_strings::kOk, OkPressed),
    ButtonRecord(Cancel, Root, Styled(Cancel, S), confirm_strings::kCancel, CancelPressed),
};

constexpr uint32_t L = kLastModifiedStyleOffset;
// Its one button carries the id Ok but the Cancel text and handler, so pressing it only closes the
// popup and never commits.
constexpr PageItemRecord kLastModifiedTable[] = {
    {.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{Styled(Root, L)}},
    PictureRecord(Backdrop, Root, Styled(Backdrop, L)),
    PictureRecord(Band, Root, Styled(Band, L)),
    {.id = Content, .parent = Root, .widget = WidgetTypeId::Group, .style = NodeStyleId{Styled(Content, L)}},
    TextRecord(Title, Content, Styled(Title, L), Str::LastModifiedTitle),
    TextRecord(Question, Content, Styled(Question, L), Str::LastModifiedHelp),
    {.id = Separator, .parent = Content, .widget = WidgetTypeId::Shape, .style = NodeStyleId{Styled(Separator, L)}},
    ListRecord(L),
    ButtonRecord(Ok, Root, Styled(Ok, L), confirm_strings::kCancel, CancelPressed),
};

// The nodes with a handler, the root and the list report their edits.
constexpr PageObjectKind Kind(uint32_t id, ItemSubKind subKind = ItemSubKind::None, bool reports = false) {
  return {.id = id, .subKind = subKind, .dataType = kPopupData, .reportEdits = reports};
}
// Serves both popups, which is why the shared ids must mean the same kind of object in each table.
constexpr PageObjectKind kPopupKinds[] = {
    Kind(Root, kPopupRoot, true),
    Kind(Backdrop),
    Kind(Band),
    Kind(Content),
    Kind(Title, kOwnTextById),
    Kind(Question, kOwnTextById),
    Kind(Separator),
    Kind(List, kPopupList, true),
    Kind(Ok, kOwnTextById, true),
    Kind(Cancel, kOwnTextById, true),
};

// The design's geometry, shared by both popups.
std::vector<StyleEntry> PopupStyles(uint32_t offset, bool withOk) {
  constexpr uint32_t kWidth = 512;
  constexpr uint32_t kTitleFontSize = 18;
  constexpr uint32_t kBodyFontSize = 14;
  constexpr int32_t kBandTop = 229;
  constexpr uint32_t kBandHeight = 410;
  constexpr Box kContent{256, 239, kWidth, 360};
  // Title, question, separator and list all give 0, 0 as their place inside the content group;
  // their boxes differ in size only.
  constexpr Box kListBox{0, 0, kWidth, 240};
  constexpr Box kLeftButton{498, 594, 130, 35};
  // Lines up with the content's right edge, 638 + 130 = 256 + 512 = 768, and leaves a gap of 10
  // after the left button, which ends at 628.
  constexpr Box kRightButton{638, 594, 130, 35};
  DialogStyles styles;
  styles.Place(Styled(Root, offset), {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .Backdrop(Styled(Backdrop, offset))
      .Band(Styled(Band, offset), kBandTop, kBandHeight)
      .Place(Styled(Content, offset), kContent)
      .With(attr::kSpacingY, 5)
      .Text(Styled(Title, offset), Box{0, 0, kWidth}, kTitleFontSize)
      .Text(Styled(Question, offset), Box{0, 0, kWidth}, kBodyFontSize)
      .Place(Styled(Separator, offset), {0, 0, kWidth, 10})
      .With(widget_attr::kBackColor, dialog_look::kSeparatorColor)
      .List(Styled(List, offset), kListBox, kBodyFontSize);
  // Only the save popup has an object with the id Cancel, so only it needs a style for one.
  if (withOk) {
    styles.Button(Styled(Ok, offset), kLeftButton, kBodyFontSize)
        .Button(Styled(Cancel, offset), kRightButton, kBodyFontSize);
  } else {
    styles.Button(Styled(Ok, offset), kLeftButton, kBodyFontSize);
  }
  return styles.Table();
}

}  // namespace

// Ties each list to its own fill function, since the lists belong to this object and outlast the
// trees that are rebuilt at each opening.
ChangeLogPopups::ChangeLogPopups(ChangeLogPopupNeeds& needs) : needs_(needs) {
  gPopups = this;
  changes_.onValue = SaveResetFill;
  stored_.onValue = LastModifiedFill;
}

ChangeLogPopups::~ChangeLogPopups() {
  // A newer object may have taken the pointer over, and then it must stay.
  if (gPopups == this) gPopups = nullptr;
}

// Builds either popup; an error from PageBuild goes straight back to the caller. The flag picks
// styles, table and list data together, and the three must match, as the table's style ids exist
// only under its own offset.
Result<BuiltPage> ChangeLogPopups::Build(bool saveReset) {
  const std::vector<StyleEntry> styles =
      PopupStyles(saveReset ? kSaveResetStyleOffset : kLastModifiedStyleOffset, saveReset);
  const std::span<const PageItemRecord> table =
      saveReset ? std::span<const PageItemRecord>(kSaveResetTable) : kLastModifiedTable;
  BuiltPage page = TRY(PageBuild({.records = table, .kinds = kPopupKinds, .styles = styles}, needs_.Scale()));
  // The tree's list shows data that lives in this object, so the object must stay in place while
  // the tree is in use.
  if (SetupTreeNode* list = page.Find(List)) list->item->data = saveReset ? &changes_ : &stored_;
  return page;
}

void ChangeLogPopups::SaveResetPopupOpen() {
  // The earlier tree is freed while saveReset_ still refers to it. If the build then fails,
  // nothing new is shown.
  saveReset_.TreePageFree(needs_.Tree());
  Result<BuiltPage> built = Build(true);
  if (!built) return;
  saveReset_ = std::move(*built);
  // Ok starts with the focus; should it not be found, the page is shown with none.
  SetupTreeNode* ok = saveReset_.Find(Ok);
  needs_.Tree().ShowPage(saveReset_.Root(), ok ? ok->item.get() : nullptr);
}

void ChangeLogPopups::LastModifiedPopupOpen() {
  lastModified_.TreePageFree(needs_.Tree());
  Result<BuiltPage> built = Build(false);
  if (!built) return;
  lastModified_ = std::move(*built);
  needs_.Tree().ShowPage(lastModified_.Root(), nullptr);
}

// The options are made from pointers into `rows`, so callers pass rows kept in members, not
// locals. The selection goes back to the first row.
void ChangeLogPopups::RowsShow(OwnListData& list, const std::vector<String>& rows) {
  list.options.clear();
  for (const String& row : rows) list.options.push_back(row.c_str());
  list.current = 0;
}

void ChangeLogPopups::SaveResetPopupFillChanges(uint64_t code) {
  // Other codes must not get through, as the work below rebuilds the log and resets the selection.
  if (code != OwnListData::kListRefresh) return;
  // Fills log_ as well as the rows, so the log that GuiExitCommit passes on comes from the same
  // build as the list on screen.
  changeRows_ = ChangeLogBuild(log_, needs_.Engine(), needs_.SetupPrevValues());
  DebugPrint("Setup: the change list has %u entries", static_cast<uint32_t>(changeRows_.size()));
  // Added after the count is printed and after the log is built: with no changes the debug line
  // says 0 and the placeholder appears only on screen.
  if (changeRows_.empty()) changeRows_.emplace_back(kNoChangesText);
  RowsShow(changes_, changeRows_);
}

void ChangeLogPopups::LastModifiedPopupFill(uint64_t code) {
  if (code != OwnListData::kListRefresh) return;
  storedRows_ = LastModifiedRows();
  RowsShow(stored_, storedRows_);
}

// The :: is needed because this method hides the free function of the same name, which does the
// work with the log from the last refresh.
void ChangeLogPopups::GuiExitCommit() { ::GuiExitCommit(log_, needs_); }
