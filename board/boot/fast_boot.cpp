#include "board/boot/fast_boot.h"

#include "board/boot/boot_policy.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "uefi/variable.h"

namespace board {
namespace {

constexpr Variable kBootOrder{u"BootOrder", kGlobalVariableGuid};
constexpr Variable kBootCurrent{u"BootCurrent", kGlobalVariableGuid};

// The protocol's member carries no instance; the board has one fast path.
FastBoot* gFastBoot = nullptr;

}  // namespace

Result<std::unique_ptr<FastBoot>> FastBoot::Start(Handle image) {
  auto fast = std::make_unique<FastBoot>(image);
  fast->installed_ = TRY(InstalledProtocol::Install(fast->protocol_));
  gFastBoot = fast.get();
  return fast;
}

FastBoot::~FastBoot() {
  if (gFastBoot == this) gFastBoot = nullptr;
}

Status FastBoot::BootFirstOption() {
  const PoolBuffer order = TRY(kBootOrder.Read());
  const auto first = ReadAt<uint16_t>(order, 0);
  if (!first) return EFI_NOT_FOUND;
  const String name = StrFormat(u"Boot%04X", *first);
  const PoolBuffer option = TRY((Variable{name.c_str(), kGlobalVariableGuid}.Read()));
  const std::optional<OwnedDevicePath> path = OptionPath(option);
  if (!path) return EFI_NOT_FOUND;
  Handle started = nullptr;
  TRY(gBoot->LoadImage(true, image_, path->get(), nullptr, 0, &started));
  (void)kBootCurrent.WriteAs(kVariableBootRuntime, *first);
  DebugPrint("board: fast boot starts %s", name.c_str());
  return gBoot->StartImage(started, nullptr, nullptr);
}

Status EFIAPI FastBoot::BootEntry() { return gFastBoot ? gFastBoot->BootFirstOption() : EFI_NOT_READY; }

}  // namespace board
