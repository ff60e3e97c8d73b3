// The board's main form set: the root form that holds the setup's tabs ("Pinboard", "Main", "Tuning", "Advanced",
// "Monitor", "Boot", "Tools", "Exit"), their sub-forms, and the stores behind them. The setup's pages find the
// tabs, the template lists, the exit actions and the settings that they show beside the forms by the ids below.
#pragma once

#include <span>
#include <vector>

#include "uefi/base.h"
#include "uefi/guid.h"
#include "uefi/status.h"

namespace board_forms {

inline constexpr Guid kMainFormSetGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
inline constexpr Guid kPackageListGuid = "7B59104A-C00D-4158-87FF-F04D6396A916"_guid;
// The store of live readings that the board's driver answers for.
inline constexpr Guid kReadingsStoreGuid = "2E8C41A7-5B93-4D06-8F1A-9C37E5B20D64"_guid;
inline constexpr char kReadingsStoreName[] = "MonitorReadings";
// The platform's Setup variable, which the board's driver also answers for.
inline constexpr char kSetupStoreName[] = "Setup";

namespace form {
inline constexpr uint16_t kRoot = 10001;
inline constexpr uint16_t kPinboard = 10003;
inline constexpr uint16_t kMain = 10004;
inline constexpr uint16_t kLists = 10005;  // the template lists' counters; never shown
inline constexpr uint16_t kTuning = 10009;
inline constexpr uint16_t kAdvanced = 10010;
inline constexpr uint16_t kCpuConfiguration = 10011;
inline constexpr uint16_t kOnboardDevices = 10012;
inline constexpr uint16_t kMonitor = 10013;
inline constexpr uint16_t kStorage = 10014;
inline constexpr uint16_t kBoot = 10015;
inline constexpr uint16_t kNetworkStack = 10016;
inline constexpr uint16_t kTools = 10017;
inline constexpr uint16_t kExit = 10018;
inline constexpr uint16_t kSecureBoot = 10019;
inline constexpr uint16_t kPowerManagement = 10020;
inline constexpr uint16_t kUsb = 10021;
inline constexpr uint16_t kDriverHealth = 10022;
inline constexpr uint16_t kHealthControllers = 10023;
inline constexpr uint16_t kDiskSecurity = 10024;
inline constexpr uint16_t kDiskPasswords = 10025;
inline constexpr uint16_t kSecurity = 10026;
inline constexpr uint16_t kPrecisionBoost = 10038;
inline constexpr uint16_t kLighting = 10040;
inline constexpr uint16_t kMemoryInformation = 10041;
inline constexpr uint16_t kFanControl = 10042;
inline constexpr uint16_t kCompatibility = 10090;
inline constexpr uint16_t kLegacyDevices = 10091;
inline constexpr uint16_t kDramTimings = 10414;
}  // namespace form

// The tabs of the root form, in their order.
inline constexpr uint16_t kTabs[] = {form::kPinboard, form::kMain, form::kTuning, form::kAdvanced,
                                     form::kMonitor,  form::kBoot, form::kTools,  form::kExit};

// The live readings, u16 each, in this order.
namespace reading {
enum : uint16_t {
  CpuTemperature,
  BoardTemperature,
  CpuFan,
  Chassis1Fan,
  Chassis2Fan,
  CpuOptFan,
  CoreVoltage,
  Rail3v3,
  Rail5v,
  Rail12v,
  Count
};
}
inline constexpr uint16_t kReadingsStoreSize = reading::Count * sizeof(uint16_t);

// Questions that the board's driver is called back for.
namespace question {
inline constexpr uint16_t kCpuFanProfile = 0x3001;
inline constexpr uint16_t kFanControlType = 0x3002;
inline constexpr uint16_t kLightingOn = 0x3003;
inline constexpr uint16_t kFanTuning = 0x3004;
inline constexpr uint16_t kUserProfile = 0x3005;
inline constexpr uint16_t kFirstReading = 0x3100;
}  // namespace question

// The form package and the nine string packages of `strings` (a package list that holds them) as one package
// list.
Result<std::vector<uint8_t>> MainFormSetPackageList(Bytes strings);

// The form package alone.
Result<std::vector<uint8_t>> MainFormPackage();

}  // namespace board_forms
