#include "pages/actions/hot_keys.h"

#include "engine/post/post_manager.h"
#include "resources/setup_strings.h"

namespace {

struct HotKeyEntry {
  ScanCode scan;
  char16_t character;
  uint32_t shiftState;
  void (GraphicalHotKeys::*handler)();
};

constexpr uint32_t kNoShift = 0;
// In this order: two entries of one key would both run, in table order.
constexpr HotKeyEntry kGraphicalHotKeyTable[] = {
    {ScanCode::F3, 0, kNoShift, &GraphicalHotKeys::PinHotKey},
    {ScanCode::F4, 0, kNoShift, &GraphicalHotKeys::LumioHotKey},
    {ScanCode::F7, 0, kNoShift, &GraphicalHotKeys::ModeSwitchHotKey},
    {ScanCode::F8, 0, kNoShift, &GraphicalHotKeys::BootMenuHotKey},
    {ScanCode::F9, 0, kNoShift, &GraphicalHotKeys::SearchHotKey},
    {ScanCode::F12, 0, kNoShift, &GraphicalHotKeys::ScreenshotHotKey},
    {ScanCode::F6, 0, kNoShift, &GraphicalHotKeys::FanPageHotKey},
    {ScanCode::F10, 0, kNoShift, &GraphicalHotKeys::SaveHotKey},
    {ScanCode::F2, 0, kNoShift, &GraphicalHotKeys::PreviousValuesHotKey},
    {ScanCode::F5, 0, kNoShift, &GraphicalHotKeys::DefaultsHotKey},
    {ScanCode::F1, 0, kNoShift, &GraphicalHotKeys::HelpHotKey},
    {ScanCode::Escape, 0, kNoShift, &GraphicalHotKeys::EscapeHotKey},
    {ScanCode::F11, 0, kNoShift, &GraphicalHotKeys::NoAction},
};

constexpr MsgBoxRecord kGeneralHelp{Str::GeneralHelp, Str::HotKeyHelp};

}  // namespace

void GraphicalHotKeys::GuiHotKeyDispatch(ScanCode scan, char16_t character, uint32_t shiftState) {
  for (const HotKeyEntry& entry : kGraphicalHotKeyTable) {
    if (entry.scan != scan || entry.character != character) continue;
    if (KeyDataMatch(shiftState, entry.shiftState)) (this->*entry.handler)();
  }
}

void GraphicalHotKeys::HelpHotKey() {
  if (On(SetupPageKind::Advanced)) actions_.Ask(ExitAction::Information, kGeneralHelp);
}

void GraphicalHotKeys::PreviousValuesHotKey() {
  if (On(SetupPageKind::Advanced)) actions_.ActionLoadPreviousValues();
}

void GraphicalHotKeys::DefaultsHotKey() {
  if (On(SetupPageKind::Advanced) || On(SetupPageKind::Brisk)) actions_.ActionLoadOptimizedDefaults();
}

void GraphicalHotKeys::ModeSwitchHotKey() {
  if (On(SetupPageKind::Advanced)) {
    needs_.AdvancedReturnItemKeep();
    needs_.BriskPageRefresh();
  } else if (On(SetupPageKind::Brisk)) {
    needs_.AdvancedReturnItemRestore();
    needs_.BriskToAdvanced();
  }
}

void GraphicalHotKeys::SaveHotKey() {
  // The dragged priority is taken over on any page, so that a later save from anywhere keeps it.
  needs_.BriskBootOrderApply();
  if (On(SetupPageKind::Advanced) || On(SetupPageKind::Brisk)) actions_.ActionSaveAndReset();
}

void GraphicalHotKeys::EscapeHotKey() {
  if (On(SetupPageKind::Advanced)) return actions_.ActionAdvancedExit();
  if (needs_.FeaturePageEscape()) return;
  needs_.WorkPageShow();
}
