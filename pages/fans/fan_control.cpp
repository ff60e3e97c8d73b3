#include "pages/fans/fan_control.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "pages/fans/fan_registers.h"
#include "protocols/board_info.h"
#include "protocols/board_stores.h"
#include "protocols/fan_curve_data.h"
#include "protocols/setup_services.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/hardware.h"
#include "uefi/variable.h"

const std::array<FanTableEntry, kFanTableSize> kFanTable = {{
    {fan_type::kCpu, Str::FanNameCpu, 0},
    {fan_type::kChassis1, Str::FanNameChassis1, 1},
    {fan_type::kChassis2, Str::FanNameChassis2, 1},
}};

static_assert(sizeof(FanCurveBlock) == FanCurveDataProtocol::kRecordSize);
static_assert(kFanTableSize == FanCurveDataProtocol::kFans && kFanTableSize == kVentraFanCount);

namespace {

constexpr size_t kCpuFan = 0;
constexpr uint32_t kFullDuty = 255;
constexpr uint32_t kFullPercent = 100;
constexpr uint32_t kManualLastTemperature = ventra::kMaximumTemperature;
constexpr uint32_t kManualPointSpacing = 5;

// The minimum duties of a fan that has not been calibrated for its variant: 20 % on PWM, 60 % on DC.
constexpr uint32_t kPwmMinimumDuty = 51;
constexpr uint32_t kDcMinimumDuty = 153;

// Full Speed runs at full duty from 0 C.
constexpr FanCurve kFullSpeedCurve = {{0, 100, 100, 100, 100}, {kFullDuty, kFullDuty, kFullDuty, kFullDuty, kFullDuty}};

// A fan's feature byte in "SetupHWMFeatures": 1 puts a fan whose control type is "by feature" on DC control.
constexpr size_t kFeatureByte[kFanTableSize] = {0, 2, 3};
constexpr uint8_t kFeatureDc = 1;

// "VentraConfig": a profile record is five temperatures and four duties; the fifth duty is full duty. Each fan has
// a record for each variant.
constexpr size_t kVariantsPerFan = 2;
constexpr size_t kProfileDuties = 4;

std::optional<size_t> FanIndexOf(uint32_t fanType) {
  for (size_t fan = 0; fan < kFanTable.size(); ++fan)
    if (kFanTable[fan].fanType == fanType) return fan;
  return std::nullopt;
}

size_t VariantOffset(FanControlVariant variant) { return variant == FanControlVariant::Dc ? 1 : 0; }

// A variable of exactly `N` bytes; none when it is missing or of another size.
template <size_t N>
std::optional<std::array<uint8_t, N>> ReadExactly(const Variable& variable) {
  std::array<uint8_t, N> bytes{};
  const Result<size_t> size = variable.ReadInto(bytes);
  if (!size || *size != N) return std::nullopt;
  return bytes;
}

// The engine's working copy of a setting store, at least `size` bytes; empty when there is none.
MutableBytes SettingStore(const Variable& store, size_t size) {
  auto* services = LocateProtocol<SetupServicesProtocol>();
  if (!services) return {};
  void* buffer = nullptr;
  size_t found = 0;
  if (Failed(services->SvcFindVariable(store.name, &store.vendor, &buffer, &found)) || !buffer || found < size)
    return {};
  return {static_cast<uint8_t*>(buffer), found};
}

// How many degrees the board's fan headers sit from the processor's sensor; 0 when the board cannot say.
uint8_t FanTemperatureOffset() {
  auto* registers = LocateProtocol<BoardRegisterAccessProtocol>();
  uint64_t revision = 0;
  uint8_t offset = 0;
  if (!registers || Failed(registers->Ready(&revision))) return 0;
  if (Failed(registers->Read(board_reg::kFanTemperatureOffset, &offset))) return 0;
  return offset;
}

// Temperatures are bytes: an offset never takes one below 0 or above 255.
uint32_t Lower(uint32_t value, uint32_t by) { return value > by ? value - by : 0; }
uint32_t Raise(uint32_t value, uint32_t by) { return std::min<uint32_t>(value + by, UINT8_MAX); }

// What one load reads: each store as bytes (zeros when it is missing), each variable when it was there.
struct FanSources {
  std::array<uint8_t, kVentraSize> ventra{};
  std::array<uint8_t, kVentraConfigSize> config{};
  std::optional<std::array<uint8_t, kFanCalibrateDataSize>> calibration;
  std::array<uint32_t, kVentraFanCount> calibrated{};
  std::optional<std::array<uint8_t, kSetupHwmFeaturesSize>> features;
  uint8_t headerOffset = 0;
};

FanSources SourcesRead() {
  FanSources sources;
  sources.calibration = ReadExactly<kFanCalibrateDataSize>(kFanCalibrateDataVariable);
  if (const auto flags = ReadExactly<kFanCalibrateFlagSize>(kFanCalibrateFlagVariable))
    std::memcpy(sources.calibrated.data(), flags->data(), kFanCalibrateFlagSize);
  if (const MutableBytes ventra = SettingStore(kVentraVariable, kVentraSize); !ventra.empty())
    std::copy_n(ventra.begin(), kVentraSize, sources.ventra.begin());
  if (const MutableBytes config = SettingStore(kVentraConfigVariable, kVentraConfigSize); !config.empty())
    std::copy_n(config.begin(), kVentraConfigSize, sources.config.begin());
  sources.headerOffset = FanTemperatureOffset();
  sources.features = ReadExactly<kSetupHwmFeaturesSize>(kSetupHwmFeaturesVariable);
  return sources;
}

// The Standard, Turbo and Silent curves of one block from its profile record and offsets.
void ProfilesLoad(FanCurveBlock& block, const FanSources& sources, size_t fan, FanControlVariant variant) {
  const size_t v = VariantOffset(variant);
  const uint8_t* record = sources.config.data() + kVentraProfileSize * (kVariantsPerFan * fan + v);
  const uint8_t* turbo = sources.config.data() + kVentraTurboOffsets + kVentraOffsetsPerVariant * v;
  const uint8_t* silent = sources.config.data() + kVentraSilentOffsets + kVentraOffsetsPerVariant * v;
  for (size_t i = 0; i < kFanCurvePoints; ++i) {
    block.standard.x[i] = record[i];
    block.turbo.x[i] = Lower(record[i], turbo[i]);
    block.silent.x[i] = Raise(record[i], silent[i]);
  }
  for (size_t i = 0; i < kFanCurvePoints; ++i) {
    const uint32_t duty = i < kProfileDuties ? record[kFanCurvePoints + i] : kFullDuty;
    block.standard.y[i] = block.turbo.y[i] = block.silent.y[i] = duty;
  }
  // The board's fan temperature offset moves the processor fan's inner profile points that many degrees down.
  if (fan != kCpuFan) return;
  const size_t shifted = variant == FanControlVariant::Dc ? 1 : 2;
  for (FanCurve* curve : {&block.standard, &block.turbo, &block.silent})
    for (size_t i = 1; i <= shifted; ++i) curve->x[i] = Lower(curve->x[i], sources.headerOffset);
}

// The Manual curve from the fan's bytes of "Ventra" for the block's variant.
void ManualLoad(FanCurveBlock& block, const uint8_t* store, FanControlVariant variant) {
  const size_t v = VariantOffset(variant);
  block.manual.x = {block.firstManualTemperature, store[ventra::kManualFirstTemperature + v],
                    store[ventra::kManualSecondTemperature + v], store[ventra::kManualThirdTemperature],
                    kManualLastTemperature};
  block.manual.y = {block.minimumDuty, FanDutyOfPercent(store[ventra::kManualFirstDuty + v]),
                    FanDutyOfPercent(store[ventra::kManualSecondDuty + v]),
                    FanDutyOfPercent(store[ventra::kManualThirdDuty]), kFullDuty};
}

}  // namespace

