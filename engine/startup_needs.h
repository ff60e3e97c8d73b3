// What the driver's start-up needs of the text screen and the POST screen. The engine holds each as a pointer, which
// a test may fill with its own; where none is given the engine's own unit takes the place.
//
// The engine's units that are built reach parts still missing through the stand-ins of engine/stand_ins.h:
// the graphical setup's marks, box, pages and dialogs (`SetupStateMarks`, `NoErrorBox`, `NoGraphicalSetup`,
// `NoMessageBox`, `PageActionsLink`, and `ParserSendForm` of engine/unit_links.h), the firmware's text collation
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
