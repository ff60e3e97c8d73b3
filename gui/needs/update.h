// What the graphical framework needs of the firmware update: the update utility's page, which the graphical entry
// opens before the main loop when the boot mode asks for a flash update or recovery, or when `EnterBriskUpdate` is 1.
// The update implements `GuiUpdateNeeds` and hands it to the graphical entry.
#pragma once

class GuiUpdateNeeds {
 public:
  // Builds and shows the update utility's page and returns; the main loop runs it.
  virtual void FlashUtilityEnter() = 0;

 protected:
  ~GuiUpdateNeeds() = default;
};