uint32_t FanDutyOfPercent(uint32_t percent) {
  // p x 255 / 100 rounded; a stored percentage past 100 means full duty.
  return (std::min(percent, kFullPercent) * kFullDuty * 2 + kFullPercent) / (2 * kFullPercent);
}

uint32_t FanPercentOfDuty(uint32_t duty) { return (duty * kFullPercent * 2 + kFullDuty) / (2 * kFullDuty); }

void FanManualNormalize(FanCurve& manual, uint32_t first) {
  auto& x = manual.x;
  x[0] = first;
  for (size_t i = 1; i < kFanCurvePoints; ++i) x[i] = std::max<uint32_t>(x[i], first + kManualPointSpacing * (i - 1));
  x[4] = std::min(x[4], kManualLastTemperature);
  x[3] = std::min(x[3], x[4]);
  x[2] = std::min(x[2], x[3] - kManualPointSpacing);
  x[1] = std::min(x[1], x[2] - kManualPointSpacing);
}

FanControl::FanControl() {
  for (size_t fan = 0; fan < kFanTable.size(); ++fan) {
    for (const FanControlVariant variant : {FanControlVariant::Pwm, FanControlVariant::Dc}) {
      FanCurveBlock& block = Static(fan, variant);
      block.fanType = kFanTable[fan].fanType;
      block.controlVariant = variant;
      block.fanOffSupported = fan != kCpuFan && variant == FanControlVariant::Dc;
      block.fullSpeed = kFullSpeedCurve;
      block.minimumDuty = variant == FanControlVariant::Dc ? kDcMinimumDuty : kPwmMinimumDuty;
    }
  }
}

