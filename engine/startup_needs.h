// What the driver's start-up needs of units that are built elsewhere: the text screen, the POST screen and the
// protocols that the engine installs. The engine holds each as a pointer that stays null until its unit joins the
// composition; start-up then skips that step and logs that it did.
//
// The engine's units that are built reach parts still missing through the stand-ins of engine/stand_ins.h:
// the boot and driver options (`NoBootOptions`), legacy
// boot (`NoLegacyBios`), the graphical setup's marks, box and pages (`SetupStateMarks`, `NoErrorBox`,
// `NoGraphicalSetup`, `NoMessageBox`), the passwords (`NoPasswords`), the firmware's text collation
// (`LatinCollation`), and, in
// engine/unit_links.h, the FORM_OPEN, RETRIEVE and FORM_CLOSE callbacks (`ParserFormReload`, `EngineCleanup`) and the
// device path texts of drivers (`EngineTexts`).
#pragma once

#include "uefi/guid.h"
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

// The form browser that the engine installs next to its post manager.
class StartupProtocols {
 public:
  // Removes a Form Browser 2 protocol that another driver installed.
  virtual void FormBrowserUninstallOthers() = 0;
  virtual const Guid& FormBrowserGuid() = 0;
  virtual void* FormBrowser() = 0;

 protected:
  ~StartupProtocols() = default;
};
