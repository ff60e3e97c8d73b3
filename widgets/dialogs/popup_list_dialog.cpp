#include "widgets/dialogs/popup_list_dialog.h"

#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::ButtonRecord;
using dialog_look::DialogStyles;
using dialog_look::PictureRecord;
using dialog_look::TextRecord;
namespace attr = dialog_look::attr;

enum PopupObject : uint32_t {
  Root = 17,
  Backdrop = 18,
  Title = 20,
  List = 21,
  Ok = 22,
  Cancel = 23,
  Band = 24,
  ListArea = 25,
  Separator = 26,
  Hint = 27,
  ButtonRow = 28,
};

enum PopupStyle : uint32_t {
  RootStyle = 0x2000,
  BackdropStyle,
  BandStyle,
  TitleStyle,
  HintStyle,
  SeparatorStyle,
  ListAreaStyle,
  ListStyle,
  ButtonRowStyle,
  OkStyle,
  CancelStyle,
};

constexpr ValueFormatKind kOptionText{106};
constexpr NodeDataType kOptionListData{202};
constexpr ItemSubKind kPopupRoot{0x10160};
constexpr ItemSubKind kPopupList{0x1001E};
constexpr StringId kSelectFileSystem = 120;
constexpr StringId kEmptyHint = 75;
constexpr StringId kNoString = 0xFFFF;
// The root reaches past the screen's foot, so that the band's content is never cut.
constexpr uint32_t kRootHeight = 786;

PopupListDialog* gPopup = nullptr;

void DlgPopupListOkPressed(GuiItem&, uint64_t) {
  if (gPopup) gPopup->OnClosed();
}
void DlgPopupListCancelPressed(GuiItem&, uint64_t) {
  if (gPopup) gPopup->OnClosed();
}
void PopupListValue(GuiItem&, uint64_t row) {
  if (gPopup) gPopup->OnChosen(row);
}

constexpr PageItemRecord kPopupTable[] = {
    {.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{RootStyle}},
    PictureRecord(Backdrop, Root, BackdropStyle),
    {.id = Band, .parent = Root, .widget = WidgetTypeId::Group, .style = NodeStyleId{BandStyle}},
    TextRecord(Title, Band, TitleStyle, kSelectFileSystem),
    TextRecord(Hint, Band, HintStyle, kEmptyHint),
    {.id = Separator, .parent = Band, .widget = WidgetTypeId::Shape, .style = NodeStyleId{SeparatorStyle}},
    {.id = ListArea, .parent = Band, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{ListAreaStyle}},
    {.id = List,
     .parent = ListArea,
     .widget = WidgetTypeId::OptionList,
     .format = kOptionText,
     .style = NodeStyleId{ListStyle}},
    {.id = ButtonRow, .parent = ListArea, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{ButtonRowStyle}},
    ButtonRecord(Ok, ButtonRow, OkStyle, confirm_strings::kOk, DlgPopupListOkPressed),
    ButtonRecord(Cancel, ButtonRow, CancelStyle, confirm_strings::kCancel, DlgPopupListCancelPressed),
};

// Every node of the dialog reports to the tree and carries the option list's data type.
constexpr PageObjectKind Kind(uint32_t id, ItemSubKind subKind = ItemSubKind::None) {
  return {.id = id, .subKind = subKind, .dataType = kOptionListData, .reportEdits = true};
}
constexpr PageObjectKind kPopupKinds[] = {
    Kind(Root, kPopupRoot),
    Kind(Backdrop),
    Kind(Band),
    Kind(Title, kOwnTextById),
    Kind(Hint, kOwnTextById),
    Kind(Separator),
    Kind(ListArea),
    Kind(List, kPopupList),
    Kind(ButtonRow),
    Kind(Ok, kOwnTextById),
    Kind(Cancel, kOwnTextById),
};

// How the arrow keys move the focus in the list area and in the button row.
constexpr uint32_t kListAreaNavigation = 9;
constexpr uint32_t kButtonRowNavigation = 6;

