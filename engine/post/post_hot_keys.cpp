// The POST hot keys, the POST hot-key protocol and OsIndications.
#include "engine/post/post_manager.h"
#include "engine/post/post_variables.h"
#include "engine/setup_engine.h"
#include "protocols/key_code.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/hob.h"

namespace {

// The modifier pairs of a shift state, each with its right and left bit.
constexpr uint32_t kModifierPairs[] = {0x03, 0x0C, 0x30, 0xC0};

constexpr char16_t kSetupCharacter = u'.';
constexpr char16_t kTabCharacter = u'\t';

// The platform's security record, which the POST password prompt reads.
constexpr Guid kSecurityRecordGuid = "0302CB4F-AF05-4A16-99A9-31ADCF870890"_guid;

constexpr uint32_t kBootModeFlashUpdate = 0x12;

}  // namespace

bool KeyDataMatch(uint32_t keyState, uint32_t wanted) {
  uint32_t a = keyState & ~kShiftStateValid;
  uint32_t b = wanted & ~kShiftStateValid;
  if (a == b) return true;
  for (const uint32_t pair : kModifierPairs) {
    if ((b & pair) != pair) continue;
    if (!(a & pair)) return false;
    a &= ~pair;
    b &= ~pair;
  }
  return a == b;
}

Status PostManager::PostHotKeyCheck() {
  auto* input = ProtocolOn<KeyCodeProtocol>(gSystem->consoleInHandle);
  if (!input) return EFI_NOT_FOUND;
  if (!gSystem->conIn || session_.enterSetup || session_.bootFlowRequest) return EFI_SUCCESS;
  for (;;) {
    KeyCodeData key{};
    if (Failed(input->ReadKey(input, &key)) || KeyIsStateOnly(key)) return EFI_SUCCESS;
    // Only the first key of a burst counts.
    for (KeyCodeData rest{}; Succeeded(input->ReadKey(input, &rest)) && !KeyIsStateOnly(rest);) {
    }
    const ScanCode scan = key.key.scanCode;
    const char16_t character = key.key.unicodeChar;
    const uint32_t shift = key.keyState.keyShiftState;
    const bool plain = KeyDataMatch(shift, 0);
    if (plain && ((character == 0 && (scan == ScanCode::Delete || scan == ScanCode::F2)) ||
                  (scan == ScanCode::Null && character == kSetupCharacter))) {
      DebugPrint("POST: hot key: setup");
      session_.enterSetup = true;
    } else if (plain && scan == ScanCode::F8 && character == 0) {
      DebugPrint("POST: hot key: boot menu");
      if (!std::exchange(session_.bootMenuMessageShown, true)) {
        if (const Result<String> text =
                engine_.strings().HiiGetStringPlatformLang(engine_.engineHiiHandle(), Str::EnteringBootMenu)) {
          DisplayMessage(text->c_str());
        }
      }
      session_.bootFlowRequest = static_cast<uint32_t>(BootFlowValue::BootMenu);
    } else if (!KeyOptionRecord(scan, character, shift) && plain && scan == ScanCode::Null &&
               character == kTabCharacter && needs_.screen && needs_.screen->PostLogoShown()) {
      // A Key#### option's key goes before TAB, so an option may even be bound to TAB.
      DebugPrint("POST: hot key: the logo goes");
      LogoDismiss();
      HookCallVoid(engine_, engine_.hooks().postLogoDismissed, nullptr);
      if (needs_.text) needs_.text->ScreenReinitialize();
    }
    if (session_.enterSetup || session_.bootFlowRequest) return EFI_SUCCESS;
  }
}

bool PostManager::KeyOptionRecord(ScanCode scan, char16_t character, uint32_t shift) {
  if (!needs_.bootOptions) return false;
  for (const PostKeyOption& option : needs_.bootOptions->KeyOptions()) {
    if (option.scanCode != static_cast<uint16_t>(scan) || option.character != character ||
        !KeyDataMatch(shift, option.shiftState)) {
      continue;
    }
    DebugPrint("POST: hot key: Boot%04x", option.optionNumber);
    session_.bootFlowRequest = static_cast<uint32_t>(BootFlowValue::KeyOption);
    session_.keyOptionNumber = option.optionNumber;
    return true;
  }
  return false;
}

void PostManager::LogoDismiss() {
  if (!needs_.screen) return;
  needs_.screen->PostLogoShownClear();
  needs_.screen->GopClearScreen();
  needs_.screen->BgrtMarkNotDisplayed();
}

Status PostManager::PostHotKeyInstall() {
  Result<InstalledProtocol> installed = InstalledProtocol::Install(hotKeys_);
  if (!installed) return installed.status();
  hotKeysInstalled_ = std::move(*installed);
  if (!LocateProtocol<uint8_t>(kSecurityRecordGuid)) DebugPrint("POST: the platform has no security record");
  return EFI_SUCCESS;
}

Status PostManager::OsIndicationsApply() {
  TRY(OsIndicationsSupportedVariable().WriteAs(kVariableBootRuntime, kOsIndicationBootToFirmwareUi));
  uint32_t attributes = 0;
  const Result<uint64_t> indications = OsIndicationsVariable().ReadAs<uint64_t>(&attributes);
  if (!indications) return OsIndicationsVariable().WriteAs(kVariableNvBootRuntime, uint64_t{0});
  if (!(*indications & kOsIndicationBootToFirmwareUi)) return EFI_SUCCESS;
  TRY(BootFlowVariable().WriteAs(kVariableBootAccess, static_cast<uint32_t>(BootFlowValue::FirmwareUi)));
  return OsIndicationsVariable().WriteAs(attributes, *indications & ~kOsIndicationBootToFirmwareUi);
}

Status EFIAPI PostManager::HotKeyPoll(uint8_t* enterSetup, uint32_t* bootFlow) {
  PostManager& post = Current();
  post.FireKeyCheck();
  if (enterSetup) *enterSetup = post.session_.enterSetup;
  if (bootFlow) *bootFlow = post.session_.bootFlowRequest;
  return post.session_.enterSetup || post.session_.bootFlowRequest ? EFI_SUCCESS : EFI_NOT_READY;
}

Status EFIAPI PostManager::HotKeyStop() {
  PostManager& post = Current();
  if (post.needs_.screen) post.needs_.screen->PostKeyTimerClose();
  return EFI_SUCCESS;
}

Status EFIAPI PostManager::HddSecFinishAll() {
  PostLegacyAndDisks* disks = Current().needs_.legacyAndDisks;
  return disks ? disks->HddSecFinishAll() : EFI_UNSUPPORTED;
}

void PostHotKeyCheck(SetupEngine& engine, void*, uint64_t) { engine.post().PostHotKeyCheck(); }

void PostHotKeyInstall(SetupEngine& engine) {
  if (const Status status = engine.post().PostHotKeyInstall(); Failed(status)) {
    DebugPrint("POST: could not install the hot-key protocol: %r", status);
  }
}

void OsIndicationsHandle(SetupEngine& engine) {
  if (engine.post().needs().text) engine.post().needs().text->PostMessageRegionReset();
  if (const Status status = engine.post().OsIndicationsApply(); Failed(status)) {
    DebugPrint("POST: OsIndications not applied: %r", status);
  }
}

void FlashUpdateLaunchReset(SetupEngine&) {
  if (HobBootMode() == kBootModeFlashUpdate) gRuntime->ResetSystem(ResetType::Cold, EFI_SUCCESS, 0, nullptr);
}
