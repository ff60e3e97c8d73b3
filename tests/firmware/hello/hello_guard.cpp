#include "tests/firmware/hello/hello_guard.h"

#include <memory>

#include "runtime/firmware/cpu.h"
#include "runtime/library_guard.h"
#include "uefi/format.h"
#include "uefi/system_table.h"

namespace {

constexpr uint32_t kFsBaseMsr = 0xC0000100;
// Larger than any size class, so that the heap must go to the pool for it.
constexpr size_t kPoolSizedBlock = 256 * 1024;

Tpl CurrentTpl() {
  const Tpl current = gBoot->RaiseTPL(Tpl::HighLevel);
  gBoot->RestoreTPL(current);
  return current;
}

uint64_t ThreadPointerSelf() {
  uint64_t self;
  __asm__ volatile("movq %%fs:0, %0" : "=r"(self));
  return self;
}

}  // namespace

std::string HelloGuardReport() {
  const Tpl outerTpl = CurrentTpl();
  const uint64_t outerFsBase = MsrRead(kFsBaseMsr);
  std::string faults;
  {
    LibraryGuard outer;
    const uint64_t fsBase = MsrRead(kFsBaseMsr);
    if (CurrentTpl() != Tpl::HighLevel) faults += " not at TPL_HIGH_LEVEL;";
    if (fsBase == outerFsBase || ThreadPointerSelf() != fsBase) faults += " %fs does not point at its own block;";
    {
      LibraryGuard inner;
      if (!InsideLibraryGuard() || MsrRead(kFsBaseMsr) != fsBase) faults += " nesting changed the block;";
      auto block = std::make_unique<uint8_t[]>(kPoolSizedBlock);
      if (CurrentTpl() != Tpl::HighLevel) faults += " the heap left a lower TPL behind;";
    }
    if (!InsideLibraryGuard() || CurrentTpl() != Tpl::HighLevel) faults += " the inner guard ended the outer one;";
  }
  if (InsideLibraryGuard() || CurrentTpl() != outerTpl) faults += " the TPL was not restored;";
  if (MsrRead(kFsBaseMsr) != outerFsBase) faults += " the FS base was not restored;";
  return faults.empty() ? StrFormat("guard: ok at TPL %u", outerTpl) : "guard:" + faults;
}
