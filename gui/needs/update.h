// What the graphical framework needs of the firmware update: the update utility's page, which the graphical entry
// opens before the main loop when the boot mode asks for a flash update or recovery, or when `EnterBriskUpdate` is 1,
// and which the action table opens from a form; and the screenshots, which share the utility's list of USB drives.
// The update implements `GuiUpdateNeeds` and hands it to the graphical entry.
#pragma once

class GuiUpdateNeeds {
 public:
  // Builds and shows the update utility's page and returns; the main loop runs it.
  virtual void FlashUtilityEnter() = 0;
  // F12: keeps a copy of the screen and asks for the USB drive to save it to.
  virtual void ScreenshotHotKey() = 0;

 protected:
  ~GuiUpdateNeeds() = default;
};
