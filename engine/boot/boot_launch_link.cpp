#include "engine/boot/boot_launch_link.h"

#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/simple_text_output.h"
#include "uefi/system_table.h"

namespace {
constexpr uint8_t kWhiteOnBlack = 0x0F;
// The violation box: its colours and a single button of the setup driver's own.
constexpr uint32_t kViolationBoxStyle = 5;
constexpr StringId kViolationButtons[] = {kPostButtonOk};
}  // namespace

void BootLaunchLink::TextScreenAfterFailedStart() {
  TextScreen& screen = units_.screen;
  if (screen.ready()) screen.ScreenBufferReset(kTextAttributeNormal);
  if (SimpleTextOutputProtocol* out = gSystem->conOut) {
    out->EnableCursor(out, false);
    out->SetAttribute(out, kWhiteOnBlack);
    out->ClearScreen(out);
  }
  if (screen.ready()) screen.MarkDirty(0, screen.rows() - 1);
}

void BootLaunchLink::GopRestorePostResolution() {
  GopScreen& gop = units_.logo.gop();
  const PostDrawState& state = gop.state();
  // Nothing was drawn at POST: there is no resolution to go back to.
  if (state.postWidth == 0 || state.postHeight == 0) return;
  uint64_t width = 0, height = 0;
  if (Failed(gop.GopGetResolution(width, height))) return;
  if (width == state.postWidth && height == state.postHeight) return;
  width = state.postWidth;
  height = state.postHeight;
  gop.GopSetClosestMode(width, height);
}

void BootLaunchLink::ConsoleToTextForLegacy() {
  ConsoleControlProtocol* control = LocateProtocol<ConsoleControlProtocol>();
  if (!control) return;
  ConsoleScreenMode mode = ConsoleScreenMode::Text;
  if (Failed(control->GetMode(control, &mode, nullptr, nullptr)) || mode != ConsoleScreenMode::Graphics) return;
  control->SetMode(control, ConsoleScreenMode::Text);
  units_.logo.BgrtMarkNotDisplayed();
}

void BootLaunchLink::SecureBootViolationBox(Status status) {
  if (status != EFI_SECURITY_VIOLATION && status != EFI_ACCESS_DENIED) return;
  PostState& state = units_.session.postState;
  const PostState previous = state;
  state = PostState::InSetup;
  ViolationBoxShow();
  units_.logo.BgrtMarkNotDisplayed();
  state = previous;
}

void BootLaunchLink::SecureBootViolationNotice(Status status) {
  if (status == EFI_SECURITY_VIOLATION) ViolationBoxShow();
}

void BootLaunchLink::ViolationBoxShow() {
  TextScreen& screen = units_.screen;
  if (!screen.ready()) return;
  const Result<String> title = units_.strings.HiiGetStringPlatformLang(kEngineStrings, Str::SecureBootViolationTitle);
  const Result<String> message = units_.strings.HiiGetStringPlatformLang(kEngineStrings, Str::SecureBootViolation);
  if (!title || !message) return;
  screen.ConsoleSetModeForSize();
  screen.ScreenClear();
  uint8_t chosen = 0;
  const Status shown = units_.boxes.TextMsgBox(title->c_str(), message->c_str(), nullptr, kViolationBoxStyle,
                                               static_cast<uint8_t>(MsgBoxKind::Custom), kViolationButtons,
                                               std::size(kViolationButtons), nullptr, 0, &chosen, nullptr);
  if (Failed(shown)) DebugPrint("boot: the Secure Boot violation box could not be shown: %r", shown);
}
