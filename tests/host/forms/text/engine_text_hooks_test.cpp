/*
 * Runs EngineTextHooks against a build's hook table, first empty and then filled. An empty table
 * leaves the default key map and colours in force and ignores rejected keys; a filled one takes
 * over.
 */
#include "forms/text/engine_text_hooks.h"

#include <gtest/gtest.h>

#include "engine/setup_engine.h"
#include "tests/support/host_firmware.h"

namespace {

size_t gRejected = 0;

// The hook's number comes back as a KeyAction: 14 for x is expected as Letter, 9 from EnterOnly as
// Enter.
uint32_t DefaultMap(SetupEngine&, HookKeyRecord& key) { return key[2] == 'x' ? 14 : 0; }
uint32_t EnterOnly(SetupEngine&, HookKeyRecord& key) { return key[2] == '\r' ? 9 : 0; }
void CountRejected(SetupEngine&) { ++gRejected; }
uint64_t GreenBoxes(SetupEngine&, const HookColorOutputs& outputs) {
  // An output pointer may be null, so it is tested before the write. The foreground is left alone
  // and keeps its default 0x0F.
  if (outputs[EngineTextHooks::kBoxBackgroundPosition]) *outputs[EngineTextHooks::kBoxBackgroundPosition] = 0x20;
  return 0;
}

TEST(EngineTextHooks, FiresTheBuildsHooksAndFallsBackToTheDefaults) {
  HostFirmware firmware;
  HookTable table;
  BuildConfiguration build{.name = "test", .hooks = &table};
  SetupEngine engine{nullptr, build};
  EngineTextHooks hooks(engine, DefaultMap);
  const KeyCodeData x{.key = {ScanCode::Null, u'x'}};
  const KeyCodeData enter{.key = {ScanCode::Null, u'\r'}};

  EXPECT_EQ(hooks.HookMapKeyAction(x), KeyAction::Letter);
  EXPECT_EQ(hooks.HookGetColorScheme().background, 0x10);
  hooks.HookRejectedKey();
  EXPECT_EQ(gRejected, 0u);

  // The table is filled after hooks was built, so the hooks must be looked up at each call.
  table.mapKeyAction = {Hook("enter only", EnterOnly)};
  table.rejectedKey = {Hook("count", CountRejected)};
  table.getColorScheme = {Hook("green", GreenBoxes)};
  // EnterOnly returns 0 for x, and DefaultMap is not asked afterwards: a build's hook replaces the
  // default.
  EXPECT_EQ(hooks.HookMapKeyAction(x), KeyAction::None);
  EXPECT_EQ(hooks.HookMapKeyAction(enter), KeyAction::Enter);
  hooks.HookRejectedKey();
  EXPECT_EQ(gRejected, 1u);
  const TextBoxColors colors = hooks.HookGetColorScheme();
  EXPECT_EQ(colors.foreground, 0x0F);
  EXPECT_EQ(colors.background, 0x20);
}

}  // namespace
