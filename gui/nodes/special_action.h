// What an activated submenu does when its condition names a special record: boot an entry of the boot list, a
// firmware file or one of a list of paths, run an entry of the action table, call the owning driver, or act on a
// legacy group, a disk's security state or a driver-health item. A boot that returns leaves setup on its page.
#pragma once

#include <cstdint>
#include <span>

#include "forms/compiled_setup_data.h"
#include "gui/nodes/widget_events.h"
#include "gui/tree/setup_tree.h"

// The screen's resolution, kept across a boot that may change the mode.
struct ScreenResolution {
  uint32_t width = 0;
  uint32_t height = 0;
};

class SpecialActionNeeds {
 public:
  // The compared value of the control's condition (0xFFFE: none) and the index of its special record.
  virtual uint16_t CompareValue(const Control& control, size_t& record) = 0;
  virtual const SpecialRecord* Special(size_t record) = 0;
  // A change that needs a reset is pending; the hand-over asked to stay in setup.
  virtual bool ResetRequired() = 0;
  virtual bool StayInSetup() = 0;

  // The screen around a boot: saved, the pointer handed to the boot and taken back, the mode and content restored.
  virtual ScreenResolution CurrentResolution() = 0;
  virtual void ScreenSave() = 0;
  virtual void PointerHandOver() = 0;
  virtual void PointerTakeBack() = 0;
  virtual void SetClosestMode(ScreenResolution resolution) = 0;
  virtual void ScreenRestore() = 0;

  virtual void BootLaunchEntry(uint16_t entry) = 0;
  virtual Status BootFromFilePath(const Guid& file) = 0;
  virtual Status BootFromRemovable(StringView path) = 0;

  // Runs the pages' action table entry of `code` (saving, leaving, the defaults, a reset); nothing when none has it.
  virtual void ActionTableRun(uint16_t code) = 0;
  // Shows the current page again and builds the popup-list dialog anew in the style of `item`.
  virtual void PopupListRebuild(GuiItem& item) = 0;
  virtual void ConfigAccessCall(const Control& control, QuestionId question, uint64_t value) = 0;
  virtual void SelectLegacyGroup(uint16_t group) = 0;
  virtual void ReadHddSecurity(uint16_t disk) = 0;
  virtual void DriverHealthCount(uint16_t driver) = 0;
  virtual void DriverHealthRepair(const Control& control, uint16_t controller) = 0;

 protected:
  ~SpecialActionNeeds() = default;
};

class SpecialActions {
 public:
  SpecialActions(SpecialActionNeeds& needs, WidgetEventNeeds& events, SetupTree& tree)
      : needs_(needs), events_(events), tree_(tree) {}

  // Runs the special record's action for an activated `control`; true when the action took the activation (a boot
  // was started, a confirmation was asked for, or an action table entry ran).
  bool GuiSpecialAction(const Control& control, GuiItem& item);
  // Boots entry `entry` of the boot list with the screen saved around it, and shows the current page again when the
  // boot comes back.
  void LaunchBootListEntry(uint16_t entry);

 private:
  bool RunAction(const Control& control, GuiItem& item, const SpecialRecord& record, uint16_t value, bool& booted);
  bool BootFiles(const SpecialRecord& record, bool& booted, bool& failed);
  // Asks to save and reset first when a change needs a reset; true when it asked.
  bool AskResetFirst();
  void ReturnFromBoot(ScreenResolution resolution);
  void ShowCurrentAgain();

  SpecialActionNeeds& needs_;
  WidgetEventNeeds& events_;
  SetupTree& tree_;
};
