// The board's information services that the setup's pages read: the hardware monitor, the processor's clock data
// and name, the memory modules and profiles, the voltage readers, the board's registers and the monitor chip that
// drives the fans. Each is optional for the setup; a missing one shows "N/A" there. The tables and their member
// order are fixed.
#pragma once

#include <iterator>

#include "uefi/base.h"
#include "uefi/guid.h"
#include "uefi/status.h"

// Readings by the monitor's register number: temperatures in tenths of a degree, voltages in mV, fans in RPM.
struct HardwareMonitorProtocol {
  static constexpr Guid kGuid = "4F52A445-7682-45AB-CEB2-152E0C2DB4E6"_guid;

  Status(EFIAPI* ReadTemperature)(HardwareMonitorProtocol* self, uint16_t reg, uint32_t* tenthsCelsius);
  Status(EFIAPI* ReadVoltage)(HardwareMonitorProtocol* self, uint16_t reg, uint32_t* millivolts);
  Status(EFIAPI* ReadFanSpeed)(HardwareMonitorProtocol* self, uint16_t reg, uint32_t* rpm);
};

namespace monitor_reg {
inline constexpr uint16_t kCpuTemperature = 0x9F4;
inline constexpr uint16_t kBoardTemperature = 0x9F6;
inline constexpr uint16_t kCpuFan = 0x9F8;
inline constexpr uint16_t kChassis1Fan = 0x9FA;
inline constexpr uint16_t kChassis2Fan = 0x9FC;
inline constexpr uint16_t kCpuOptFan = 0x9FE;
inline constexpr uint16_t kCoreVoltage = 0xA00;
inline constexpr uint16_t kRail3v3 = 0xA02;
inline constexpr uint16_t kRail5v = 0xA04;
inline constexpr uint16_t kRail12v = 0xA06;
}  // namespace monitor_reg

struct ProcessorClockData {
  uint32_t processorMhz;
  uint32_t baseClockTenthsMhz;
  uint32_t ratioThousandths;
  uint32_t memoryMhz;
  uint32_t memorySizeMb;
};
static_assert(sizeof(ProcessorClockData) == 20);

struct ProcessorClockDataProtocol {
  static constexpr Guid kGuid = "C95F8BD2-6C07-488D-95D3-603597ACFABF"_guid;

  Status(EFIAPI* GetClockData)(ProcessorClockDataProtocol* self, ProcessorClockData* data);
};

// Every voltage reader reports through its first member; the memory's is one of them.
struct VoltageReaderProtocol {
  Status(EFIAPI* Read)(VoltageReaderProtocol* self, uint32_t* millivolts);
};
inline constexpr Guid kMemoryVoltageGuid = "6895BF48-92A7-4AAE-BDC8-7E8B1231C4FF"_guid;

struct ProcessorNameRecord {
  uint32_t signature;
  uint32_t packageType;
  const char* brandString;  // ASCII, NUL-terminated
};
static_assert(offsetof(ProcessorNameRecord, brandString) == 8);

struct ProcessorNameProtocol {
  static constexpr Guid kGuid = "F109F361-370C-4D9C-B1AB-7CA2D4C8B3FF"_guid;

  Status(EFIAPI* GetRecord)(ProcessorNameProtocol* self, const ProcessorNameRecord** record);
};

struct MemoryModuleInfo {
  const char16_t* manufacturer;
  uint32_t sizeMb;
  uint32_t speedMhz;
};
static_assert(sizeof(MemoryModuleInfo) == 16);

// EFI_NOT_FOUND for an empty slot.
struct MemoryModuleInfoProtocol {
  static constexpr Guid kGuid = "2B1A35EE-E799-40B4-A7BB-B3EA3535D1C7"_guid;

  Status(EFIAPI* GetModule)(MemoryModuleInfoProtocol* self, uint8_t slot, MemoryModuleInfo* info);
};

// The memory overclock profiles: which exist, choosing one, the active one (0xFF: none) and its description.
struct MemoryProfileProtocol {
  static constexpr Guid kGuid = "20E28787-DF32-4BDA-B7E7-CBBDA3371EF8"_guid;
  static constexpr size_t kDescriptionUnits = 64;