const FanCurveBlock* FanControl::CurrentBlock(uint32_t fanType) const {
  const std::optional<size_t> fan = FanIndexOf(fanType);
  return fan ? &current_[*fan] : nullptr;
}

void FanControl::FanDataLoad() {
  const FanSources sources = SourcesRead();
  fanCount_ = kFanTableSize;

  std::array<FanControlVariant, kFanTableSize> chosen{};
  for (size_t fan = 0; fan < kFanTable.size(); ++fan) {
    const uint8_t* store = sources.ventra.data() + kVentraFanSize * fan;
    const uint8_t control = store[ventra::kControlType];
    const bool byFeature = control == ventra::kControlFullSpeed || control == ventra::kControlByFeature;
    const bool dc = control == ventra::kControlDc ||
                    (byFeature && sources.features && (*sources.features)[kFeatureByte[fan]] == kFeatureDc);
    chosen[fan] = dc ? FanControlVariant::Dc : FanControlVariant::Pwm;

    FanCurveBlock& pwm = Static(fan, FanControlVariant::Pwm);
    FanCurveBlock& dcBlock = Static(fan, FanControlVariant::Dc);
    const FanMode mode =
        control == ventra::kControlFullSpeed ? FanMode::FullSpeed : static_cast<FanMode>(store[ventra::kProfileMode]);
    pwm.mode = dcBlock.mode = mode;
    if (fan == kCpuFan) {
      pwm.controlVariant = dcBlock.controlVariant = FanControlVariant::Fixed;
      pwm.fanOff = dcBlock.fanOff = 0;
    } else {
      pwm.fanOff = 0;
      dcBlock.fanOff = store[ventra::kFanOff];
    }

    // Only the chosen variant learns its calibrated minimum duty, and only from data measured on that variant.
    const uint32_t calibratedOn = sources.calibrated[fan];
    const std::optional<uint32_t> calibrated =
        sources.calibration ? std::optional(FanDutyOfPercent((*sources.calibration)[fan])) : std::nullopt;
    if (dc) {
      dcBlock.minimumDuty = calibratedOn == kFanCalibratedDc && calibrated ? *calibrated : kDcMinimumDuty;
    } else {
      pwm.minimumDuty = calibratedOn == kFanCalibratedPwm && calibrated ? *calibrated : kPwmMinimumDuty;
    }

    for (const FanControlVariant variant : {FanControlVariant::Pwm, FanControlVariant::Dc}) {
      FanCurveBlock& block = Static(fan, variant);
      ProfilesLoad(block, sources, fan, variant);
      ManualLoad(block, store, variant);
    }
  }

  for (FanCurveBlock& block : static_) FanManualNormalize(block.manual, block.firstManualTemperature);
  for (size_t fan = 0; fan < kFanTable.size(); ++fan) current_[fan] = Static(fan, chosen[fan]);

  Result<InstalledProtocol> published = InstalledProtocol::Install(FanCurveDataProtocol::kGuid, current_.data());
  if (!published) {
    DebugPrint("fans: the fan curves could not be published: %r", published.status());
    return;
  }
  published_.push_back(*std::move(published));
}

