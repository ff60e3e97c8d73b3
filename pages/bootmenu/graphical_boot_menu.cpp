#include "pages/bootmenu/graphical_boot_menu.h"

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

enum PopupObject : uint32_t {
  Root = 40960,
  Backdrop = 40961,
  Band = 40962,
  Content = 40963,
  Title = 40964,
  Separator = 40965,
  List = 40967,
  Cancel = 40968,
};
// Each object's style is its id plus this.
constexpr uint32_t kStyleOffset = 0x1000;
constexpr uint32_t Styled(uint32_t id) { return id + kStyleOffset; }

constexpr ValueFormatKind kOptionText{106};
constexpr NodeDataType kPopupData{202};
constexpr ItemSubKind kPopupRoot{0x10100};
constexpr ItemSubKind kEntryList{0x1001E};
// What the list reports for a key that it did not use.
constexpr uint64_t kListKeyNotUsed = 0xFFFFFFFE;

GraphicalBootMenu* gMenu = nullptr;

void EntryPicked(GuiItem&, uint64_t code) {
  if (gMenu) gMenu->BootMenuListEvent(code);
}
void CancelPressed(GuiItem&, uint64_t) {
  if (gMenu) gMenu->BootMenuCancel();
}

constexpr PageItemRecord kBootMenuTable[] = {
    {.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{Styled(Root)}},
    PictureRecord(Backdrop, Root, Styled(Backdrop)),
    PictureRecord(Band, Root, Styled(Band)),
    {.id = Content, .parent = Root, .widget = WidgetTypeId::Group, .style = NodeStyleId{Styled(Content)}},
    TextRecord(Title, Content, Styled(Title), Str::BootMenuPopupTitle),
    {.id = Separator, .parent = Content, .widget = WidgetTypeId::Shape, .style = NodeStyleId{Styled(Separator)}},
    {.id = List,
     .parent = Content,
     .widget = WidgetTypeId::OptionList,
     .format = kOptionText,
     .style = NodeStyleId{Styled(List)}},
    ButtonRecord(Cancel, Root, Styled(Cancel), confirm_strings::kCancel, CancelPressed),
};

constexpr PageObjectKind Kind(uint32_t id, ItemSubKind subKind = ItemSubKind::None, bool reports = false) {
  return {.id = id, .subKind = subKind, .dataType = kPopupData, .reportEdits = reports};
}
constexpr PageObjectKind kBootMenuKinds[] = {
    Kind(Root, kPopupRoot),
    Kind(Backdrop),
    Kind(Band),
    Kind(Content),
    Kind(Title, kOwnTextById),
    Kind(Separator),
    Kind(List, kEntryList, true),
    Kind(Cancel, kOwnTextById, true),
};

// The geometry of the "Save & reset" popup: its band, content group and right-hand button.
std::vector<StyleEntry> BootMenuStyles() {
  constexpr uint32_t kWidth = 512;
  constexpr uint32_t kTitleFontSize = 18;
  constexpr uint32_t kBodyFontSize = 14;
  constexpr int32_t kBandTop = 229;
  constexpr uint32_t kBandHeight = 410;
  constexpr uint32_t kSeparatorHeight = 10;
  constexpr uint32_t kRowSpacing = 5;
  constexpr Box kContent{256, 239, kWidth, 340};
  constexpr Box kListBox{0, 0, kWidth, 300};
  constexpr Box kCancelButton{638, 594, 130, 35};
  DialogStyles styles;
  styles.Place(Styled(Root), {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .Backdrop(Styled(Backdrop))
      .Band(Styled(Band), kBandTop, kBandHeight)
      .Place(Styled(Content), kContent)
      .With(attr::kSpacingY, kRowSpacing)
      .Text(Styled(Title), Box{0, 0, kWidth}, kTitleFontSize)
      .Place(Styled(Separator), {0, 0, kWidth, kSeparatorHeight})
      .With(widget_attr::kBackColor, dialog_look::kSeparatorColor)
      .List(Styled(List), kListBox, kBodyFontSize)
      .Button(Styled(Cancel), kCancelButton, kBodyFontSize);
  return styles.Table();
}

}  // namespace

GraphicalBootMenu::GraphicalBootMenu(BootMenuPopupNeeds& needs) : needs_(needs) {
  gMenu = this;
  rows_.onValue = EntryPicked;
}

GraphicalBootMenu::~GraphicalBootMenu() {
  if (gMenu == this) gMenu = nullptr;
}

void GraphicalBootMenu::BootMenuHotKey() {
  if (needs_.BootMenuKeyAllowed()) BootMenuOpen();
}

Result<BuiltPage> GraphicalBootMenu::BootMenuBuild() {
  const std::vector<StyleEntry> styles = BootMenuStyles();
  BuiltPage page =
      TRY(PageBuild({.records = kBootMenuTable, .kinds = kBootMenuKinds, .styles = styles}, needs_.Scale()));
  if (SetupTreeNode* list = page.Find(List)) list->item->data = &rows_;
  return page;
}

void GraphicalBootMenu::BootMenuOpen() {
  if (needs_.BootEntryCount() == 0) {
    needs_.MessageOk(Str::BootMenuPopupTitle, Str::BootMenuNoDevice);
    return;
  }
  popup_.TreePageFree(needs_.Tree());
  Result<BuiltPage> built = BootMenuBuild();
  if (!built) {
    DebugPrint("Setup: the boot menu could not be built");
    return;
  }
  popup_ = *std::move(built);
  Fill();
  needs_.Tree().ShowPage(popup_.Root(), nullptr);
  DebugPrint("Setup: the boot menu is open with %u entries", static_cast<uint32_t>(names_.size()));
}

void GraphicalBootMenu::Fill() {
  const size_t count = needs_.BootEntryCount();
  hidden_.assign(count, false);
  names_.clear();
  for (size_t entry = 0; entry < count; ++entry) {
    hidden_[entry] = needs_.BootEntryIsDisabled(entry);
    if (!hidden_[entry]) names_.push_back(needs_.BootEntryName(entry));
  }
  rows_.options.clear();
  for (const String& name : names_) rows_.options.push_back(name.c_str());
  rows_.current = 0;
}

std::optional<size_t> GraphicalBootMenu::EntryOfRow(size_t row) const {
  for (size_t entry = 0; entry < hidden_.size(); ++entry) {
    if (hidden_[entry]) continue;
    if (row == 0) return entry;
    --row;
  }
  return std::nullopt;
}

void GraphicalBootMenu::BootMenuListEvent(uint64_t code) {
  if (code == OwnListData::kListRefresh) return Fill();
  if (code == kListKeyNotUsed) return;
  const std::optional<size_t> entry = EntryOfRow(static_cast<size_t>(code));
  if (!entry) return;
  Boot(*entry);
}

void GraphicalBootMenu::Boot(size_t entry) {
  needs_.ScreenKeep();
  DebugPrint("Setup: the boot menu boots entry %u", static_cast<uint32_t>(entry));
  const Status booted = needs_.BootLaunchEntry(entry);
  DebugPrint("Setup: the boot of entry %u returned %r", static_cast<uint32_t>(entry), booted);
  needs_.ScreenRestore();
  needs_.ShowWorkPage(true);
}
