#include "builds/processor_hooks.h"

#include <gtest/gtest.h>

#include "builds/hook_tables.h"
#include "engine/setup_engine.h"
#include "tests/support/host_firmware.h"
#include "uefi/host/fake_machine.h"

namespace {

constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
constexpr uint32_t kPackageType2 = 0x2000'0000;

class ProcessorHooksTest : public testing::Test {
 protected:
  ProcessorHooksTest() {
    engine_.setupData().variables = {{.name = u"Setup"},
                                     {.vendor = kZebSetupGuid, .name = u"ZebSetup"},
                                     {.name = u"Other"},
                                     {.vendor = kZebSetupGuid, .name = u"ZebSetup"}};
    // The two entries of the processor's variable hold different values in the cache.
    VariableCache& cache = engine_.variableCache();
    EXPECT_EQ(cache.VarCacheBuild(nullptr), EFI_SUCCESS);
    for (VariableIndex index : {1, 3}) {
      const uint8_t value[] = {static_cast<uint8_t>(index), 0xAB};
      EXPECT_EQ(cache.VarCacheAccess(kCacheWrite, *cache.VarCache(), index, 0, value), EFI_SUCCESS);
    }
  }
  ~ProcessorHooksTest() override { static_cast<FakeMachine&>(DefaultMachine()).Clear(); }

  void Processor(uint32_t eax, uint32_t ebx) {
    static_cast<FakeMachine&>(DefaultMachine()).cpuid[{kExtendedSignatureLeaf, 0}] = {eax, ebx, 0, 0};
  }
  void FireFormsFilter(const HookTable& table) { HookCallVoid(engine_, table.setupFormsFilter, nullptr); }

  HostFirmware firmware_;
  BuildConfiguration build_{.name = "SetupUiB", .hooks = &kSetupUiBHooks};
  SetupEngine engine_{nullptr, build_};
};

TEST_F(ProcessorHooksTest, TheSecondBuildKeepsTheLastZebSetupEntryOnItsProcessor) {
  Processor(0x0087'0F10, kPackageType2 | 0x1234);  // stepping bits outside the mask do not matter
  FireFormsFilter(kSetupUiBHooks);
  EXPECT_EQ(engine_.processorSetup().value, (std::vector<uint8_t>{3, 0xAB}));
  EXPECT_TRUE(engine_.processorSetup().present);
}

TEST_F(ProcessorHooksTest, OtherProcessorsLeaveEverythingAlone) {
  const struct {
    const char* what;
    uint32_t eax, ebx;
    const HookTable* table;
  } cases[] = {
      {"the first build's family on the second build", 0x0080'0F00, kPackageType2, &kSetupUiBHooks},
      {"the right family in another package", 0x0087'0F00, 0x1000'0000, &kSetupUiBHooks},
      {"the second build's family on the first build", 0x0087'0F00, kPackageType2, &kSetupUiHooks},
  };
  for (const auto& other : cases) {
    Processor(other.eax, other.ebx);
    FireFormsFilter(*other.table);
    EXPECT_FALSE(engine_.processorSetup().present) << other.what;
  }
  // The first build's own families are recognised by its two hooks.
  Processor(0x0081'0F00, kPackageType2);
  FireFormsFilter(kSetupUiHooks);
  EXPECT_TRUE(engine_.processorSetup().present);
}

TEST_F(ProcessorHooksTest, TheProbeReadsZebSetupIntoItsFixedBuffer) {
  Processor(0x0087'0F00, kPackageType2);
  std::vector<uint8_t> large(kZebSetupProbeSize + 1, 0x5A);
  ASSERT_EQ(gRuntime->SetVariable(u"ZebSetup", &kZebSetupGuid, kVariableNvBootRuntime, large.size(), large.data()),
            EFI_SUCCESS);
  EXPECT_EQ(ZebSetupVarProbe(kSignatureFamily17Models70), EFI_BUFFER_TOO_SMALL);
  large.resize(kZebSetupProbeSize);
  ASSERT_EQ(gRuntime->SetVariable(u"ZebSetup", &kZebSetupGuid, kVariableNvBootRuntime, large.size(), large.data()),
            EFI_SUCCESS);
  EXPECT_EQ(ZebSetupVarProbe(kSignatureFamily17Models70), EFI_SUCCESS);
  EXPECT_EQ(ZebSetupVarProbe(kSignatureFamily17Models00), EFI_UNSUPPORTED);
}

}  // namespace
