#include "gui/nodes/special_action.h"

namespace {

constexpr uint16_t kNoCompareValue = 0xFFFE;
constexpr uint32_t kActionSaveAndReset = 9;
constexpr uint32_t kActionSecureBootWarning = 20;
// The action table entries that first show the page again with a fresh popup-list dialog.
constexpr uint16_t kPopupActionFirst = 12;
constexpr uint16_t kPopupActionLast = 13;
constexpr char16_t kPathSeparator = u'|';

enum class SpecialCode : uint32_t {
  BootEntry = 1,
  ActionTable = 2,
  CallDriver = 3,
  LegacyGroup = 7,
  HddSecurity = 8,
  DriverHealthCount = 16,
  DriverHealthRepair = 17,
};

}  // namespace

bool SpecialActions::GuiSpecialAction(const Control& control, GuiItem& item) {
  const ScreenResolution resolution = needs_.CurrentResolution();
  size_t recordIndex = 0;
  const uint16_t value = needs_.CompareValue(control, recordIndex);
  if (value == kNoCompareValue) return false;
  const SpecialRecord* record = needs_.Special(recordIndex);
  if (!record) return false;

  bool booted = false;
  bool failed = false;
  bool handled = false;
  if (record->flags & special_record::kRunsAction) {
    handled = RunAction(control, item, *record, value, booted);
  } else {
    handled = BootFiles(*record, booted, failed);
  }
  if (booted) ReturnFromBoot(resolution);
  if (failed) {
    events_.ConfirmDialogShow(ConfirmMessageOf(ConfirmKind::SecureBootWarning), kActionSecureBootWarning);
    return true;
  }
  return handled;
}

void SpecialActions::LaunchBootListEntry(uint16_t entry) {
  const ScreenResolution resolution = needs_.CurrentResolution();
  needs_.ScreenSave();
  needs_.BootLaunchEntry(entry);
  needs_.SetClosestMode(resolution);
  needs_.ScreenRestore();
  ShowCurrentAgain();
}

bool SpecialActions::RunAction(const Control& control, GuiItem& item, const SpecialRecord& record, uint16_t value,
                               bool& booted) {
  switch (static_cast<SpecialCode>(record.actionCode)) {
    case SpecialCode::BootEntry:
      if (AskResetFirst() || needs_.StayInSetup()) return true;
      needs_.ScreenSave();
      needs_.PointerHandOver();
      booted = true;
      needs_.BootLaunchEntry(value);
      return true;
    case SpecialCode::ActionTable: {
      if (value >= kPopupActionFirst && value <= kPopupActionLast) {
        ShowCurrentAgain();
        needs_.PopupListRebuild(item);
      }
      needs_.ActionTableRun(value);
      return true;
    }
    case SpecialCode::CallDriver:
      // The record itself is what the driver is given, as a 64-bit value.
      needs_.ConfigAccessCall(control, value, reinterpret_cast<uintptr_t>(&record));
      return false;
    case SpecialCode::LegacyGroup: needs_.SelectLegacyGroup(value); return false;
    case SpecialCode::HddSecurity: needs_.ReadHddSecurity(value); return false;
    case SpecialCode::DriverHealthCount: needs_.DriverHealthCount(value); return false;
    case SpecialCode::DriverHealthRepair: needs_.DriverHealthRepair(control, value); return false;
  }
  return false;
}

bool SpecialActions::BootFiles(const SpecialRecord& record, bool& booted, bool& failed) {
  bool handled = false;
  if (record.flags & special_record::kBootFirmwareFile) {
    if (AskResetFirst()) return true;
    if (!needs_.StayInSetup()) {
      needs_.ScreenSave();
      needs_.PointerHandOver();
      booted = true;
      handled = Succeeded(needs_.BootFromFilePath(record.guid));
      failed = !handled;
    }
  }
  if (handled || !(record.flags & special_record::kBootListedPaths)) return handled;
  if (AskResetFirst()) return true;
  if (needs_.StayInSetup()) return false;
  const StringView paths = record.text;
  for (size_t start = 0; start <= paths.size();) {
    const size_t end = std::min(paths.find(kPathSeparator, start), paths.size());
    needs_.PointerHandOver();
    booted = true;
    if (Succeeded(needs_.BootFromRemovable(paths.substr(start, end - start)))) {
      failed = false;
      return true;
    }
    failed = true;
    start = end + 1;
  }
  return false;
}

bool SpecialActions::AskResetFirst() {
  if (!needs_.ResetRequired()) return false;
  events_.ConfirmDialogShow(ConfirmMessageOf(ConfirmKind::SaveAndReset), kActionSaveAndReset);
  return true;
}

void SpecialActions::ReturnFromBoot(ScreenResolution resolution) {
  needs_.PointerTakeBack();
  needs_.SetClosestMode(resolution);
  needs_.ScreenRestore();
  if (SetupTreeNode* root = tree_.CurrentRoot()) {
    tree_.MarkChanged(*root);
    tree_.ApplyUpdates(*root);
  }
  ShowCurrentAgain();
}

void SpecialActions::ShowCurrentAgain() { tree_.ShowPage(tree_.CurrentRoot(), tree_.CurrentFocusItem()); }
