// The dialog that sets the firmware clock, opened from the clocks of the Brisk page and the Advanced page's top bar:
// the date and the time in six fields that follow the running clock until the user starts to edit one, Save, which
// writes the clock, and Cancel. The dialog is rebuilt at every opening; its tree stays until the next opening.
#pragma once

#include "gui/nodes/style_table.h"
#include "uefi/runtime_services.h"
#include "uefi/status.h"
#include "widgets/layout/page_layout.h"

class SetupTree;

// What the dialog needs of the setup around it.
class DateTimeDialogNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  // The record that the six fields show and store their edits into.
  virtual Time& DateTimeValue() = 0;
  virtual Status ClockRead(Time& now) = 0;
  virtual Status ClockWrite(const Time& time) = 0;
  // The clock refused the time: the user hears of it and the dialog stays, with the edits.
  virtual void ClockWriteFailedNotice(Status failure) = 0;
  // Back to the page and item that the dialog was opened from.
  virtual void PopupBackToMainPage() = 0;

 protected:
  ~DateTimeDialogNeeds() = default;
};

class DateTimeDialog {
 public:
  explicit DateTimeDialog(DateTimeDialogNeeds& needs);
  DateTimeDialog(const DateTimeDialog&) = delete;
  ~DateTimeDialog();

  // Reads the clock, frees the earlier tree, builds the dialog anew and shows it, with no focus.
  void DateTimeDialogOpen();
  SetupTreeNode* Root() const { return page_.Root(); }
  const BuiltPage& Page() const { return page_; }
  // True while the fields follow the clock.
  bool Ticking() const { return ticking_; }

  // The root's handler on the page's refresh tick: the fields read the clock again while they follow it.
  void DateTimeDialogTick();
  // A field's handler: an edit that begins stops the following; a value stored into the record is shown.
  void DateTimeFieldEdited(uint64_t event);
  // Writes the record to the clock and goes back; a refusal keeps the dialog up.
  void DateTimeDialogSave();
  void Cancel() { needs_.PopupBackToMainPage(); }

  // Frees the tree, as the setup's end does.
  void PageFree(SetupTree& tree) { page_.TreePageFree(tree); }

 private:
  void Redraw();

  DateTimeDialogNeeds& needs_;
  BuiltPage page_;
  bool ticking_ = false;
};
