// The POST hand-over: the post-manager, logo-state and POST hot-key protocols, the hot-key wait, the boot-flow table
// and the boot run that follows it. It holds the engine's POST state (`PostState`, `PostNestingCount`,
// `AccessLevel` and the setup and boot-flow requests) for every other part of the engine to read.
#pragma once

#include <optional>

#include "engine/post/boot_flow_table.h"
#include "engine/post/platform_languages.h"
#include "engine/post/post_display_override.h"
#include "engine/post/post_needs.h"
#include "engine/variables/post_manager_state.h"
#include "forms/expressions/access_level.h"
#include "forms/setup_data.h"
#include "protocols/post_manager.h"
#include "uefi/event.h"
#include "uefi/handles.h"

class SetupEngine;

// The password state bits of `PostPasswords::PasswordStateGet`.
inline constexpr uint32_t kUserPasswordSet = 1u << 0;
inline constexpr uint32_t kAdministratorPasswordSet = 1u << 1;

// The Timeout value that waits without end, and what the hot-key wait starts with when Timeout cannot be read.
inline constexpr uint16_t kTimeoutForever = 0xFFFF;
inline constexpr uint16_t kTimeoutWhenUnset = 10;

// The engine's POST state. Other parts of the engine read it and set the fields that their steps own.
struct PostSession {
  PostState postState = PostState::StartUp;
  uint64_t nestingCount = 0;
  uint32_t bootFlowRequest = 0;  // a `BootFlowValue`, or another driver's
  bool enterSetup = false;
  AccessLevel accessLevel = AccessLevel::None;
  bool stayInSetup = false;
  bool messagesEnabled = true;
  bool inSetup = false;
  uint8_t messageAttribute = 0;
  std::optional<uint16_t> keyOptionNumber;  // the Key#### option whose key was pressed
  bool bootMenuMessageShown = false;
  PageIndex bootFlowStartPage = 0;  // the page that setup opens with; 0 for none
};

// The POST progress bar's record.
struct PostProgressBar {
  size_t x = 0, y = 0, width = 0, height = 0, steps = 0, stepWidth = 0;
  BltPixel colours[3]{};
  bool shown = false;
  bool initialised = false;
};

class PostManager : public PostManagerState {
 public:
  PostManager(SetupEngine& engine, PostNeeds needs);
  PostManager(const PostManager&) = delete;
  ~PostManager() override;

  PostManagerProtocol& protocol() { return protocol_; }
  PostLogoStateProtocol& logoState() { return logoState_; }
  PostSession& session() { return session_; }
  const PostSession& session() const { return session_; }
  BootFlowTable& bootFlowTable() { return bootFlowTable_; }
  const PostProgressBar& progressBar() const { return progressBar_; }
  // The POST screen is up: the bar is shown, and drawn when it has been set up.
  void PostProgressBarShow();
  const PostNeeds& needs() const { return needs_; }

  // What the variable cache reads.
  PostState CurrentPostState() const override { return session_.postState; }
  size_t LanguageCount() const override;
  std::string_view LanguageCode(size_t position) const override;

  // The hand-over, as the boot manager calls it through the protocol.
  Status PostHandshake();
  // Hands the engine's state to another driver's post-display override and binds it; EFI_NOT_FOUND without one.
  Status PostDisplayOverrideBind();
  // The override, bound, when another driver has installed one; the boxes and the password prompt go to it then.
  PostDisplayOverrideProtocol* DisplayOverride();
  // The user level never opens setup.
  bool SetupEntryRefused() const { return session_.accessLevel == AccessLevel::User; }

  // The hot keys.
  Status PostHotKeyCheck();
  Status PostHotKeyInstall();
  Status OsIndicationsApply();

  // The boot-flow table.
  Status BootFlowHandle();
  Status BootFlowHandleFailure();
  void BootFlowPageSelect(const BootFlowEntry& row);
  void BootFlowReset();

  // The row callbacks.
  static Status KeyOptionBoot(PostManager& post, const BootFlowEntry& row);
  static Status BootMenuRequest(PostManager& post, const BootFlowEntry& row);
  static Status BootFlowKeep(PostManager& post, const BootFlowEntry& row);
  static Status BootFlowImageShow(PostManager& post, const BootFlowEntry& row);

 private:
  // How the hand-over leaves its wait and its boot run.
  enum class Next { Boot, Setup, Return };