  uint8_t(EFIAPI* Mode)();
  void(EFIAPI* Select)(uint8_t choice);
  void(EFIAPI* Current)(uint8_t* profile);
  char16_t description[kDescriptionUnits];
};
namespace memory_profile {
inline constexpr uint8_t kNone = 0, kProfile1 = 1, kProfile2 = 2, kBoth = 3;
inline constexpr uint8_t kNoActiveProfile = 0xFF;
}  // namespace memory_profile

// The board's own registers: the fan header offsets at 0x8290, the board type at 0x83B0.
struct BoardRegisterAccessProtocol {
  static constexpr Guid kGuid = "9851740C-22E0-440D-9090-EF2D71C251C9"_guid;

  Status(EFIAPI* Write)(uint16_t reg, uint8_t value);
  Status(EFIAPI* Read)(uint16_t reg, uint8_t* value);
  Status(EFIAPI* WriteWord)(uint16_t reg, uint16_t value);
  Status(EFIAPI* ReadWord)(uint16_t reg, uint16_t* value);
  // Succeeds once the registers can be reached, with the interface's revision.
  Status(EFIAPI* Ready)(uint64_t* revision);
};
namespace board_reg {
inline constexpr uint16_t kFanTemperatureOffset = 0x8290;
inline constexpr uint16_t kBoardType = 0x83B0;
}  // namespace board_reg

// The board's fan header registers, 32 bits each at fixed addresses: a chassis fan's bit in the mode register set
// runs its header on DC control, clear on PWM; DC control clears the fan's bit in the power register.
namespace fan_header {
inline constexpr PhysicalAddress kModeRegister = 0xFEC30000;
inline constexpr PhysicalAddress kPowerRegister = 0xFEC30008;
inline constexpr uint32_t kChassis1Bit = 1u << 3;
inline constexpr uint32_t kChassis2Bit = 1u << 4;
}  // namespace fan_header

// The monitor chip's banks of byte registers (their fan curve map is protocols/monitor_chip_registers.h); the fifth
// member reads, the sixth writes.
struct MonitorChipAccessProtocol {
  static constexpr Guid kGuid = "6903637D-EDB3-4B98-A0C3-D4AC7E878BC3"_guid;

  uint64_t revision;
  Status(EFIAPI* ChipId)(MonitorChipAccessProtocol* self, uint16_t* id);
  Status(EFIAPI* Lock)(MonitorChipAccessProtocol* self);
  Status(EFIAPI* Unlock)(MonitorChipAccessProtocol* self);
  Status(EFIAPI* Read)(MonitorChipAccessProtocol* self, uint8_t bank, uint8_t reg, uint8_t* value);
  Status(EFIAPI* Write)(MonitorChipAccessProtocol* self, uint8_t bank, uint8_t reg, uint8_t value);
};
static_assert(offsetof(MonitorChipAccessProtocol, Read) == 4 * 8);

// The platform's tables. Only the fourth member is read by the setup: the chipset record, whose byte at 29 says
// which of the processor's bridges leads to the chipset's storage controller (an index into `kChipsetBridges`, or
// `kNoChipsetBridge`). Its other bytes and the first three members belong to other drivers of the platform.
struct PlatformChipsetRecord {
  static constexpr size_t kBridgeAt = 29;

  uint8_t platformBytes[kBridgeAt];
  uint8_t chipsetBridge;
};
static_assert(offsetof(PlatformChipsetRecord, chipsetBridge) == 29);

struct PlatformTableProtocol {
  static constexpr Guid kGuid = "DB4A79AC-5BBB-4625-A69E-FEBF9D6D95EB"_guid;
  static constexpr size_t kOtherTables = 3;

  const void* otherTables[kOtherTables];
  const PlatformChipsetRecord* chipset;
};
static_assert(offsetof(PlatformTableProtocol, chipset) == 3 * sizeof(void*));

struct PciDeviceFunction {
  uint8_t device;
  uint8_t function;

  constexpr bool operator==(const PciDeviceFunction&) const = default;
};

// The processor's bridges on bus 0 by their index in the chipset record: 2.1-2.5, 1.1-1.7, 3.1-3.7, then 4.1.
inline constexpr PciDeviceFunction kChipsetBridges[] = {
    {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5},                  //
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7},  //
    {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7},  //
    {4, 1},
};
static_assert(std::size(kChipsetBridges) == 20);
inline constexpr uint8_t kNoChipsetBridge = 0xFF;