void FanControl::FanSelectVariant(uint32_t fanType, FanControlVariant variant) {
  const std::optional<size_t> fan = FanIndexOf(fanType);
  if (!fan) return;
  const bool switchable = variant == FanControlVariant::Dc || variant == FanControlVariant::Pwm;
  if (*fan != kCpuFan && switchable) {
    const uint32_t bit = fanType == fan_type::kChassis1 ? fan_header::kChassis1Bit : fan_header::kChassis2Bit;
    const uint32_t mode = PhysicalReadAs<uint32_t>(fan_header::kModeRegister);
    if (variant == FanControlVariant::Pwm) {
      PhysicalWriteAs<uint32_t>(fan_header::kModeRegister, mode & ~bit);
    } else {
      PhysicalWriteAs<uint32_t>(fan_header::kModeRegister, mode | bit);
      const uint32_t power = PhysicalReadAs<uint32_t>(fan_header::kPowerRegister);
      PhysicalWriteAs<uint32_t>(fan_header::kPowerRegister, power & ~bit);
    }
  }
  current_[*fan] = Static(*fan, variant);
}

void FanControl::FanApplySettings(uint32_t fanType, FanMode mode, const FanCurve& curve, FanControlVariant variant,
                                  bool fanOff) {
  const std::optional<size_t> found = FanIndexOf(fanType);
  if (!found) return;
  const size_t fan = *found;
  auto* chip = LocateProtocol<MonitorChipAccessProtocol>();
  const MutableBytes ventra = SettingStore(kVentraVariable, kVentraSize);
  if (ventra.empty()) return;
  uint8_t* store = ventra.data() + kVentraFanSize * fan;

  // The processor fan has one variant; applying a setting to it runs its profiles on three points.
  if (fan == kCpuFan) {
    if (variant == FanControlVariant::Fixed) variant = FanControlVariant::Pwm;
    Static(kCpuFan, FanControlVariant::Pwm).controlVariant = FanControlVariant::Pwm;
  }
  const bool dc = variant == FanControlVariant::Dc;
  const size_t v = VariantOffset(variant);
  if (mode != FanMode::FullSpeed) store[ventra::kControlType] = dc ? ventra::kControlDc : ventra::kControlPwm;
  FanCurveBlock& current = current_[fan];
  FanCurveBlock& block = Static(fan, variant);
  current.mode = mode;

  switch (mode) {
    case FanMode::Manual: {
      if (fan != kCpuFan && dc) store[ventra::kFanOff] = current.fanOff = fanOff;
      block.manual = current.manual = curve;
      store[ventra::kProfileMode] = static_cast<uint8_t>(FanMode::Manual);
      store[ventra::kManualFirstTemperature + v] = static_cast<uint8_t>(curve.x[1]);
      store[ventra::kManualSecondTemperature + v] = static_cast<uint8_t>(curve.x[2]);
      store[ventra::kManualThirdTemperature] = static_cast<uint8_t>(std::min(curve.x[3], kManualLastTemperature));
      const uint32_t minimum = current.minimumDuty;
      store[ventra::kManualFirstDuty + v] = static_cast<uint8_t>(FanPercentOfDuty(std::max(curve.y[1], minimum)));
      store[ventra::kManualSecondDuty + v] = static_cast<uint8_t>(FanPercentOfDuty(curve.y[2]));
      // A third point below the minimum duty cannot be run: the fan goes to full duty there.
      store[ventra::kManualThirdDuty] = static_cast<uint8_t>(
          curve.y[3] < minimum ? kFullPercent : std::min(FanPercentOfDuty(curve.y[3]), kFullPercent));
      break;
    }
    case FanMode::Standard:
    case FanMode::Silent:
    case FanMode::Turbo: store[ventra::kProfileMode] = static_cast<uint8_t>(mode); break;
    case FanMode::FullSpeed: store[ventra::kControlType] = ventra::kControlFullSpeed; break;
  }

  if (!chip) {
    DebugPrint("fans: no monitor chip; the settings of fan %u are stored but not programmed", fanType);
    return;
  }
  FanProgram(*chip, static_cast<ChipFan>(fan + 1), block, mode, fan != kCpuFan && fanOff);
}
