#include "engine/boot/boot_gaps.h"

#include "uefi/debug.h"
#include "uefi/simple_text_output.h"

namespace {
constexpr size_t kWhiteOnBlack = 0x0F;
}  // namespace

void BootPlatformGaps::BootFailureBox(Status status) { DebugPrint("boot: the option could not be loaded: %r", status); }

void BootPlatformGaps::LegacyBootFailureBox(Status status) { DebugPrint("boot: legacy boot failed: %r", status); }

void BootPlatformGaps::TextScreenAfterFailedStart() {
  SimpleTextOutputProtocol* out = gSystem->conOut;
  if (!out) return;
  out->EnableCursor(out, false);
  out->SetAttribute(out, kWhiteOnBlack);
  out->ClearScreen(out);
}