std::vector<StyleEntry> PopupStyles() {
  constexpr uint32_t kWidth = 512;
  constexpr uint32_t kTitleFontSize = 18;
  constexpr uint32_t kBodyFontSize = 14;
  constexpr uint32_t kOn = 1;
  DialogStyles styles;
  styles.Place(RootStyle, {0, 0, dialog_look::kScreenWidth, kRootHeight})
      .Backdrop(BackdropStyle)
      .Place(BandStyle, {0, 229, dialog_look::kScreenWidth})
      .With(widget_attr::kBackColor, dialog_look::kBandColor)
      .With(attr::kAutoHeight, kOn)
      .With(attr::kSpacingY, 5)
      .With(attr::kSpacingX, 256)
      .Text(TitleStyle, Box{0, 0, kWidth}, kTitleFontSize)
      .Text(HintStyle, Box{0, 0, kWidth}, kBodyFontSize)
      .Place(SeparatorStyle, {0, 0, kWidth, 10})
      .With(widget_attr::kBackColor, dialog_look::kSeparatorColor)
      .Place(ListAreaStyle, {0, 0, kWidth, 360})
      .With(attr::kNavigationMode, kListAreaNavigation)
      .Place(ListStyle, {0, 0, kWidth, 300})
      .With(attr::kListHeight, 300)
      .With(widget_attr::kFontSize, kBodyFontSize)
      .With(widget_attr::kTextColor, dialog_look::kTextColor)
      .With(widget_attr::kBackColor, 0)
      .With(attr::kTextHover, dialog_look::kAccent)
      .With(attr::kTextFocused, dialog_look::kAccent)
      .With(attr::kListRowsFirst, dialog_look::kTextColor)
      .With(attr::kListRowsFirst + 1, 0)
      .With(attr::kListRowsFirst + 2, dialog_look::kTextColor)
      .With(attr::kListRowsFirst + 3, 0x991CECFE)
      .With(attr::kListRowsFirst + 4, dialog_look::kTextColor)
      .With(attr::kListRowsFirst + 5, 0x661CECFE)
      .Place(ButtonRowStyle, {0, 300, kWidth, 60})
      .With(attr::kNavigationMode, kButtonRowNavigation)
      .Button(OkStyle, Box{240, 15, 130, 35}, kBodyFontSize)
      .Button(CancelStyle, Box{380, 15, 130, 35}, kBodyFontSize);
  return styles.Table();
}

bool IsHiddenKind(PopupItemKind kind) { return kind == PopupItemKind::Hidden || kind == PopupItemKind::ExitKey; }

}  // namespace

PopupListDialog::PopupListDialog(DialogNeeds& needs, ModalRuns& runs, ConfirmDialog& confirm)
    : needs_(needs), runs_(runs), confirm_(confirm) {
  gPopup = this;
  list_.onValue = PopupListValue;
}

PopupListDialog::~PopupListDialog() {
  if (gPopup == this) gPopup = nullptr;
}

void PopupListDialog::DlgPopupListBuild() {
  page_.TreePageFree(needs_.Tree());
  const std::vector<StyleEntry> styles = PopupStyles();
  Result<BuiltPage> built = PageBuild({.records = kPopupTable, .kinds = kPopupKinds, .styles = styles}, needs_.Scale());
  if (!built) return;
  page_ = std::move(*built);
  SetupTreeNode* list = page_.Find(List);
  if (bound_) {
    *list->item = *bound_;
    list->item->subKind = ItemSubKind::Value;
  } else {
    list->item->data = &list_;
  }
}

void PopupListDialog::DlgPopupListBindItem(const GuiItem& item) {
  bound_ = item;
  if (SetupTreeNode* list = page_.Find(List)) {
    *list->item = item;
    list->item->subKind = ItemSubKind::Value;
  }
}

void PopupListDialog::DlgPopupListSetTexts(StringId title, StringId hint) {
  for (auto [id, text] : {std::pair{Title, title}, std::pair{Hint, hint}}) {
    SetupTreeNode* node = page_.Find(id);
    if (!node) continue;
    node->item->OwnData()->value = text;
    node->RaiseTo(NodeUpdateLevel::ValueText);
  }
}

