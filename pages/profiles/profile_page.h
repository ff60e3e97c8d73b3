// The user-profile page, which another driver opens through the setup services with a callback of its own: the user
// picks a USB drive and a folder, loads a "*.CMO" profile (its bytes go to the callback, which applies them), saves
// the current settings as a new profile (the callback gives the bytes), or saves a readable list of the current
// settings as "<name>_setting.txt". A saved file replaces an older one of its name only once its new bytes are all
// on the drive, and a directory is never removed. The page runs in a modal loop until the user leaves it.
#pragma once

#include <optional>
#include <vector>

#include "gui/nodes/style_table.h"
#include "pages/usb/usb_files.h"
#include "protocols/key_code.h"
#include "protocols/user_profile.h"
#include "widgets/layout/page_layout.h"

class SetupTree;

// What the page needs of the setup around it.
class ProfilePageNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  virtual UsbFiles& Usb() = 0;
  virtual String OwnString(StringId id) = 0;
  virtual void SetOwnString(StringId id, StringView text) = 0;
  virtual void MessageOk(StringView title, StringView message) = 0;
  // True for Yes.
  virtual bool AskYesNo(StringView title, StringView message) = 0;
  // The text-input dialog; none when the user cancels.
  virtual std::optional<String> AskName(StringId title, StringId prompt, size_t limit) = 0;
  // "prompt [value]" for every listed setting of the board's main form set, in page order.
  virtual std::vector<String> SettingsLines() = 0;
  virtual KeyCodeData LastKey() = 0;
  virtual Time Now() = 0;
  // Runs the page's loop until `QuitModal`.
  virtual void RunModalLoop() = 0;
  virtual void QuitModal() = 0;

 protected:
  ~ProfilePageNeeds() = default;
};

// A name that the user typed for a file: not empty, none of the characters that FAT forbids in a name (the path's
// separators among them), and no dot or blank at its end, which FAT would drop.
bool ProfileNameValid(StringView name);

// Writes `bytes` as the file at `path`: into a new file beside it first, which then takes the place of the older file
// of that name. A path that names a directory is refused with EFI_ACCESS_DENIED; when the drive cannot create the
// file the status is the drive's, and EFI_VOLUME_FULL or the drive's error when not all bytes could be written. In
// every failure the older file stays as it was.
Status ProfileFileReplace(const UsbFiles& usb, StringView path, Bytes bytes);

// Completes a save that deleted the older file at `path` but could not give its new bytes the name: when no file
// has the name and the new file beside it exists, the new file takes the name. Success when there was nothing to
// complete; the drive's error when the rename fails, and then nothing is touched.
Status ProfilePendingFinish(const UsbFiles& usb, StringView path);

// The settings list's file: UTF-16 with its byte-order mark, the time stamp's line, then the lines, each ended by CR
// LF.
std::vector<uint8_t> ProfileSettingsText(const Time& now, std::span<const String> lines);

class ProfilePage {
 public:
  explicit ProfilePage(ProfilePageNeeds& needs);
  ProfilePage(const ProfilePage&) = delete;
  ~ProfilePage();

  // Builds the page over the USB drives that the launcher found, shows it and runs it until the user leaves; then
  // the page and item that were shown before come back.
  void ProfilePageRun(ProfileCallback callback);

  // The lists' callbacks and the root's keys.
  void ProfileDriveSelected(uint64_t code);
  void ProfileFileSelected(uint64_t code);
  void ProfileKeyHandler();
  void ProfileConfirmExit();

  void ProfileSave();
  void ProfileSaveSettingsText();

  const BuiltPage& Page() const { return page_; }
  const String& Folder() const { return folder_; }
  void PageFree(SetupTree& tree) { page_.TreePageFree(tree); }

 private:
  void ProfileFileListFill();
  // Completes the unfinished saves that the listing shows; true when one was.
  bool FinishPendingSaves(const UsbDirListing& listing);
  void Load(StringView path);
  // Asks for a name and gives the path of the file in the current folder, or none.
  std::optional<String> AskPath(StringId prompt, StringView suffix);
  void Saved(StringView path);
  String Text(StringId id) { return needs_.OwnString(id); }

  ProfilePageNeeds& needs_;
  ProfileCallback callback_ = nullptr;
  BuiltPage page_;
  // The folder listed, a path of the USB helpers' form that ends in a backslash.
  String folder_;
  UsbDirListing listing_;
  std::vector<String> driveRows_;
  std::vector<String> fileRows_;
  OwnListData drives_;
  OwnListData files_;
};
