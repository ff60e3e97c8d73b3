#include "pages/info/system_tuning.h"

#include "engine/platform/platform_setup.h"
#include "protocols/board_stores.h"

namespace {

// Each profile's overclock bytes; Customized keeps what the user set.
struct ProfileSettings {
  TuningProfile profile;
  uint8_t ecoMode;
  uint8_t precisionBoost;
};
constexpr ProfileSettings kProfileSettings[] = {
    {TuningProfile::PowerSaving, 1, 0},
    {TuningProfile::Normal, 0, 0},
    {TuningProfile::OrbaOptimal, 0, 1},
};

// Both stores, or none when either is missing or too short to hold the bytes that tuning uses.
Result<MutableBytes> SetupCopy() {
  const MutableBytes setup = TRY(ServicesWorkingCopy(kPlatformSetupVariable));
  if (setup.size() <= board_setup::kTuningProfile) return EFI_BAD_BUFFER_SIZE;
  return setup;
}

Result<MutableBytes> OcCopy() {
  const MutableBytes oc = TRY(ServicesWorkingCopy(kOcmrSettingsVariable));
  if (oc.size() <= ocmr::kEcoMode || oc.size() <= ocmr::kPrecisionBoost) return EFI_BAD_BUFFER_SIZE;
  return oc;
}

void TuningProfileToOcSettings(uint8_t profile) {
  const auto oc = OcCopy();
  if (!oc) return;
  for (const ProfileSettings& settings : kProfileSettings) {
    if (Raw(settings.profile) != profile) continue;
    (*oc)[ocmr::kEcoMode] = settings.ecoMode;
    (*oc)[ocmr::kPrecisionBoost] = settings.precisionBoost;
  }
}

}  // namespace

std::optional<SystemTuning::OcBytes> SystemTuning::OcBytesRead() {
  const auto oc = OcCopy();
  if (!oc) return std::nullopt;
  return OcBytes{(*oc)[ocmr::kEcoMode], (*oc)[ocmr::kPrecisionBoost]};
}

std::optional<TuningChoice> SystemTuning::TuningProfileGet() const {
  const auto setup = SetupCopy();
  if (!setup) return std::nullopt;
  return TuningChoice{(*setup)[board_setup::kTuningProfile], kProfileCount};
}

void SystemTuning::TuningProfileSet(uint8_t profile) {
  const auto setup = SetupCopy();
  if (!setup || profile >= kProfileCount || (*setup)[board_setup::kTuningProfile] == profile) return;
  (*setup)[board_setup::kTuningProfile] = profile;
  TuningProfileToOcSettings(profile);
  // The bytes just set are the profile's own: a later check must not take them for a change by hand.
  Remember();
  needs_.SetResetPending();
}

void SystemTuning::Remember() {
  if (const auto setup = SetupCopy()) rememberedProfile_ = (*setup)[board_setup::kTuningProfile];
  rememberedOc_ = OcBytesRead();
}

void SystemTuning::TuningProfileSync() { Remember(); }

void SystemTuning::TuningProfileCheck() {
  const auto now = OcBytesRead();
  if (!now) return;
  if (!rememberedOc_) {
    rememberedOc_ = now;
    return;
  }
  if (*now == *rememberedOc_) return;
  if (const auto setup = SetupCopy()) (*setup)[board_setup::kTuningProfile] = Raw(TuningProfile::Customized);
}
