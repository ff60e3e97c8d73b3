// What the POST hand-over needs of units that are built elsewhere: booting the options, the graphical setup, the
// POST screen and logo, the text screen and its boxes, the passwords, the language table and the engine's
// variables. The hand-over holds each as a pointer that stays null until its unit joins; a missing one makes its
// step do nothing (or answer EFI_UNSUPPORTED), and the log says so where a user would miss it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "forms/screen/gop_screen.h"
#include "protocols/post_manager.h"
#include "uefi/bytes.h"
#include "uefi/pool.h"
#include "uefi/text.h"

// A Key#### option as the hot keys match it.
struct PostKeyOption {
  uint16_t scanCode;
  char16_t character;
  uint32_t shiftState;
  uint16_t optionNumber;
};

// The boot options and their launch.
class PostBootOptions {
 public:
  // The accepted Key#### options, in the order they were read.
  virtual std::vector<PostKeyOption> KeyOptions() = 0;
  // Reads Boot####, Driver####, Key#### and the orders into the option records.
  virtual void BootOptionsEnumerate() = 0;
  // The option's record exists and its active attribute is set.
  virtual bool BootOptionActive(uint16_t number) = 0;
  // A legacy option whose device group is empty, beyond LegacyDevOrder, or switched off.
  virtual bool BootOptionLegacySkipped(uint16_t number) = 0;
  // Launches one option and returns when it fails or its image returns. `run` is what is left of the boot run,
  // this option first; it is empty for a single launch (BootNext, a Key#### option).
  virtual Status BootOptionLaunchByNumber(uint16_t number, std::span<const uint16_t> run) = 0;
  // The removable-media default path, from every file system in turn.
  virtual Status BootFromRemovable(StringView path) = 0;
  // A file of any firmware volume.
  virtual Status BootFromFilePath(const Guid& file) = 0;

 protected:
  ~PostBootOptions() = default;
};

// The graphical setup. The hand-over has asked `PostPasswords::SetupEntryAuthorize` before it runs this; the boot
// menu and SendForm ask the same.
class PostSetupEntry {
 public:
  virtual Status GuiSetupRun() = 0;

 protected:
  ~PostSetupEntry() = default;
};

// The POST screen, the logo and the graphics helpers behind them.
class PostScreen {
 public:
  virtual bool PostScreenStarted() = 0;
  virtual void PostScreenStart() = 0;
  // Closes the 0.5 s POST key timer.
  virtual void PostKeyTimerClose() = 0;
  virtual void VersionStringsBuild() = 0;
  virtual bool PostLogoShown() = 0;
  virtual void PostLogoShownClear() = 0;
  virtual void GopClearScreen() = 0;
  virtual void BgrtMarkNotDisplayed() = 0;
  virtual Status GopProgressBarStep() = 0;
  // The progress bar that the post manager set up, which the steps draw from its first step on.
  virtual void GopProgressBarSet(const ProgressBar& bar) = 0;
  // A BMP image drawn at x, y (placement kind 9).
  virtual void BootFlowImageDraw(size_t x, size_t y, const uint8_t* bmp) = 0;
  // The text rendered into one line and drawn at x, y by the placement kind; EFI_UNSUPPORTED without the logo.
  virtual Status PostDisplayTextImage(StringView text, size_t x, size_t y, uint32_t placement, BltPixel foreground,
                                      BltPixel background) = 0;

 protected:
  ~PostScreen() = default;
};

// The text screen and the text boxes behind the post-manager protocol.
class PostTextScreen {
 public:
  virtual void ScreenReinitialize() = 0;
  virtual void ScreenFlush() = 0;
  // Prints into the POST message region: at the next line, or at its cursor.
  virtual void ScreenPrintPostMessage(StringView message, bool atCursor) = 0;
  virtual void PostMessageCursorSet(size_t column, size_t row) = 0;
  virtual void PostMessageCursorGet(size_t& column, size_t& row) = 0;
  virtual void ScreenCursorToLastRow() = 0;
  // Limits the POST message region to 24 rows of 80 columns, and puts its origin and cursor at the top left.
  virtual void PostMessageRegionReset() = 0;

  virtual Status TextPostMsgBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen) = 0;
  virtual Status TextInfoBox(const char16_t* title, const char16_t* message, uint32_t timeoutSeconds,
                             EventHandle* closeEvent) = 0;
  virtual Status TextControlPopup(HiiHandle hii, StringId title, StringId message, ControlPopupItem* items,
                                  uint16_t count, uint16_t* selection) = 0;
  virtual Status TextMsgBox(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t style,
                            uint8_t type, const uint16_t* buttonIds, uint16_t buttonCount, const BoxKeyRecord* hotKeys,
                            uint16_t hotKeyCount, uint8_t* button, BoxKeyRecord* key) = 0;
  virtual Status TextProgressBox(uint8_t operation, const char16_t* title, const char16_t* message,
                                 const char16_t* legend, uint64_t percentage, void** box, BoxKeyRecord* key) = 0;
  virtual Status TextInputBox(HiiHandle hii, StringId title, InputBoxItem* items, uint16_t count,
                              InputBoxFilterFunction filter) = 0;

 protected:
  ~PostTextScreen() = default;
};

// The setup passwords.
class PostPasswords {
 public:
  // Bit 0: a user password is set; bit 1: an administrator password is set.
  virtual uint32_t PasswordStateGet() = 0;
  // Whether setup, the boot menu or a driver's form may open now. Runs the before-setup hooks, with the setup-entry
  // prompt, once per boot; EFI_ACCESS_DENIED when the level granted, before or after that prompt, refuses it.
  virtual Status SetupEntryAuthorize() = 0;

 protected:
  ~PostPasswords() = default;
};

// The languages that the setup offers, in the order of the platform's language codes.
class PostLanguages {
 public:
  virtual void LanguageTableBuild() = 0;
  virtual size_t LanguageCount() const = 0;
  virtual std::string_view LanguageCode(size_t position) const = 0;

 protected:
  ~PostLanguages() = default;
};

// The engine's variables by their index in the variable list.
class PostEngineVariables {
 public:
  virtual bool VarCacheExists() = 0;
  virtual Status VarCacheBuild() = 0;
  virtual Result<PoolBuffer> VarReadByIndex(uint32_t index) = 0;
  virtual Status VarWriteByIndex(uint32_t index, Bytes value) = 0;

 protected:
  ~PostEngineVariables() = default;
};

// Legacy boot and the disks' security sessions.
class PostLegacyAndDisks {
 public:
  // The Legacy BIOS protocol's boot with no device and no load options; EFI_NOT_FOUND without the protocol.
  virtual Status LegacyBootAny() = 0;
  // Ends every disk's security session.
  virtual Status HddSecFinishAll() = 0;

 protected:
  ~PostLegacyAndDisks() = default;
};

struct PostNeeds {
  PostBootOptions* bootOptions = nullptr;
  PostSetupEntry* setup = nullptr;
  PostScreen* screen = nullptr;
  PostTextScreen* text = nullptr;
  PostPasswords* passwords = nullptr;
  PostLanguages* languages = nullptr;
  PostEngineVariables* variables = nullptr;
  PostLegacyAndDisks* legacyAndDisks = nullptr;
};

// The needs with the engine's variables filled in, unless a test has given its own.
inline PostNeeds PostNeedsWithVariables(PostNeeds needs, PostEngineVariables& variables) {
  if (!needs.variables) needs.variables = &variables;
  return needs;
}
