// The firmware update utility ("BRISK Flash 3"): a page of the graphical setup that lists the drives and the capsule
// files on them, starts the update driver that the chosen capsule carries, shows the new image's model, version and
// date, asks, and lets that driver write the flash while a bar follows its progress counter; then the machine
// resets. On a flash-update boot it takes the capsule that the platform left in memory and does the same unasked.
// Whatever fails, is refused or answered No, the resident update driver is back and input is free.
#pragma once

#include <optional>

#include "gui/nodes/style_table.h"
#include "pages/usb/usb_files.h"
#include "protocols/flash_update.h"
#include "uefi/event.h"
#include "update/capsule_loader.h"
#include "widgets/layout/page_layout.h"

class SetupTree;

// The password that holds console input while the flash is written; a build setting.
inline constexpr char16_t kFlashConsoleLockPassword[] = FLASH_CONSOLE_LOCK_PASSWORD;

// The boot modes that the hand-off record gives for a flash update and a recovery.
inline constexpr uint32_t kBootOnFlashUpdate = 0x12;
inline constexpr uint32_t kBootInRecoveryMode = 0x20;

// What the utility needs of the setup around it.
class FlashUtilityNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  virtual UsbFiles& Usb() = 0;
  // Starts the driver that the image carries in place of the resident one (`UpdateDriverLoader`), and puts the
  // resident one back.
  virtual Status FlashLoadCapsuleDriver(Bytes image) = 0;
  virtual void FlashRestoreResidentDriver() = 0;
  // The page that the dialogs return to, and its item.
  virtual SetupTreeNode* WorkPage() = 0;
  virtual GuiItem* WorkItem() = 0;
  virtual void SetWorkPage(SetupTreeNode* page, GuiItem* item) = 0;
  virtual bool LastKeyWasEscape() = 0;
  // Strings of the program's own package: read in the platform language, set in every language.
  virtual String OwnString(StringId id) = 0;
  virtual void SetOwnString(StringId id, StringView text) = 0;
  // A message box of Ok, or of Yes and No; true for Ok or Yes.
  virtual bool MessageBox(StringView title, StringView message, bool yesNo) = 0;
  // One turn of the modal loop, so that the screen catches up while the utility keeps control.
  virtual void ModalPass() = 0;
  // A byte of the setup's cached Setup variable; none when the setup services do not run (a flash-update boot).
  virtual std::optional<uint8_t> CachedSetupByte(size_t offset) = 0;
  // The Internet path.
  virtual bool InetUpdateEnableNetworkStack() = 0;
  virtual void InetUpdateSelectServer() = 0;
  // The utility is left: what the Internet path keeps up for it ends.
  virtual void InetUpdateLeave() = 0;
  // Resets the machine; does not come back on the machine.
  virtual void ResetCold() = 0;

 protected:
  ~FlashUtilityNeeds() = default;
};

// The version of an image as the update driver's record gives it.
struct FlashImageInfo {
  std::string model;
  std::string versionMajor;
  std::string versionMinor;
  std::string date;
};
// The record of the installed update driver; none when no driver is installed.
std::optional<FlashImageInfo> FlashInstalledInfo();

// Resets the machine cold; should the reset come back, it shows a POST code for ever. For the needs' `ResetCold`.
[[noreturn]] void FlashResetMachine();

class FlashUtility {
 public:
  explicit FlashUtility(FlashUtilityNeeds& needs);
  FlashUtility(const FlashUtility&) = delete;
  ~FlashUtility();

  // Builds and shows the page, flashes a capsule in memory on a flash-update boot, and offers the methods.
  Status FlashUtilityEnter();
  // Action 0x27.
  void FlashUtilityHotKey() { FlashUtilityEnter(); }
  // The unattended update from the capsule in memory, in boot mode 0x12 only; returns when nothing was flashed.
  void FlashOnCapsuleBoot();

  // The two lists' callbacks: their rows (kListRefresh), Escape (kListKeyNotUsed), or the chosen row.
  void FlashSelectDrive(uint64_t code);
  Status FlashFileSelected(uint64_t code);
  // Leaving: asked first.
  void FlashUtilityExit();
  void FlashUtilityEscKey();
  // The method popup's buttons: the first press selects, the second goes on.
  void FlashStorageButton();
  void FlashInternetButton();
  void FlashButtonEnterKey();
  // The page's Internet button.
  void FlashInternetPageButton() { needs_.InetUpdateSelectServer(); }
  // Each step of the driver's writing.
  void FlashProgressCallback();

  // Checks an image whose driver runs now, asks, and writes it: for a file and for a download alike. EFI_ABORTED
  // when the user said No; any failure has been told and the resident driver is back. A `headline` stands above
  // the image's facts in the question.
  Status FlashCheckAndWrite(Bytes image, StringView headline = {});

  const BuiltPage& Page() const { return page_; }
  const BuiltPage& MethodPopup() const { return method_; }
  StringView CurrentPath() const { return path_; }
  uint64_t MethodChoice() const { return methodChoice_; }
  bool StoragePresent() const { return storagePresent_; }

 private:
  Status FlashBuildPage();
  Status FlashBuildMethodPopup();
  void FlashShowCurrentBiosInfo();
  void FlashListDirectory();
  void FlashShowNewBiosInfo(const FlashImageInfo& info);
  Status FlashVerifyImage(Bytes image);
  Status FlashWriteImage(Bytes image, String& message);
  void FlashShowProgressPage();
  void FlashProgressBarMode(bool shown);
  void FlashResetSequence();
  void FlashSetStringAndRefresh(StringId id, StringView text, uint32_t object);
  void Redraw(uint32_t object);
  void ShowPage(uint32_t focusObject = 0);
  void LockInput();
  void UnlockInput();
  void ShowFailure(StringView title, StringView message);

  FlashUtilityNeeds& needs_;
  String path_;
  bool storagePresent_ = false;
  bool internetEnabled_ = false;
  bool hideDecoration_ = false;
  BuiltPage page_;
  BuiltPage method_;
  SetupTreeNode* savedPage_ = nullptr;
  GuiItem* savedItem_ = nullptr;
  uint64_t methodChoice_ = 0;
  OwnListData drives_;
  OwnListData files_;
  UsbDirListing listing_;
  std::vector<String> fileRows_;
  uint32_t* progressCounter_ = nullptr;
  uint32_t progressStart_ = 0;
  Event resetTimer_;
};
