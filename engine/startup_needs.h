// What the driver's start-up needs of units that are built elsewhere: the text screen and the POST screen. The
// engine holds each as a pointer that stays null until its unit joins the composition; start-up then skips that step
// and logs that it did.
//
// The engine's units that are built reach parts still missing through the stand-ins of engine/stand_ins.h:
// the graphical setup's marks, box, pages and dialogs (`SetupStateMarks`, `NoErrorBox`, `NoGraphicalSetup`,
// `NoMessageBox`, `NoPageActions`, and `ParserSendForm` of engine/unit_links.h), the firmware's text collation
// (`LatinCollation`), and, in engine/unit_links.h, the post manager's message box for saving (`EngineCommitForms`).
#pragma once

#include "uefi/status.h"

// The text screen and its console.
class StartupTextScreen {
 public:
  // The two text screen buffers, with attribute 7.
  virtual void ScreenBuffersCreate() = 0;
  // Runs whenever a Graphics Output protocol arrives.
  virtual void GopLocate() = 0;

 protected:
  ~StartupTextScreen() = default;
};

// The POST screen, which starts once the consoles have arrived.
class StartupPostScreen {
 public:
  virtual void PostScreenStart() = 0;
  // The Key#### hot-key options.
  virtual void BootKeyOptionsLoad() = 0;

 protected:
  ~StartupPostScreen() = default;
};
