// The progress dialog: a title, a message, a percentage line and a bar over the dimmed page, the post manager's
// progress box while setup runs. Another driver opens it, updates it as its work goes on and closes it; each call
// shows the dialog and turns the loop once, so that the caller keeps control between its calls. The line never
// reads 100 %: from 99 % on it shows 99 %, and at the end a row of dots that grows with each update.
#pragma once

#include <cstdint>

#include "widgets/dialogs/dialog_needs.h"
#include "widgets/dialogs/modal_run.h"
#include "widgets/layout/page_layout.h"

class ProgressDialog final : public ModalDialog {
 public:
  ProgressDialog(DialogNeeds& needs, ModalRuns& runs) : needs_(needs), runs_(runs) {}
  ProgressDialog(const ProgressDialog&) = delete;

  void DlgProgressBuild();
  SetupTreeNode* Root() const { return page_.Root(); }

  // Operation 1 opens the box, 2 updates it (EFI_UNSUPPORTED without `box`), 3 closes it; others do nothing.
  Status DlgProgressBox(uint8_t operation, const char16_t* title, const char16_t* message, uint64_t percentage,
                        void** box);
  // The percentage line of an update: "Progress: 50%", or at the end "Progress: 99%" and the dots.
  String PercentageLine(uint64_t percentage);

  void ShowAgain() override;

 private:
  void DlgProgressSetTexts(const char16_t* title, const char16_t* message);
  void ShowOnce();

  DialogNeeds& needs_;
  ModalRuns& runs_;
  BuiltPage page_;
  StringId titleToken_ = 0;
  StringId messageToken_ = 0;
  StringId lineToken_ = 0;
  uint32_t percentage_ = 0;
  // The dots of the next line at the end; they go round 0 to 3 and carry over from one box to the next.
  uint8_t progressDots_ = 0;
};