  static PostManager& Current();
  void ProtocolsFill();
  void FireKeyCheck();
  const BootFlowEntry* BootFlowRow();
  void LogoDismiss();
  // Records the Key#### option that the key starts, if any.
  bool KeyOptionRecord(ScanCode scan, char16_t character, uint32_t shift);

  // The steps of the hand-over.
  void PostScreenPrepare();
  void PostNoticeShow();
  // Before booting, a password variable shorter than its full size is grown and the forms parsed again.
  void PasswordVariableEnsure();
  PostOverrideState OverrideState();
  Result<PoolBuffer> EngineVariableRead(uint32_t index);
  Status EngineVariableWrite(uint32_t index, Bytes value);
  // In tenths of a second.
  uint32_t HotKeyTimeout();
  void HotKeyWait(uint32_t tenths);
  // Step into setup when it is asked for and allowed; whether it was entered.
  bool SetupEnter(Status& result);
  Next BootRun(Status& result);
  // Waits for a key on ConIn without reading it, so that the hot-key check sees it.
  Status WaitForKey();
  // Ends the hand-over when no key can be waited for; the wait's error.
  Status NoKeyGiveUp(Status waited);

  // The protocol members.
  static Status EFIAPI Handshake();
  static Status EFIAPI DisplayMessage(const char16_t* message);
  static Status EFIAPI DisplayMessageEx(const char16_t* message, uint32_t mode);
  static Status EFIAPI DisplayTextImage(const char16_t* text, size_t x, size_t y, uint32_t placement,
                                        BltPixel foreground, BltPixel background);
  static Status EFIAPI MsgBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen);
  static Status EFIAPI SwitchToText();
  static Status EFIAPI SetCursorPosition(size_t column, size_t row);
  static Status EFIAPI GetCursorPosition(size_t* column, size_t* row);
  static Status EFIAPI ProgressBarInit(size_t x, size_t y, size_t width, size_t height, size_t step);
  static Status EFIAPI ProgressBarStep();
  static uint64_t EFIAPI GetStatus(uint64_t, uint64_t, uint64_t, uint64_t);
  static Status EFIAPI InfoBox(const char16_t* title, const char16_t* message, uint32_t timeoutSeconds,
                               EventHandle* closeEvent);
  static Status EFIAPI SetAttribute(uint8_t attribute);
  static Status EFIAPI ControlPopup(HiiHandle hii, StringId title, StringId message, ControlPopupItem* items,
                                    uint16_t count, uint16_t* selection);
  static Status EFIAPI MsgBoxEx(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t style,
                                uint8_t type, const uint16_t* buttonIds, uint16_t buttonCount,
                                const BoxKeyRecord* hotKeys, uint16_t hotKeyCount, uint8_t* button, BoxKeyRecord* key);
  static Status EFIAPI ProgressBox(uint8_t operation, const char16_t* title, const char16_t* message,
                                   const char16_t* legend, uint64_t percentage, void** box, BoxKeyRecord* key);
  static Status EFIAPI GetAttribute(uint8_t* attribute);
  static Status EFIAPI InputBox(HiiHandle hii, StringId title, InputBoxItem* items, uint16_t count,
                                InputBoxFilterFunction filter);
  static Status EFIAPI LogoInvalidate();
  static Status EFIAPI HotKeyPoll(uint8_t* enterSetup, uint32_t* bootFlow);
  static Status EFIAPI HotKeyStop();
  static Status EFIAPI HddSecFinishAll();

  SetupEngine& engine_;
  PostNeeds needs_;
  PlatformLanguages platformLanguages_;
  PostSession session_;
  PostProgressBar progressBar_;
  PostDisplayOverride displayOverride_;
  uint16_t overrideMarkers_[2]{};  // BootOrder's and DriverOrder's disabled markers
  BootFlowTable bootFlowTable_ = BootFlowTableDefault();
  PostManagerProtocol protocol_{};
  PostLogoStateProtocol logoState_{};
  PostHotKeyProtocol hotKeys_{};
  InstalledProtocol hotKeysInstalled_;
};

// Whether a key's shift state holds the wanted one: for each modifier (shift, control, alt, logo) that the wanted
// state asks for on both sides, either side will do. The valid bit is ignored.
bool KeyDataMatch(uint32_t keyState, uint32_t wanted);

// The hook functions of the hand-over, for the builds' hook tables.
void PostHotKeyCheck(SetupEngine& engine, void* handle, uint64_t context);
void PostHotKeyInstall(SetupEngine& engine);
void OsIndicationsHandle(SetupEngine& engine);
void FlashUpdateLaunchReset(SetupEngine& engine);
