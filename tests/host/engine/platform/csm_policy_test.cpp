// The CSM state that a save settles in the platform's Setup, from the user's policy, secure boot and the platform's
// override, and what it drops when the CSM comes back on.
#include "engine/platform/csm_policy.h"

#include <gtest/gtest.h>

#include "engine/platform/platform_setup.h"
#include "engine/save/setup_save.h"
#include "engine/variables/variable_defaults.h"
#include "tests/host/engine/platform/working_copies.h"
#include "tests/support/host_variables.h"
#include "uefi/handles.h"

namespace {

using namespace platform_setup;

constexpr uint8_t kUntouched = 0xAA;

struct CsmCase {
  const char* name;
  uint8_t policy;
  uint8_t secureBoot;
  bool forceCsm;
  uint8_t stateAtStart;
  uint8_t expectedState;
  bool romPoliciesReset;
  bool defaultOrdersDropped;
};

class CsmPolicyTest : public testing::TestWithParam<CsmCase> {
 protected:
  void Seed(const Variable& variable, std::vector<uint8_t> data) {
    firmware_.variables().Seed(variable.name, variable.vendor, kVariableNvBootRuntime, data);
  }
  bool Stored(const Variable& variable) { return firmware_.variables().Find(variable.name, variable.vendor); }

  HostFirmware firmware_;
  WorkingCopies copies_{firmware_};
  CsmPolicy policy_;
};

TEST_P(CsmPolicyTest, TheFirstSaveSettlesTheState) {
  const CsmCase& c = GetParam();
  std::vector<uint8_t> stored(kPlatformSetupSize, kUntouched);
  stored[kCsmState] = c.stateAtStart;
  Seed(kPlatformSetupVariable, stored);
  Seed({u"VgaNotFoundFlag", kPlatformSetupVariable.vendor}, {1});
  if (c.forceCsm) Seed({u"ForceCsmEnable", kPlatformSetupVariable.vendor}, {1});
  Seed(kDefaultBootOrder, {1, 0});
  Seed(kDefaultLegacyDevOrder, {2, 0});
  std::vector<uint8_t>& setup = copies_(u"Setup", kPlatformSetupVariable.vendor);
  setup.assign(kPlatformSetupSize, kUntouched);
  setup[kCsmPolicy] = c.policy;
  copies_(u"SecureBootSetup", kSecureBootSetupGuid) = {c.secureBoot};

  policy_.ServicesStart();
  EXPECT_FALSE(Stored({u"VgaNotFoundFlag", kPlatformSetupVariable.vendor}));
  EXPECT_EQ(setup[kCsmState], kUntouched) << "nothing before the save";
  ProtocolSignal(save_signal::kBeforeSave);

  EXPECT_EQ(setup[kCsmState], c.expectedState);
  const std::vector<uint8_t> roms(setup.begin() + kOptionRomPolicies,
                                  setup.begin() + kOptionRomPolicies + kOptionRomPolicyDefaults.size());
  if (c.romPoliciesReset) {
    EXPECT_EQ(roms, std::vector<uint8_t>(kOptionRomPolicyDefaults.begin(), kOptionRomPolicyDefaults.end()));
  } else {
    EXPECT_EQ(roms, std::vector<uint8_t>(kOptionRomPolicyDefaults.size(), kUntouched));
  }
  EXPECT_EQ(!Stored(kDefaultBootOrder), c.defaultOrdersDropped);
  EXPECT_EQ(!Stored(kDefaultLegacyDevOrder), c.defaultOrdersDropped);

  // Later saves of the same setup leave the state alone.
  setup[kCsmState] = kUntouched;
  ProtocolSignal(save_signal::kBeforeSave);
  EXPECT_EQ(setup[kCsmState], kUntouched);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsmPolicyTest,
    testing::Values(CsmCase{"SecureBootTurnsTheCsmOff", 0, 1, false, kCsmDisabled, kCsmDisabled, true, false},
                    CsmCase{"ThePlatformForcesItOn", 0, 1, true, kCsmEnabled, kCsmEnabled, true, false},
                    CsmCase{"WithoutSecureBootItIsOn", 0, 0, false, kCsmEnabled, kCsmEnabled, true, false},
                    CsmCase{"TheUsersPolicyWins", kCsmDisabled, 0, true, kCsmEnabled, kCsmDisabled, false, false},
                    CsmCase{"BackOnDropsTheDefaultOrders", 0, 0, false, kCsmDisabled, kCsmEnabled, true, true}),
    [](const testing::TestParamInfo<CsmCase>& info) { return info.param.name; });

TEST(CsmPolicy, AnUnreadableSetupCountsAsCsmOnAtTheStart) {
  HostFirmware firmware;
  WorkingCopies copies{firmware};
  firmware.variables().Seed(kDefaultBootOrder.name, kDefaultBootOrder.vendor, kVariableNvBootRuntime,
                            std::vector<uint8_t>{1, 0});
  std::vector<uint8_t>& setup = copies(u"Setup", kPlatformSetupVariable.vendor);
  setup.assign(kPlatformSetupSize, 0);
  CsmPolicy policy;
  policy.ServicesStart();
  ProtocolSignal(save_signal::kBeforeSave);
  EXPECT_EQ(setup[kCsmState], kCsmEnabled);
  EXPECT_TRUE(firmware.variables().Find(kDefaultBootOrder.name, kDefaultBootOrder.vendor));

  // Without setup's copy of Setup a save changes nothing, and nothing fails.
  CsmPolicy second;
  std::vector<uint8_t>& shortCopy = copies(u"Setup", kPlatformSetupVariable.vendor);
  shortCopy.assign(kCsmState, 0);
  second.ServicesStart();
  ProtocolSignal(save_signal::kBeforeSave);
  EXPECT_EQ(shortCopy, std::vector<uint8_t>(kCsmState, 0));
}

}  // namespace
