#include "pages/bootmenu/graphical_boot_menu.h"

#include "gui/tree/setup_tree.h"
#include "pages/popups/list_popup.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"

namespace {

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
  return list_popup::ListPopupBuild(
      {.title = Str::BootMenuPopupTitle, .rootKind = kPopupRoot, .listKind = kEntryList, .cancel = CancelPressed},
      rows_, needs_.Scale());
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
