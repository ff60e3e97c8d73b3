// The one way in which the engine boots anything: an option's device path is announced to the platform, loaded and
// started (or handed to the Legacy BIOS), and the console and the engine's state are put back when it returns. The
// POST hand-over boots BootNext and the leading run of active BootOrder entries through it; the hot keys, the boot
// menu and the pages boot single options or files.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "engine/boot/boot_options.h"
#include "engine/variables/post_manager_state.h"
#include "protocols/platform_calls.h"
#include "uefi/event.h"

class SetupEngine;

inline constexpr Variable kBootNextVariable{u"BootNext", kGlobalVariableGuid};
inline constexpr Variable kBootCurrentVariable{u"BootCurrent", kGlobalVariableGuid};

inline constexpr Guid kReadyToBootGroup = "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"_guid;
// Signalled just before a UEFI image starts, and when any launch has returned.
inline constexpr Guid kBeforeImageStartSignal = "3677770F-EFB2-43B2-B8AE-B302E9604882"_guid;
inline constexpr Guid kLaunchReturnedSignal = "8C12A959-70BC-4362-B437-B80514A1916E"_guid;
// Installed for as long as a launch from the boot menu runs.
inline constexpr Guid kBootMenuLaunchMarker = "C8AC3A9A-3AEA-4526-A2A3-B57E7F68C37E"_guid;
// The two shell interfaces; either one arriving while an image runs means that the image is a shell.
inline constexpr Guid kShellInterfaceGuid = "47C7B223-C42A-11D2-8E57-00A0C969723B"_guid;
inline constexpr Guid kShellProtocolGuid = "6302D008-7F9B-4F30-87AC-60C9FEF5DA4E"_guid;

namespace boot_status_code {
inline constexpr uint32_t kProgress = 0x1;
inline constexpr uint32_t kError = 0x80000002;
inline constexpr uint32_t kReadyToBoot = 0x03051001;
inline constexpr uint32_t kLoadFailed = 0x03051002;
inline constexpr uint32_t kStartFailed = 0x03051003;
}  // namespace boot_status_code

// What the launcher needs of the units around it that are built elsewhere: the boxes, the text screen and the logo,
// disk security, status codes and legacy boot.
class BootLaunchNeeds {
 public:
  virtual void ReportStatusCode(uint32_t type, uint32_t value) = 0;
  // Ends every disk-security session before anything else runs.
  virtual void HddSecFinishAll() = 0;
  virtual void BootFailureBox(Status status) = 0;
  virtual void LegacyBootFailureBox(Status status) = 0;
  // The text screen of 100 columns and 31 rows that a launch starts with.
  virtual void TextScreenForLaunch() = 0;
  // After an image failed to start: an empty text screen, no cursor, white on black, every row to be redrawn.
  virtual void TextScreenAfterFailedStart() = 0;
  virtual void GopClearScreen() = 0;
  // Puts back the resolution that the POST screen chose, when the mode has changed since.
  virtual void GopRestorePostResolution() = 0;
  virtual void BootLogoMarkNotShown() = 0;
  virtual void BootLogoTableRemove() = 0;
  // Switches a console that shows graphics to text, for an operating system that expects text.
  virtual void ConsoleToTextForLegacy() = 0;
  virtual Status LegacyBoot(Bytes bbsDevicePath) = 0;
  // The BBS priorities for a run of BootOrder entries that starts with `option` (an empty run for one launch),
  // and for one device of a legacy option.
  virtual Status BbsPrioritiesForOrder(BootOption& option, std::span<const uint16_t> run) = 0;
  virtual Status BbsPrioritiesForDevice(BootOption& option, size_t device) = 0;
  // False for a legacy option whose group in LegacyDevOrder is empty, lies beyond it, or is switched off.
  virtual bool LegacyGroupBootable(const BootOption& option) = 0;

 protected:
  ~BootLaunchNeeds() = default;
};

class BootLauncher {
 public:
  BootLauncher(SetupEngine& engine, BootOptions& options, BootLaunchNeeds& needs)
      : engine_(engine), options_(options), needs_(needs) {}
  BootLauncher(const BootLauncher&) = delete;

  // Boots a device path with `optionalData` as the image's load options. `reportStatus` asks for the error codes.
  Status BootOptionLaunch(Bytes devicePath, Bytes optionalData, bool reportStatus);
  // Boots one boot option with BootCurrent set while it runs. `run` is the part of the caller's BootOrder run that
  // starts with this option (empty for a single launch). EFI_NOT_FOUND when there is no such option.
  Status BootOptionLaunchByNumber(uint16_t number, std::span<const uint16_t> run = {});
  // Boots entry `n` of the flat boot list, with the boot-menu marker installed while it runs.
  Status BootLaunchEntry(size_t n);
  // Boots the option of a Key#### hot key. The recorded number is taken first, so that the option runs once however
  // often this is called; EFI_NOT_FOUND when none was recorded. A failed launch never
  // answers EFI_UNSUPPORTED or EFI_NOT_STARTED, which the boot flow reads as "booting forbidden" and "stop
  // waiting": those become EFI_LOAD_ERROR, and booting goes on with the other options.
  Status KeyOptionLaunch(std::optional<uint16_t>& recorded);
  // Boots a firmware-volume file by its name from the first volume that can; EFI_UNSUPPORTED with no volume.
  Status BootFromFilePath(const Guid& fileName);
  // Boots `path` from the first file system that can; EFI_UNSUPPORTED with no file system.
  Status BootFromRemovable(StringView path);

  // For the POST hand-over. BootNext is taken only when it is exactly one u16: it is then deleted before anything
  // boots, so that it is used once. Another size is left alone and gives nothing.
  std::optional<uint16_t> BootNextTake();
  // The BootOrder entries up to the first that names no option or an inactive one.
  std::vector<uint16_t> BootOrderLeadingRun();
  // True for a legacy option whose device group cannot boot, which a boot run passes over.
  bool LegacyOptionSkipped(uint16_t number);
  // Boots BootNext when there is one; EFI_NOT_FOUND when there is none.
  Status BootNextLaunch();
  // One pass over the leading run of BootOrder: each option is launched in turn with the rest of the run, legacy
  // options whose group cannot boot are passed over, and `afterFirstLaunch` (when given) runs once after the first
  // launch and stops the pass by returning false. The result is the last launch's status, EFI_NOT_FOUND for an
  // empty run.
  Status LaunchAll(const std::function<bool()>& afterFirstLaunch = nullptr);

 private:
  Status FastBoot(bool legacy);
  Status LegacyLaunch(Bytes devicePath);
  Status EfiLaunch(const OwnedDevicePath& path, Bytes optionalData, bool reportStatus);
  Result<Handle> LoadWithFallbacks(const OwnedDevicePath& path);
  Result<Handle> LoadRemovableFile(const OwnedDevicePath& path);
  void ShellNotificationsRegister();
  void ShellNotificationsClose();
  void ShellArrived();
  void RestorePostState(PostState state) const;

  SetupEngine& engine_;
  BootOptions& options_;
  BootLaunchNeeds& needs_;
  Event shellInterface_;
  Event shellProtocol_;
  // The image that was started last, and the load options it was given.
  Handle lastImage_ = nullptr;
  std::vector<uint8_t> lastLoadOptions_;
};

// A path whose first node is a hard-drive partition, completed with the disk that has that partition: the disk's
// partition handle path, then the option's nodes after its first. Nothing when no partition matches.
std::optional<OwnedDevicePath> HardDrivePathExpand(const OwnedDevicePath& path);
