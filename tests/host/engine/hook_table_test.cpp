#include "engine/hook_table.h"

#include <gtest/gtest.h>

#include "builds/hook_tables.h"
#include "engine/setup_engine.h"
#include "tests/support/host_firmware.h"

namespace {

// What the hook functions below did, in order.
std::vector<std::string> gCalls;

void First(SetupEngine&) { gCalls.push_back("first"); }
void Second(SetupEngine&) { gCalls.push_back("second"); }
void Fallback(SetupEngine&) { gCalls.push_back("default"); }
uint64_t ReturnsOne(SetupEngine&) { return 0x01; }
uint64_t ReturnsHundred(SetupEngine&) { return 0x100; }
uint64_t ReturnsTwo(SetupEngine&) { return 0x02; }
uint64_t Seven(SetupEngine&, void*) { return 7; }
uint64_t Nine(SetupEngine&, void* pointer) { return pointer ? 9 : 0; }
uint32_t ScribblesOnTheKey(SetupEngine&, HookKeyRecord& key) {
  const uint32_t seen = key[0];
  key[0] = 0xEE;
  return seen;
}

class HookTableTest : public testing::Test {
 protected:
  HookTableTest() { gCalls.clear(); }

  HostFirmware firmware_;
  HookTable table_;
  BuildConfiguration build_{.name = "test", .hooks = &table_};
  SetupEngine engine_{nullptr, build_};
};

TEST_F(HookTableTest, RunsTheListInOrderOrTheDefaultOnlyWhenTheListIsAbsent) {
  HookCallVoid(engine_, HookList<VoidHook>{}, Fallback);
  HookCallVoid(engine_, HookList<VoidHook>{Hook("first", First), kEmpty, Hook("second", Second)}, Fallback);
  HookCallVoid(engine_, HookList<VoidHook>{}, nullptr);
  HookCallVoid(engine_, HookList<VoidHook>{Pending("NotHereYet")}, Fallback);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"default", "first", "second"}));

  // A present list with no entries runs nothing, not even its default.
  HookCallVoid(engine_, HookList<VoidHook>(kNoHookEntries), Fallback);
  EXPECT_EQ(gCalls.size(), 3u);
}

TEST_F(HookTableTest, CombinesResultsAsEachCallPointSays) {
  EXPECT_EQ(HookPostPasswordCheck(engine_, {Hook("one", ReturnsOne), Hook("hundred", ReturnsHundred)}, nullptr), 0x01);
  EXPECT_EQ(HookPostPasswordCheck(engine_, {}, ReturnsTwo), 0x02);

  int target = 0;
  EXPECT_EQ(HookCallPtr(engine_, {Hook("seven", Seven), Hook("nine", Nine)}, nullptr, &target), 9u);
  EXPECT_EQ(HookCallPtr(engine_, {}, Seven, &target), 7u);
  EXPECT_EQ(HookCallPtr(engine_, HookList<PointerHook>(kNoHookEntries), Seven, &target), 0u);
}

TEST_F(HookTableTest, EveryKeyMappingFunctionSeesTheKeyAsItCame) {
  HookKeyRecord key{};
  key[0] = 0x17;
  const HookList<KeyMapHook> list{Hook("a", ScribblesOnTheKey), Hook("b", ScribblesOnTheKey)};
  EXPECT_EQ(HookMapKeyAction(engine_, list, nullptr, key), 0x17u);
  EXPECT_EQ(HookMapKeyAction(engine_, {}, ScribblesOnTheKey, key), 0x17u);
  EXPECT_EQ(key[0], 0x17);
}

std::vector<std::string_view> Names(const HookList<VoidHook>& list) {
  std::vector<std::string_view> names;
  for (const HookEntry<VoidHook>& entry : list.entries()) names.push_back(entry.name);
  return names;
}

// The two lists in which the builds differ, as they run.
TEST(HookTables, TheBuildsDifferInTheirProcessorHooks) {
  EXPECT_EQ(Names(kSetupUiHooks.beforeSetupReset),
            (std::vector<std::string_view>{"ResetHookClearCmosFlag", "empty", "empty", "empty",
                                           "SataSettingsPreservationOff"}));
  EXPECT_EQ(Names(kSetupUiBHooks.beforeSetupReset),
            (std::vector<std::string_view>{"ResetHookClearCmosFlag", "ZebSetupVarProbeHook", "empty", "empty",
                                           "SataSettingsPreservationOff"}));
  EXPECT_EQ(Names(kSetupUiHooks.setupFormsFilter),
            (std::vector<std::string_view>{"SetupFormsAdjust", "ZebSetupVarCopyHook", "ZebSetupVarCopyHook"}));
  EXPECT_EQ(Names(kSetupUiBHooks.setupFormsFilter),
            (std::vector<std::string_view>{"SetupFormsAdjust", "ZebSetupVarCopyHook"}));

  // Every hook is in both tables; only the spare hook 0x27 has an empty list, so its default never runs either.
  size_t present = 0;
  kSetupUiHooks.ForEach([&](HookId id, const auto& list) {
    EXPECT_TRUE(list.present()) << std::hex << Raw(id);
    EXPECT_EQ(list.entries().empty(), id == HookId::Spare27) << std::hex << Raw(id);
    ++present;
  });
  EXPECT_EQ(present, 39u);
}

}  // namespace
