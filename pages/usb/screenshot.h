// Screenshots: F12 keeps a copy of the screen as it is, asks in a popup which USB drive to save it to, and writes
// the copy there as a 32-bit BMP file named from the firmware clock (fs<N>:\YYMMDDhhmmss.BMP). It works over
// dialogs too; the page or dialog that was on the screen comes back afterwards.
#pragma once

#include "gui/kit/bitmap.h"
#include "gui/nodes/style_table.h"
#include "pages/usb/usb_files.h"
#include "widgets/layout/page_layout.h"

class SetupTree;

// What screenshots need of the setup around them.
class ScreenshotNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  virtual UsbFiles& Usb() = 0;
  // The page or dialog on the screen, and the item that has the focus.
  virtual SetupTreeNode* DisplayedPage() = 0;
  virtual GuiItem* WorkItem() = 0;
  // A copy of the screen as the user sees it now.
  virtual Result<Bitmap> ScreenCopy() = 0;
  // The key that the application read last was Escape.
  virtual bool LastKeyWasEscape() = 0;
  // A string of the program's own package in the platform language.
  virtual String OwnString(StringId id) = 0;
  // An Ok message box; returns once it is answered.
  virtual void MessageOk(StringView title, StringView message) = 0;

 protected:
  ~ScreenshotNeeds() = default;
};

// The BMP file of a picture: a 54-byte header, then its rows from the bottom up, 4 bytes a pixel as they are in
// memory (blue, green, red, reserved). EFI_OUT_OF_RESOURCES when the memory cannot be had.
Result<PoolBuffer> ScreenshotBmpEncode(const Bitmap& picture);
// Writes that file from position 0; a write that stores less than all of it fails.
Status ScreenshotWriteBmp(FileProtocol& file, const Bitmap& picture);
// "fs<N>:\YYMMDDhhmmss.BMP" on the drive of that name.
String ScreenshotFileName(StringView drive, const Time& now);

class Screenshots {
 public:
  explicit Screenshots(ScreenshotNeeds& needs);
  Screenshots(const Screenshots&) = delete;
  ~Screenshots();

  // The F12 handler; does nothing while its own popup or its no-drive message is up.
  void ScreenshotHotKey();
  // The drive list: its rows, a key it did not use (Escape closes), or the chosen drive.
  void ScreenshotDriveListCallback(uint64_t code);
  // Cancel, and Escape on the popup: back to the page that F12 was pressed on.
  void ScreenshotPopupClose();
  void ScreenshotPopupRootCallback();

  const BuiltPage& Popup() const { return popup_; }

 private:
  Result<BuiltPage> ScreenshotDrivePopupBuild();
  void ScreenshotPopupHide();
  void ShowRemembered();
  void Save(size_t drive);

  ScreenshotNeeds& needs_;
  Bitmap copy_;
  SetupTreeNode* rememberedPage_ = nullptr;
  GuiItem* rememberedItem_ = nullptr;
  bool noDriveMessageUp_ = false;
  BuiltPage popup_;
  OwnListData drives_;
};
