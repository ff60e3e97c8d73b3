// The TPM fields that loading defaults takes from the platform: its TPM record, the interface that does not
// answer, and the PCR banks.
#include "engine/platform/tpm_defaults.h"

#include <gtest/gtest.h>

#include "engine/platform/platform_setup.h"
#include "protocols/platform_security.h"
#include "tests/host/engine/platform/bare_engine.h"
#include "tests/host/engine/platform/working_copies.h"
#include "tests/support/host_variables.h"
#include "uefi/host/fake_machine.h"

namespace {

constexpr uint8_t kUntouched = 0xAA;
constexpr size_t kFieldsSize = 40;

class TpmDefaultsTest : public testing::Test {
 protected:
  TpmDefaultsTest() {
    VariableRecord setup{.vendor = kPlatformSetupVariable.vendor, .name = u"Setup"};
    setup.flags.efiVarStore = true;
    engine_.setupData().variables.push_back(setup);
    firmware_.variables().Seed(u"Setup", kPlatformSetupVariable.vendor, kVariableNvBootRuntime,
                               std::vector<uint8_t>(kFieldsSize, kUntouched));
    EXPECT_EQ(engine_.variableCache().VarCacheBuild(nullptr), EFI_SUCCESS);
    for (size_t i = 0; i < tpm_.bytes.size(); ++i) tpm_.bytes[i] = uint8_t(0x40 + i);
    copies_(u"Setup", kPlatformSetupVariable.vendor).assign(kPlatformSetupSize, 0);
  }
  ~TpmDefaultsTest() override { HostMachine().Clear(); }

  void InstallTpm() {
    Handle handle = nullptr;
    ASSERT_EQ(firmware_.protocols().Install(&handle, &TpmDataProtocol::kGuid, InterfaceType::Native, &tpm_),
              EFI_SUCCESS);
  }
  std::vector<uint8_t> Fields() {
    const PoolBuffer& entry = (*engine_.variableCache().VarCache())[0];
    return {entry.begin(), entry.end()};
  }

  HostFirmware firmware_;
  WorkingCopies copies_{firmware_};
  BareEngine bare_{firmware_};
  SetupEngine& engine_ = bare_.engine;
  TpmDataProtocol tpm_{};
};

TEST_F(TpmDefaultsTest, CopiesTheRecordAndThePcrBanks) {
  TpmDefaultsApply(engine_);
  EXPECT_EQ(Fields(), std::vector<uint8_t>(kFieldsSize, kUntouched)) << "no TPM record";

  InstallTpm();
  firmware_.variables().Seed(u"PCRBitmap", kPcrBitmapGuid, kVariableNvBootRuntime,
                             std::vector<uint8_t>{0b10110, 0xFF, 0, 0});
  TpmDefaultsApply(engine_);
  std::vector<uint8_t> expected(kFieldsSize, kUntouched);
  const std::pair<size_t, size_t> copied[] = {{20, 19}, {17, 3},  {9, 4},   {16, 8},  {10, 9}, {11, 10},
                                              {12, 11}, {14, 12}, {15, 13}, {19, 14}, {25, 23}};
  for (auto [field, record] : copied) expected[field] = tpm_.bytes[record];
  expected[18] = 0;
  const uint8_t banks[] = {0, 2, 4, 0, 0x10};
  std::copy(std::begin(banks), std::end(banks), expected.begin() + 28);
  EXPECT_EQ(Fields(), expected);
}

TEST_F(TpmDefaultsTest, MarksAnInterfaceThatDoesNotAnswerOnlyWhenTpmSupportIsOn) {
  InstallTpm();
  HostMachine().memory[kTpmInterfaceAddress] = kTpmInterfaceMissing;
  TpmDefaultsApply(engine_);
  EXPECT_EQ(Fields()[18], 0);
  EXPECT_EQ(Fields()[28], 0) << "no PCR bitmap";

  copies_(u"Setup", kPlatformSetupVariable.vendor)[platform_setup::kTpmSupport] = 1;
  TpmDefaultsApply(engine_);
  EXPECT_EQ(Fields()[18], 1);
  HostMachine().memory[kTpmInterfaceAddress] = 0;
  TpmDefaultsApply(engine_);
  EXPECT_EQ(Fields()[18], 0);
}

}  // namespace
