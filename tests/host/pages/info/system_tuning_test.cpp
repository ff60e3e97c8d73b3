/*
 * Checks that setting a tuning profile writes the profile byte and the overclock bytes into
 * working copies of two setup variables and asks for one reset, and that overclock bytes which
 * later differ turn the profile to Customized. The fixture is itself the needs interface given to
 * the object under test, so reset requests land in its own counter. Tests edit store bytes in
 * place, call the set, check or sync method, then read the same bytes back. The last test runs
 * first without the stores and then with one that is too short.
 */
#include "pages/info/system_tuning.h"

#include <gtest/gtest.h>

#include "tests/host/pages/info/info_fakes.h"
#include "tests/support/host_firmware.h"

namespace {

class SystemTuningTest : public testing::Test, protected SystemTuningNeeds {
 protected:
  // The stores must be filled before a test calls Profile() or Oc(), which index into them
  // directly.
  SystemTuningTest() { StoresFill(copies_); }
  void SetResetPending() override { ++resets_; }

  // Returns a reference into the working copy, so an assignment through it changes the store that
  // the code under test reads.
  uint8_t& Profile() { return copies_(kPlatformSetupVariable.name, kPlatformSetupVariable.vendor)[458]; }
  uint8_t& Oc(size_t at) { return copies_(kOcmrSettingsVariable.name, kOcmrSettingsVariable.vendor)[at]; }

  HostFirmware firmware_;
  WorkingCopies copies_{firmware_};
  SystemTuning tuning_{*this};
  int resets_ = 0;
};

TEST_F(SystemTuningTest, EachProfileSetsTheOverclockBytesAndAsksForAReset) {
  const struct {
    TuningProfile profile;
    uint8_t ecoMode, precisionBoost;
  } cases[] = {{TuningProfile::PowerSaving, 1, 0}, {TuningProfile::Normal, 0, 0}, {TuningProfile::OrbaOptimal, 0, 1}};
  // Starting from Customized makes the first case a real change; setting the stored profile again
  // asks for no reset, as the check after the loop shows.
  Profile() = Raw(TuningProfile::Customized);
  for (const auto& choice : cases) {
    const int resetsBefore = resets_;
    tuning_.TuningProfileSet(Raw(choice.profile));
    EXPECT_EQ(Profile(), Raw(choice.profile));
    EXPECT_EQ(Oc(ocmr::kEcoMode), choice.ecoMode);
    EXPECT_EQ(Oc(ocmr::kPrecisionBoost), choice.precisionBoost);
    EXPECT_EQ(resets_, resetsBefore + 1);
  }
  tuning_.TuningProfileSet(Raw(TuningProfile::OrbaOptimal));
  EXPECT_EQ(resets_, 3) << "the same profile again changes nothing";
  Oc(ocmr::kEcoMode) = 2;
  tuning_.TuningProfileSet(Raw(TuningProfile::Customized));
  EXPECT_EQ(Oc(ocmr::kEcoMode), 2) << "Customized keeps the user's settings";
  tuning_.TuningProfileSet(SystemTuning::kProfileCount);
  EXPECT_EQ(Profile(), Raw(TuningProfile::Customized)) << "no such profile";

  const auto choice = tuning_.TuningProfileGet();
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->profile, Raw(TuningProfile::Customized));
  EXPECT_EQ(choice->count, 4);
}

TEST_F(SystemTuningTest, NormalAfterPowerSavingClearsEcoMode) {
  Profile() = Raw(TuningProfile::Normal);
  tuning_.TuningProfileSync();
  tuning_.TuningProfileSet(Raw(TuningProfile::PowerSaving));
  EXPECT_EQ(Oc(ocmr::kEcoMode), 1);
  tuning_.TuningProfileSet(Raw(TuningProfile::Normal));
  EXPECT_EQ(Oc(ocmr::kEcoMode), 0);
  // Two profile changes give two resets, so the sync before them asks for none.
  EXPECT_EQ(resets_, 2);
}

TEST_F(SystemTuningTest, AChangeByHandMakesTheProfileCustomizedButAChosenProfileStays) {
  Profile() = Raw(TuningProfile::Normal);
  tuning_.TuningProfileCheck();  // remembers the bytes as they stand
  EXPECT_EQ(Profile(), Raw(TuningProfile::Normal));

  // The profile's own bytes are no change by hand.
  tuning_.TuningProfileSet(Raw(TuningProfile::OrbaOptimal));
  tuning_.TuningProfileCheck();
  EXPECT_EQ(Profile(), Raw(TuningProfile::OrbaOptimal));

  // OrbaOptimal wrote 1 here, so 2 is a difference that the check must notice.
  Oc(ocmr::kPrecisionBoost) = 2;
  tuning_.TuningProfileCheck();
  EXPECT_EQ(Profile(), Raw(TuningProfile::Customized));

  // After a sync the bytes as they are count as remembered.
  Profile() = Raw(TuningProfile::Normal);
  tuning_.TuningProfileSync();
  tuning_.TuningProfileCheck();
  EXPECT_EQ(Profile(), Raw(TuningProfile::Normal));
}

TEST(SystemTuningMissingTest, WithoutTheStoresNothingChanges) {
  HostFirmware firmware;
  struct : SystemTuningNeeds {
    void SetResetPending() override { ++resets; }
    int resets = 0;
  } needs;
  SystemTuning tuning{needs};
  EXPECT_EQ(tuning.TuningProfileGet(), std::nullopt);
  tuning.TuningProfileSet(Raw(TuningProfile::PowerSaving));
  tuning.TuningProfileCheck();
  EXPECT_EQ(needs.resets, 0);

  // The stores appear only after `tuning` was built, yet the next set writes to them, so they
  // cannot be looked up once at construction.
  WorkingCopies copies{firmware};
  copies(kPlatformSetupVariable.name, kPlatformSetupVariable.vendor).assign(kPlatformSetupSize, 0);
  copies(kOcmrSettingsVariable.name, kOcmrSettingsVariable.vendor).assign(4, 0);  // too short
  copies(kPlatformSetupVariable.name, kPlatformSetupVariable.vendor)[458] = Raw(TuningProfile::Normal);
  tuning.TuningProfileSet(Raw(TuningProfile::PowerSaving));
  // The profile byte is still written although the overclock store is skipped: one store being too
  // short does not stop the write to the other.
  EXPECT_EQ(copies(kPlatformSetupVariable.name, kPlatformSetupVariable.vendor)[458], Raw(TuningProfile::PowerSaving));
  EXPECT_EQ(copies(kOcmrSettingsVariable.name, kOcmrSettingsVariable.vendor), std::vector<uint8_t>(4, 0))
      << "a short overclock store is left alone";
}

}  // namespace
