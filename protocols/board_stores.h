// The setting stores of the board's main form set that the setup's pages read and write besides the forms: the
// platform's Setup variable (its board bytes), the fan stores "Ventra" and "VentraConfig", the lighting store, the
// overclock settings, and the fan calibration and feature variables. Layouts are fixed; every offset is named here.
#pragma once

#include <array>
#include <cstddef>

#include "protocols/setup_variables.h"

// Bytes of the platform's Setup variable that the board's forms and the pages both use.
namespace board_setup {
inline constexpr size_t kFastBoot = 0x10;
inline constexpr size_t kBootNumLock = 0x11;
inline constexpr size_t kQuietBoot = 0x12;
inline constexpr size_t kCsmSupport = 0x13;
inline constexpr size_t kSataMode = 0x20;
inline constexpr size_t kSataPortEnable = 0x21;  // one byte a port, five ports
inline constexpr size_t kSataPortCount = 5;
inline constexpr size_t kSvmMode = 0x30;
inline constexpr size_t kSmtMode = 0x31;
inline constexpr size_t kGlobalCState = 0x32;
inline constexpr size_t kIommu = 0x33;
inline constexpr size_t kAboveFourGDecoding = 0x34;
inline constexpr size_t kResizableBar = 0x35;
inline constexpr size_t kOnboardAudio = 0x40;
inline constexpr size_t kOnboardLan = 0x41;
inline constexpr size_t kLanBootRom = 0x42;
inline constexpr size_t kUsbLegacy = 0x43;
inline constexpr size_t kErpReady = 0x44;
inline constexpr size_t kRestoreOnAcLoss = 0x45;
inline constexpr size_t kPcieSpeed = 0x46;
inline constexpr size_t kNetworkStack = 0x47;
inline constexpr size_t kCpuRatio = 0x50;           // u16, thousandths; 0 is Auto
inline constexpr size_t kBaseClock = 0x52;          // u16, tenths of MHz
inline constexpr size_t kCoreVoltageOffset = 0x54;  // i16, mV
inline constexpr size_t kDramFrequency = 0x56;
inline constexpr size_t kDramVoltage = 0x58;  // u16, mV
inline constexpr size_t kDramTimingMode = 0x5A;
inline constexpr size_t kDramCasLatency = 0x5B;
inline constexpr size_t kDramRcd = 0x5C;
inline constexpr size_t kDramRp = 0x5D;
inline constexpr size_t kDramRas = 0x5E;
inline constexpr size_t kTempWarning = 0x60;
inline constexpr size_t kFanFailWarning = 0x61;
inline constexpr size_t kMonitorRefresh = 0x62;
inline constexpr size_t kSecureBootMode = 0x70;
inline constexpr size_t kDramTimings = 0xC0;  // eleven timings typed by hand, four UTF-16 units each
inline constexpr size_t kDramTimingCount = 11;
inline constexpr size_t kDramOdt = 0x150;      // seven impedance choices
inline constexpr size_t kCoreVoltage = 0x180;  // the rails' choices, two bytes each
inline constexpr size_t kSocVoltage = 0x182;
inline constexpr size_t kVddpVoltage = 0x184;
inline constexpr size_t kVddgCcdVoltage = 0x186;
inline constexpr size_t kVddgIodVoltage = 0x188;
inline constexpr size_t kPll18Voltage = 0x18A;
inline constexpr size_t kChipsetVoltage = 0x18C;
inline constexpr size_t kVppVoltage = 0x18E;
// Which boot devices the compatibility module offers; the setup's CSM policy reads it.
inline constexpr size_t kCsmPolicy = 0x1BB;
inline constexpr size_t kAssetTag = 0x80;  // 20 UTF-16 units
inline constexpr size_t kAssetTagUnits = 20;
inline constexpr size_t kWakeDate = 0xA8;  // a date question's four bytes
inline constexpr size_t kWakeTime = 0xAC;  // a time question's three bytes
inline constexpr size_t kWakeOnRtc = 0xAF;
inline constexpr size_t kBootOverrideSlot = 0xB0;
inline constexpr size_t kLumioMode = 0xB1;
// 1 hides the Brisk page's SATA lines.
inline constexpr size_t kHideSataLines = 252;
// 1 opens setup on the Brisk page.
inline constexpr size_t kStartInBrisk = 457;
// The "Brisk System Tuning" profile: 0 Power Saving, 1 Normal, 2 Orba Optimal, 3 Customized.
inline constexpr size_t kTuningProfile = 458;
inline constexpr uint8_t kTuningNormal = 1;
// 0 lets the form pages slide in.
inline constexpr size_t kNoPageSlide = 459;
}  // namespace board_setup

