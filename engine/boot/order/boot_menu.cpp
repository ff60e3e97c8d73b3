#include "engine/boot/order/boot_menu.h"

namespace {

// BootNowCount is a boot-services variable that only the engine reads.
constexpr uint32_t kBootNowCountAttributes = kVariableBootAccess;

}  // namespace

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
