#include "engine/boot/boot_gaps.h"

#include "engine/setup_engine.h"
#include "uefi/debug.h"
#include "uefi/simple_text_output.h"

namespace {
constexpr size_t kWhiteOnBlack = 0x0F;
}  // namespace

Result<PoolBuffer> BootPlatformGaps::VarReadCachedOrStored(VariableIndex index) {
  if (needs_.variableCache) {
    const std::vector<uint8_t> cached = needs_.variableCache->VarCacheGetCopy(index);
    if (!cached.empty()) return PoolBuffer::CopyOf(cached);
  }
  switch (index) {
    case engine_variable::kBootOrder: return kBootOrderVariable.Read();
    case engine_variable::kDriverOrder: return kDriverOrderVariable.Read();
    default: return EFI_NOT_FOUND;
  }
}

void BootPlatformGaps::BootFailureBox(Status status) { DebugPrint("boot: the option could not be loaded: %r", status); }

void BootPlatformGaps::LegacyBootFailureBox(Status status) { DebugPrint("boot: legacy boot failed: %r", status); }

void BootPlatformGaps::TextScreenAfterFailedStart() {
  SimpleTextOutputProtocol* out = gSystem->conOut;
  if (!out) return;
  out->EnableCursor(out, false);
  out->SetAttribute(out, kWhiteOnBlack);
  out->ClearScreen(out);
}
