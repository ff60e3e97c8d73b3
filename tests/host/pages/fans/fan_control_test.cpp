// The fan-control data: loading from the stores, the calibration and the board; switching variants; applying the
// fan page's choices into "Ventra" and the chip; and every source missing.
#include "pages/fans/fan_control.h"

#include <gtest/gtest.h>

#include <memory>

#include "protocols/board_info.h"
#include "protocols/board_stores.h"
#include "protocols/fan_curve_data.h"
#include "tests/host/board/monitor/sensors_rig.h"
#include "tests/host/engine/platform/working_copies.h"
#include "tests/host/pages/fans/recording_chip.h"
#include "tests/support/host_firmware.h"
#include "uefi/hardware.h"

namespace {

constexpr size_t kCpu = 0, kCha1 = 1, kCha2 = 2;
constexpr uint32_t kBoardOffset = 3;  // what the board's register 0x8290 holds

// Every profile record runs (30, 40, 50, 60, 70) over (60, 90, 120, 160); the first chassis fan's DC record is
// two degrees later and ten steps higher, so that the record's place shows.
std::vector<uint8_t> Config() {
  std::vector<uint8_t> config(kVentraConfigSize);
  for (size_t record = 0; record < kVentraProfileCount; ++record) {
    const uint8_t shift = record == 3 ? 2 : 0, lift = record == 3 ? 10 : 0;
    const uint8_t bytes[kVentraProfileSize] = {uint8_t(30 + shift), uint8_t(40 + shift), uint8_t(50 + shift),
                                               uint8_t(60 + shift), uint8_t(70 + shift), uint8_t(60 + lift),
                                               uint8_t(90 + lift),  uint8_t(120 + lift), uint8_t(160 + lift)};
    std::copy(std::begin(bytes), std::end(bytes), config.begin() + record * kVentraProfileSize);
  }
  const uint8_t turbo[] = {1, 2, 3, 4, 5, 5, 5, 5, 5, 5};
  const uint8_t silent[] = {2, 2, 2, 2, 2, 3, 3, 3, 3, 3};
  std::copy(std::begin(turbo), std::end(turbo), config.begin() + kVentraTurboOffsets);
  std::copy(std::begin(silent), std::end(silent), config.begin() + kVentraSilentOffsets);
  return config;
}

// The processor fan on PWM in Silent mode; the first chassis fan on DC in Manual mode with its fan off; the second
// at full speed whatever its mode byte says.
std::vector<uint8_t> Ventra() {
  std::vector<uint8_t> ventra(kVentraSize);
  ventra[ventra::kControlType] = ventra::kControlPwm;
  ventra[ventra::kProfileMode] = static_cast<uint8_t>(FanMode::Silent);
  uint8_t* cha1 = ventra.data() + kVentraFanSize;
  cha1[ventra::kControlType] = ventra::kControlDc;
  cha1[ventra::kProfileMode] = static_cast<uint8_t>(FanMode::Manual);
  cha1[ventra::kManualFirstTemperature + 1] = 28;
  cha1[ventra::kManualSecondTemperature + 1] = 30;
  cha1[ventra::kManualThirdTemperature] = 80;
  cha1[ventra::kManualFirstDuty + 1] = 40;
  cha1[ventra::kManualSecondDuty + 1] = 60;
  cha1[ventra::kManualThirdDuty] = 90;
  cha1[ventra::kFanOff] = 1;
  uint8_t* cha2 = ventra.data() + 2 * kVentraFanSize;
  cha2[ventra::kControlType] = ventra::kControlFullSpeed;
  cha2[ventra::kProfileMode] = static_cast<uint8_t>(FanMode::Turbo);
  return ventra;
}

void WriteVariable(const Variable& variable, Bytes bytes) {
  ASSERT_EQ(variable.Write(kVariableNvBootRuntime, bytes), EFI_SUCCESS);
}

class FanControlTest : public testing::Test {
 protected:
  FanControlTest() {
    ventra_ = Ventra();
    config_ = Config();
    // Calibrated minimums of 30 %, 50 % and 40 %, measured on PWM, DC and PWM.
    const uint8_t calibration[kFanCalibrateDataSize] = {30, 50, 40};
    const uint32_t measuredOn[kVentraFanCount] = {kFanCalibratedPwm, kFanCalibratedDc, kFanCalibratedPwm};
    WriteVariable(kFanCalibrateDataVariable, calibration);
    WriteVariable(kFanCalibrateFlagVariable, BytesOf(measuredOn));
    // The second chassis fan's control type leaves its variant to the feature flag, which says DC.
    std::array<uint8_t, kSetupHwmFeaturesSize> features{};
    features[3] = 1;
    WriteVariable(kSetupHwmFeaturesVariable, features);
  }