std::vector<uint16_t> PopupListDialog::ShownItems(std::span<ControlPopupItem> items) {
  std::vector<uint16_t> shown;
  for (size_t at = 0; at < items.size(); ++at) {
    ControlPopupItem& item = items[at];
    if (IsHiddenKind(item.kind)) continue;
    if (item.token == kPopupHiddenToken) {
      item.kind = PopupItemKind::Hidden;
      continue;
    }
    shown.push_back(static_cast<uint16_t>(at));
  }
  return shown;
}

Status PopupListDialog::GuiPostPopupSelect(HiiHandle hii, StringId title, StringId hint, ControlPopupItem* items,
                                           uint16_t count, uint16_t* index) {
  if (!items || !index) return EFI_INVALID_PARAMETER;
  const std::vector<uint16_t> shown = ShownItems(std::span(items, count));
  chosen_.reset();
  if (shown.empty()) {
    // No entry to point at: the selection names the caller's first item.
    *index = 0;
    confirm_.DlgConfirmSetup({confirm_strings::kError, confirm_strings::kNoValidFile},
                             static_cast<uint32_t>(DialogAction::NoFile));
    needs_.Tree().ShowPage(confirm_.Root(), nullptr);
    return EFI_UNSUPPORTED;
  }

  std::vector<String> texts;
  for (uint16_t at : shown) texts.push_back(needs_.GetString(hii, items[at].token).ValueOr(String()));
  const size_t depth = runs_.Depth();
  if (textTokens_.size() <= depth) textTokens_.resize(depth + 1);
  MsgBoxRecord& tokens = textTokens_[depth];
  auto store = [&](StringId id, StringId& token) {
    if (id == kNoString) return;
    token = needs_.UpdateString(token, needs_.GetString(hii, id).ValueOr(String()));
  };
  store(title, tokens.title);
  store(hint, tokens.message);
  const MsgBoxRecord shownTexts{title == kNoString ? kNoString : tokens.title,
                                hint == kNoString ? kNoString : tokens.message};

  // A popup opened from inside another takes the list over; the outer one's entries come back with it.
  std::vector<String> outerTexts = std::exchange(texts_, std::move(texts));
  const MsgBoxRecord outerShown = std::exchange(shownTexts_, shownTexts);
  list_.options.clear();
  for (const String& text : texts_) list_.options.push_back(text.c_str());
  list_.current = 0;
  DlgPopupListBuild();
  DlgPopupListSetTexts(shownTexts_.title, shownTexts_.message);
  needs_.Tree().ShowPage(page_.Root(), nullptr);
  if (!page_) return EFI_UNSUPPORTED;

  ModalRun run(*this);
  runs_.Run(run);
  const std::optional<size_t> chosen = std::exchange(chosen_, std::nullopt);
  texts_ = std::move(outerTexts);
  shownTexts_ = outerShown;
  list_.options.clear();
  for (const String& text : texts_) list_.options.push_back(text.c_str());
  runs_.ShowBehind();

  *index = shown[chosen && *chosen < shown.size() ? *chosen : 0];
  return chosen && *chosen < shown.size() ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

void PopupListDialog::OnChosen(uint64_t row) {
  if (row == OwnListData::kListRefresh || !runs_.Modal()) return;
  chosen_ = static_cast<size_t>(row);
  runs_.End(kAnswerAccepted);
}

void PopupListDialog::OnClosed() {
  chosen_.reset();
  if (runs_.Modal()) return runs_.End(kAnswerRefused);
  runs_.ShowBehind();
}

void PopupListDialog::ShowAgain() {
  // The list is built again over the entries of the run that comes back.
  DlgPopupListBuild();
  DlgPopupListSetTexts(shownTexts_.title, shownTexts_.message);
  needs_.Tree().ShowPage(page_.Root(), nullptr);
}
