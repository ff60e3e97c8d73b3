/*
 * Runs the default boot menu hot key on an engine over host firmware, then reads the popup marker
 * back with its attributes; a missing variable reads as 0 and fails the comparison.
 */
#include "engine/boot/order/boot_menu_hooks.h"

#include <gtest/gtest.h>

#include "builds/hook_tables.h"
#include "engine/setup_engine.h"
#include "tests/support/host_firmware.h"

namespace {

TEST(BootMenuHotKey, MarksThePopupAsCalledForThisStartOnly) {
  HostFirmware firmware;
  BuildConfiguration build{.name = "SetupUi", .hooks = &kSetupUiHooks};
  SetupEngine engine(nullptr, build, EngineNeeds{});

  BootMenuHotKeyDefault(engine);
  uint32_t attributes = 0;
  EXPECT_EQ(BbsPopupCalledVariable().ReadAs<uint32_t>(&attributes).ValueOr(0), 0x55AA55AAu);
  EXPECT_EQ(attributes, kVariableBootAccess);
}

}  // namespace
