#include "engine/boot/order/boot_menu.h"

#include "resources/setup_strings.h"

namespace {

// BootNowCount is a boot-services variable that only the engine reads.
constexpr uint32_t kBootNowCountAttributes = kVariableBootAccess;
// What the engine's package answers for a string it could not add.
constexpr StringId kNoString = 0xFFFF;

}  // namespace

Status BootMenu::BootMenuRun() {
  TRY(BbsPopupListBuild());
  BootMenuPopup();
  needs_.BootMenuHotKey();
  return EFI_SUCCESS;
}

void BootMenu::BootMenuPopup() {
  SelectionCancel();
  std::vector<ControlPopupItem> items(entries_.size() + 1);
  for (size_t i = 0; i < entries_.size(); ++i) {
    // An entry switched off in the rows being edited is not offered.
    const String* name = entries_[i].name;
    const StringId token = name && !rows_.BootEntryDisabled(i, true) ? needs_.EntryNameString(*name) : kNoString;
    items[i].token = token == kNoString ? kPopupHiddenToken : token;
  }
  items.back().token = Str::BootMenuEnterSetup;
  uint16_t chosen = 0;
  if (Failed(needs_.PopupSelect(Str::BootMenuTitle, Str::BootMenuHelp, items, chosen))) return;
  // By its place: the item is known by its index, which stays apart even where two tokens are the same.
  if (chosen == entries_.size()) {
    needs_.SetEnterSetupFlag(true);
  } else if (chosen < entries_.size()) {
    Select(chosen);
  }
}

Status BootMenu::BbsPopupListBuild() {
  TRY(needs_.GuiSetupEnterNotify());
  const uint16_t count = options_.BootEntryCount();
  kBootNowCountVariable.WriteAs(kBootNowCountAttributes, count);
  TRY(needs_.VarCacheRebuild());
  needs_.TextScreenSizeSet(kBootMenuRows, kBootMenuColumns);
  // Read back, as the menu pages do; an unreadable one means the entries that exist, not a guess.
  const Result<uint16_t> stored = kBootNowCountVariable.ReadAs<uint16_t>();
  const uint16_t listed = stored ? *stored : count;
  entries_.clear();
  for (uint16_t i = 0; i < listed; ++i) entries_.push_back({rows_.BootOptionName(i), i});
  return EFI_SUCCESS;
}

void BootMenu::BootMenuBootSelection() {
  if (needs_.EnterSetupFlag()) return;
  if (selection_) needs_.BootLaunchEntry(*selection_);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (selection_ && i == *selection_) continue;
    if (!rows_.BootEntryDisabled(i, false)) needs_.BootLaunchEntry(i);
  }
}
