#include "engine/boot/order/boot_menu_hooks.h"

#include "engine/setup_engine.h"
#include "uefi/debug.h"
#include "uefi/variable.h"

namespace {

// Tells the platform's legacy boot code that the boot popup has been called in this start.
constexpr uint32_t kBbsPopupCalledMark = 0x55AA55AA;

}  // namespace

Variable BbsPopupCalledVariable() { return {u"BbsPopupCalled", "B540A530-6978-4DA7-91CB-7207D764D262"_guid}; }

void BootMenuHotKeyDefault(SetupEngine& engine) {
  if (const Status marked = BbsPopupCalledVariable().WriteAs(kVariableBootAccess, kBbsPopupCalledMark);
      Failed(marked)) {
    DebugPrint("boot menu: BbsPopupCalled not written: %r", marked);
  }
  engine.bootMenu().BootMenuBootSelection();
}