// The fan stores live under the Setup variable's GUID.
inline constexpr Guid kBoardStoreVendor = kPlatformSetupVariable.vendor;

// "Ventra": 18 bytes a fan, fan k at 18k.
inline constexpr Variable kVentraVariable{u"Ventra", kBoardStoreVendor};
inline constexpr size_t kVentraFanCount = 3;
inline constexpr size_t kVentraFanSize = 18;
inline constexpr size_t kVentraSize = kVentraFanCount * kVentraFanSize;
namespace ventra {
inline constexpr size_t kControlType = 0;  // 0 full speed, 1 by the feature flag, 2 DC, 3 PWM
inline constexpr size_t kProfileMode = 1;  // 0 Standard, 1 Silent, 2 Turbo, 3 Manual
inline constexpr size_t kLowerLimit = 4;   // the speed warning: (value + 1) x 100 RPM
inline constexpr size_t kManualThirdTemperature = 5;
inline constexpr size_t kManualThirdDuty = 6;
inline constexpr size_t kManualSecondTemperature = 7;  // variant 0; variant 1 at the next byte
inline constexpr size_t kManualSecondDuty = 9;
inline constexpr size_t kManualFirstTemperature = 11;
inline constexpr size_t kManualFirstDuty = 13;
inline constexpr size_t kFanOff = 15;
inline constexpr uint8_t kControlFullSpeed = 0;
inline constexpr uint8_t kControlByFeature = 1;
inline constexpr uint8_t kControlDc = 2;
inline constexpr uint8_t kControlPwm = 3;
inline constexpr uint8_t kModeStandard = 0;
inline constexpr uint8_t kMaximumTemperature = 75;
}  // namespace ventra

// "VentraConfig": the nine-byte profile records of every fan and variant, then the Turbo and Silent offsets.
inline constexpr Variable kVentraConfigVariable{u"VentraConfig", kBoardStoreVendor};
inline constexpr size_t kVentraProfileSize = 9;  // t0-t4, d0-d3
inline constexpr size_t kVentraProfileCount = 6;
inline constexpr size_t kVentraTurboOffsets = 54;
inline constexpr size_t kVentraSilentOffsets = 64;
inline constexpr size_t kVentraOffsetsPerVariant = 5;
inline constexpr size_t kVentraConfigSize = 74;

// "SetupLedData": the lighting switch and its zones. The setup's lighting popup writes the switch and keeps its copy
// equal to it.
inline constexpr Variable kSetupLedDataVariable{u"SetupLedData", kBoardStoreVendor};
namespace setup_led {
inline constexpr size_t kLightingOn = 0;
inline constexpr size_t kEffect = 1;
inline constexpr size_t kBrightness = 2;
inline constexpr size_t kLightingOnCopy = 3;
inline constexpr size_t kColour = 4;  // red, green, blue
inline constexpr size_t kSize = 8;
}  // namespace setup_led

// The overclock settings store; the tuning profiles set bytes 15 and 20.
inline constexpr Variable kOcmrSettingsVariable{u"OcmrSettings", "C05FBA7D-7A92-49E0-BCEE-233B14DCA803"_guid};
namespace ocmr {
inline constexpr size_t kMemoryProfile = 0;
inline constexpr size_t kCoreBoost = 1;
inline constexpr size_t kPrecisionBoost = 15;
inline constexpr size_t kEcoMode = 20;
inline constexpr size_t kSize = 32;
}  // namespace ocmr

inline constexpr Variable kFanCalibrateDataVariable{u"FanCalibrateData", "948343AC-A700-4FAB-91C1-AC27C16A0CC3"_guid};
inline constexpr size_t kFanCalibrateDataSize = 3;
inline constexpr Variable kFanCalibrateFlagVariable{u"FanCalibrateFlag", kBoardStoreVendor};
inline constexpr size_t kFanCalibrateFlagSize = 12;
// A fan's calibration flag: its data was measured on DC (1) or PWM (2) control.
inline constexpr uint32_t kFanCalibratedDc = 1;
inline constexpr uint32_t kFanCalibratedPwm = 2;
inline constexpr Variable kSetupHwmFeaturesVariable{u"SetupHWMFeatures", kBoardStoreVendor};
inline constexpr size_t kSetupHwmFeaturesSize = 7;