  uint8_t* FanStore(size_t fan) { return ventra_.data() + kVentraFanSize * fan; }

  HostFirmware firmware_;
  SensorsRig rig_;
  WorkingCopies copies_{firmware_};
  std::vector<uint8_t>& ventra_ = copies_(u"Ventra", kBoardStoreVendor);
  std::vector<uint8_t>& config_ = copies_(u"VentraConfig", kBoardStoreVendor);
  FanControl fans_;
};

TEST_F(FanControlTest, LoadsEveryFanFromTheStoresTheCalibrationAndTheBoard) {
  ASSERT_EQ(rig_.sensors->BoardRegister(board_reg::kFanTemperatureOffset), kBoardOffset);
  EXPECT_EQ(fans_.FanCount(), 0u);
  fans_.FanDataLoad();
  EXPECT_EQ(fans_.FanCount(), 3u);

  // The processor fan: one variant, its profiles from the config with the board's offset taken off the inner points
  // (two of them on PWM, one on DC), Turbo earlier and Silent later by the variant's offsets.
  const FanCurveBlock& cpu = fans_.StaticBlock(kCpu, FanControlVariant::Pwm);
  EXPECT_EQ(cpu.fanType, 14u);
  EXPECT_EQ(cpu.mode, FanMode::Silent);
  EXPECT_EQ(cpu.controlVariant, FanControlVariant::Fixed);
  EXPECT_EQ(cpu.standard.x, (std::array<uint32_t, 5>{30, 37, 47, 60, 70}));
  EXPECT_EQ(cpu.standard.y, (std::array<uint32_t, 5>{60, 90, 120, 160, 255}));
  EXPECT_EQ(cpu.turbo.x, (std::array<uint32_t, 5>{29, 35, 44, 56, 65}));
  EXPECT_EQ(cpu.silent.x, (std::array<uint32_t, 5>{32, 39, 49, 62, 72}));
  EXPECT_EQ(cpu.silent.y, cpu.standard.y);
  EXPECT_EQ(fans_.StaticBlock(kCpu, FanControlVariant::Dc).standard.x, (std::array<uint32_t, 5>{30, 37, 50, 60, 70}));
  EXPECT_EQ(cpu.minimumDuty, 77u) << "calibrated on PWM: 30 %";
  EXPECT_EQ(fans_.StaticBlock(kCpu, FanControlVariant::Dc).minimumDuty, 153u) << "not the chosen variant";
  EXPECT_EQ(cpu.fullSpeed.y[0], 255u);

  // The first chassis fan on DC: its own record, its Manual curve from the DC bytes, put in order and capped at
  // 75 C, its minimum calibrated on DC, and its fan off.
  const FanCurveBlock& cha1 = fans_.StaticBlock(kCha1, FanControlVariant::Dc);
  EXPECT_EQ(cha1.standard.x, (std::array<uint32_t, 5>{32, 42, 52, 62, 72}));
  EXPECT_EQ(cha1.standard.y, (std::array<uint32_t, 5>{70, 100, 130, 170, 255}));
  EXPECT_EQ(cha1.turbo.x, (std::array<uint32_t, 5>{27, 37, 47, 57, 67}));
  EXPECT_EQ(cha1.mode, FanMode::Manual);
  EXPECT_EQ(cha1.minimumDuty, 128u);
  EXPECT_EQ(cha1.manual.x, (std::array<uint32_t, 5>{0, 25, 30, 75, 75}));
  EXPECT_EQ(cha1.manual.y, (std::array<uint32_t, 5>{128, 102, 153, 230, 255}));
  EXPECT_EQ(cha1.fanOff, 1);
  EXPECT_EQ(cha1.fanOffSupported, 1);
  EXPECT_EQ(fans_.StaticBlock(kCha1, FanControlVariant::Pwm).fanOff, 0);
  EXPECT_EQ(fans_.StaticBlock(kCha1, FanControlVariant::Pwm).fanOffSupported, 0);

  // The second chassis fan: control type 0 is Full Speed whatever its mode byte; the feature flag chose DC, whose
  // calibration was measured on PWM and so does not count.
  const FanCurveBlock& cha2 = fans_.StaticBlock(kCha2, FanControlVariant::Dc);
  EXPECT_EQ(cha2.mode, FanMode::FullSpeed);
  EXPECT_EQ(cha2.minimumDuty, 153u);

  // Each fan's chosen variant is current, and published.
  const auto current = fans_.CurrentBlocks();
  EXPECT_EQ(current[kCpu].controlVariant, FanControlVariant::Fixed);
  EXPECT_EQ(current[kCpu].minimumDuty, 77u);
  EXPECT_EQ(current[kCha1].controlVariant, FanControlVariant::Dc);
  EXPECT_EQ(current[kCha1].manual.x, cha1.manual.x);
  EXPECT_EQ(current[kCha2].controlVariant, FanControlVariant::Dc);
  EXPECT_EQ(fans_.CurrentBlock(fan_type::kChassis2), &current[kCha2]);
  EXPECT_EQ(fans_.CurrentBlock(17), nullptr);
  EXPECT_EQ(LocateProtocol<FanCurveBlock>(FanCurveDataProtocol::kGuid), current.data());

  // A second load publishes on a further handle, over the same records.
  fans_.FanDataLoad();
  const std::vector<Handle> handles = HandlesWith(FanCurveDataProtocol::kGuid);
  ASSERT_EQ(handles.size(), 2u);
  for (Handle handle : handles)
    EXPECT_EQ(ProtocolOn<FanCurveBlock>(handle, FanCurveDataProtocol::kGuid), current.data());
}

TEST_F(FanControlTest, SourcesOfTheWrongSizeAreNotRead) {
  ventra_.resize(kVentraSize - 1);
  config_.clear();
  const uint8_t longer[kFanCalibrateDataSize + 1] = {90, 90, 90, 90};
  WriteVariable(kFanCalibrateDataVariable, longer);
  const uint32_t shorter[2] = {kFanCalibratedPwm, kFanCalibratedPwm};
  WriteVariable(kFanCalibrateFlagVariable, BytesOf(shorter));
  const uint8_t dc[kSetupHwmFeaturesSize - 1] = {1, 1, 1, 1, 1, 1};
  WriteVariable(kSetupHwmFeaturesVariable, dc);
  fans_.FanDataLoad();
  for (const FanCurveBlock& block : fans_.CurrentBlocks()) {
    EXPECT_EQ(block.mode, FanMode::FullSpeed) << "no Ventra: every fan at full speed";
    EXPECT_NE(block.controlVariant, FanControlVariant::Dc) << "no feature flags";
    EXPECT_EQ(block.minimumDuty, 51u) << "no calibration";
    EXPECT_EQ(block.standard.x[4], 0u) << "no profiles";
  }
}

TEST(FanControlWithoutSources, DefaultsAndNoRegisterWrites) {
  HostFirmware firmware;
  FanControl fans;
  fans.FanDataLoad();
  ASSERT_EQ(fans.FanCount(), 3u);
  const auto current = fans.CurrentBlocks();
  EXPECT_EQ(current[kCpu].controlVariant, FanControlVariant::Fixed);
  EXPECT_EQ(current[kCha1].controlVariant, FanControlVariant::Pwm);
  for (const FanCurveBlock& block : current) {
    EXPECT_EQ(block.mode, FanMode::FullSpeed);
    EXPECT_EQ(block.minimumDuty, 51u);
    EXPECT_EQ(block.fullSpeed.x, (std::array<uint32_t, 5>{0, 100, 100, 100, 100}));
    EXPECT_EQ(block.manual.x, (std::array<uint32_t, 5>{0, 0, 5, 10, 75}));
  }

  // No setup services, so no store: applying does nothing, and the chip that is there is left alone.
  RecordingChip chip;
  const Result<InstalledProtocol> installed = InstalledProtocol::Install(chip.chip());
  ASSERT_TRUE(installed);
  const FanCurve curve = {{0, 40, 50, 60, 75}, {51, 80, 120, 200, 255}};
  fans.FanApplySettings(fan_type::kChassis1, FanMode::Manual, curve, FanControlVariant::Pwm, false);
  EXPECT_TRUE(chip.writes.empty());
  EXPECT_EQ(fans.CurrentBlocks()[kCha1].mode, FanMode::FullSpeed);
}

TEST_F(FanControlTest, ManualSettingsGoIntoTheStoreAndTheChip) {
  fans_.FanDataLoad();
  // Below the minimum duty of 128 at the first and third points.
  const FanCurve curve = {{0, 35, 50, 80, 75}, {128, 100, 150, 120, 255}};
  fans_.FanApplySettings(fan_type::kChassis1, FanMode::Manual, curve, FanControlVariant::Dc, true);

  const uint8_t* store = FanStore(kCha1);
  EXPECT_EQ(store[ventra::kControlType], ventra::kControlDc);
  EXPECT_EQ(store[ventra::kProfileMode], static_cast<uint8_t>(FanMode::Manual));
  EXPECT_EQ(store[ventra::kManualFirstTemperature + 1], 35);
  EXPECT_EQ(store[ventra::kManualSecondTemperature + 1], 50);
  EXPECT_EQ(store[ventra::kManualThirdTemperature], 75) << "limited to 75 C";
  EXPECT_EQ(store[ventra::kManualFirstDuty + 1], 50) << "the minimum duty, 128, in %";
  EXPECT_EQ(store[ventra::kManualSecondDuty + 1], 59);
  EXPECT_EQ(store[ventra::kManualThirdDuty], 100) << "below the minimum: full duty";
  EXPECT_EQ(store[ventra::kFanOff], 1);
  EXPECT_EQ(store[ventra::kManualFirstTemperature], 0) << "the PWM bytes stay";

  const FanCurveBlock& current = fans_.CurrentBlocks()[kCha1];
  EXPECT_EQ(current.mode, FanMode::Manual);
  EXPECT_EQ(current.manual.x, curve.x);
  EXPECT_EQ(fans_.StaticBlock(kCha1, FanControlVariant::Dc).manual.y, curve.y);

  // The board's chip stops the fan below 35 C and runs the curve above it.
  const MonitorChip& chip = rig_.sensors->chip();
  EXPECT_EQ(chip.Read(0, 0x68), 35);
  EXPECT_EQ(chip.CurveDuty(kCha1, 34), 0);
  EXPECT_EQ(chip.CurveDuty(kCha1, 35), 100);
}

TEST_F(FanControlTest, ProfileAndFullSpeedSettings) {
  fans_.FanDataLoad();
  const FanCurve unused{};

  // Full Speed stores control type 0 and leaves the mode byte for the next profile.
  fans_.FanApplySettings(fan_type::kChassis1, FanMode::FullSpeed, unused, FanControlVariant::Dc, false);
  EXPECT_EQ(FanStore(kCha1)[ventra::kControlType], ventra::kControlFullSpeed);
  EXPECT_EQ(FanStore(kCha1)[ventra::kProfileMode], static_cast<uint8_t>(FanMode::Manual));
  EXPECT_EQ(rig_.sensors->chip().CurveDuty(kCha1, 20), 255);

  // The processor fan's fixed variant is PWM when applied, and then runs its profile on three points.
  fans_.FanApplySettings(fan_type::kCpu, FanMode::Turbo, unused, FanControlVariant::Fixed, false);
  EXPECT_EQ(FanStore(kCpu)[ventra::kControlType], ventra::kControlPwm);
  EXPECT_EQ(FanStore(kCpu)[ventra::kProfileMode], static_cast<uint8_t>(FanMode::Turbo));
  EXPECT_EQ(fans_.StaticBlock(kCpu, FanControlVariant::Pwm).controlVariant, FanControlVariant::Pwm);
  EXPECT_EQ(fans_.CurrentBlocks()[kCpu].mode, FanMode::Turbo);
  const MonitorChip& chip = rig_.sensors->chip();
  EXPECT_EQ(chip.Read(0, 0x61), 29);
  EXPECT_EQ(chip.Read(0, 0x62), 44) << "the Turbo curve's third point ends it";
  EXPECT_EQ(chip.Read(2, 0x10), 35) << "its second is the middle point";

  // A type that is no fan changes nothing.
  const std::vector<uint8_t> before = ventra_;
  fans_.FanApplySettings(17, FanMode::Standard, unused, FanControlVariant::Pwm, false);
  EXPECT_EQ(ventra_, before);
}

TEST_F(FanControlTest, WithoutTheChipTheSettingsAreStoredButNotProgrammed) {
  fans_.FanDataLoad();
  rig_.sensors.reset();
  ASSERT_EQ(LocateProtocol<MonitorChipAccessProtocol>(), nullptr);
  fans_.FanApplySettings(fan_type::kChassis2, FanMode::Standard, {}, FanControlVariant::Pwm, false);
  EXPECT_EQ(FanStore(kCha2)[ventra::kControlType], ventra::kControlPwm);
  EXPECT_EQ(FanStore(kCha2)[ventra::kProfileMode], static_cast<uint8_t>(FanMode::Standard));
}

TEST_F(FanControlTest, SelectingAVariantSetsTheFanHeaderAndMakesItsRecordCurrent) {
  fans_.FanDataLoad();
  PhysicalWriteAs<uint32_t>(fan_header::kPowerRegister, 0xFF);
  const BoardRegisterFile& registers = rig_.sensors->registerFile();

  fans_.FanSelectVariant(fan_type::kChassis2, FanControlVariant::Dc);
  EXPECT_EQ(registers.Register(fan_header::kModeRegister), fan_header::kChassis2Bit);
  EXPECT_EQ(registers.Register(fan_header::kPowerRegister), 0xFFu & ~fan_header::kChassis2Bit);
  EXPECT_EQ(fans_.CurrentBlocks()[kCha2].controlVariant, FanControlVariant::Dc);

  fans_.FanSelectVariant(fan_type::kChassis1, FanControlVariant::Dc);
  fans_.FanSelectVariant(fan_type::kChassis2, FanControlVariant::Pwm);
  EXPECT_EQ(registers.Register(fan_header::kModeRegister), fan_header::kChassis1Bit);
  EXPECT_EQ(fans_.CurrentBlocks()[kCha2].controlVariant, FanControlVariant::Pwm);
  EXPECT_EQ(fans_.CurrentBlocks()[kCha2].minimumDuty, 51u);

  // The processor fan and an unknown variant leave the headers alone; the latter makes the PWM record current.
  fans_.FanSelectVariant(fan_type::kCpu, FanControlVariant::Dc);
  fans_.FanSelectVariant(fan_type::kChassis1, FanControlVariant::Fixed);
  EXPECT_EQ(registers.Register(fan_header::kModeRegister), fan_header::kChassis1Bit);
  EXPECT_EQ(fans_.CurrentBlocks()[kCpu].minimumDuty, 153u) << "the processor fan's second record";
  EXPECT_EQ(fans_.CurrentBlocks()[kCha1].controlVariant, FanControlVariant::Pwm);
}

TEST(FanArithmetic, DutiesPercentagesAndTheManualOrder) {
  struct Case {
    uint32_t percent, duty;
  };
  for (const Case& c : {Case{0, 0}, Case{10, 26}, Case{20, 51}, Case{40, 102}, Case{60, 153}, Case{100, 255}})
    EXPECT_EQ(FanDutyOfPercent(c.percent), c.duty) << c.percent << " %";
  EXPECT_EQ(FanDutyOfPercent(150), 255u) << "a stored percentage past 100";
  for (const Case& c : {Case{0, 0}, Case{20, 51}, Case{50, 128}, Case{59, 150}, Case{100, 255}})
    EXPECT_EQ(FanPercentOfDuty(c.duty), c.percent) << c.duty;

  // The Manual points keep five degrees apart from the first temperature, and the last stays at 75 C.
  struct Order {
    uint32_t first;
    std::array<uint32_t, kFanCurvePoints> in, out;
  };
  for (const Order& c : {
           Order{0, {9, 28, 30, 60, 75}, {0, 25, 30, 60, 75}},
           Order{10, {0, 0, 0, 0, 90}, {10, 10, 15, 20, 75}},
           Order{0, {0, 70, 72, 74, 75}, {0, 64, 69, 74, 75}},
       }) {
    FanCurve manual{c.in, {}};
    FanManualNormalize(manual, c.first);
    EXPECT_EQ(manual.x, c.out) << c.in[1] << ", " << c.in[2];
  }
}

}  // namespace
