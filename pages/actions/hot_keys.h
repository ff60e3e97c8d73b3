// The graphical setup's hot keys: the function keys and ESC act on the whole screen, whatever widget has the focus.
// A key that no widget took is compared with every entry of one table, and each entry that matches runs its
// handler; an entry's shift state is none, so a key held with Shift, Ctrl, Alt or a logo key is no hot key.
#pragma once

#include <cstdint>

#include "pages/actions/exit_actions.h"
#include "uefi/simple_text_input.h"

// What the hot keys need of the pages, beside the exit actions.
class HotKeyNeeds {
 public:
  // The page on the screen.
  virtual SetupPageKind DisplayedPageKind() = 0;
  virtual void WorkPageShow() = 0;

  // ---- The keys whose pages other units own.
  virtual void PinHotKey() = 0;         // F3: the Pinboard
  virtual void LumioHotKey() = 0;       // F4: the lighting popup
  virtual void BootMenuHotKey() = 0;    // F8: the graphical boot menu
  virtual void SearchHotKey() = 0;      // F9
  virtual void ScreenshotHotKey() = 0;  // F12
  virtual void FanPageHotKey() = 0;     // F6: the fan page
  // ESC on a feature page that ESC closes (Search, the Pinboard): true when it closed one.
  virtual bool FeaturePageEscape() = 0;

  // ---- F7 between the Advanced and the Brisk page: the Advanced page's work item is kept while the Brisk page is
  // up, and is the work item again when the user comes back.
  virtual void AdvancedReturnItemKeep() = 0;
  virtual void AdvancedReturnItemRestore() = 0;
  virtual void BriskPageRefresh() = 0;
  virtual void BriskToAdvanced() = 0;
  // A boot priority dragged on the Brisk page goes into the cached BootOrder; nothing when none is pending.
  virtual void BriskBootOrderApply() = 0;

 protected:
  ~HotKeyNeeds() = default;
};

class GraphicalHotKeys {
 public:
  GraphicalHotKeys(HotKeyNeeds& needs, ExitActions& actions) : needs_(needs), actions_(actions) {}
  GraphicalHotKeys(const GraphicalHotKeys&) = delete;

  // Runs the handler of every entry that the key matches.
  void GuiHotKeyDispatch(ScanCode scan, char16_t character, uint32_t shiftState);

  // ---- The handlers.
  void HelpHotKey();
  void PreviousValuesHotKey();
  void DefaultsHotKey();
  void ModeSwitchHotKey();
  void SaveHotKey();
  void EscapeHotKey();
  void NoAction() {}
  void PinHotKey() { needs_.PinHotKey(); }
  void LumioHotKey() { needs_.LumioHotKey(); }
  void BootMenuHotKey() { needs_.BootMenuHotKey(); }
  void SearchHotKey() { needs_.SearchHotKey(); }
  void ScreenshotHotKey() { needs_.ScreenshotHotKey(); }
  void FanPageHotKey() { needs_.FanPageHotKey(); }

 private:
  bool On(SetupPageKind kind) { return needs_.DisplayedPageKind() == kind; }

  HotKeyNeeds& needs_;
  ExitActions& actions_;
};
