// The board's information services over its monitor chip: the hardware monitor, the monitor chip's register access,
// the processor's clock data and name, the memory modules and profiles, the voltage readers and the board's own
// registers, the platform table that names the bridge to the chipset, and the registers that the machine lacks. A
// one-second timer lets the chip's time pass, so that temperatures move and fans follow their curves.
#pragma once

#include <memory>
#include <vector>

#include "board/monitor/board_register_file.h"
#include "board/monitor/monitor_chip.h"
#include "protocols/board_info.h"
#include "uefi/event.h"
#include "uefi/handles.h"

class BoardSensors {
 public:
  // The memory modules of the reference board: two of its four slots are filled.
  static constexpr uint8_t kSlotCount = 4;
  // The processor's nominal ratio (thousandths) and base clock (tenths of MHz) when the Setup variable says Auto.
  static constexpr uint32_t kAutoRatio = 36000;
  static constexpr uint32_t kNominalBaseClock = 1000;

  // The board's registers answer through `hardware` for as long as the sensors live.
  static Result<std::unique_ptr<BoardSensors>> Start(HardwareAnswers& hardware);
  BoardSensors();
  BoardSensors(const BoardSensors&) = delete;
  ~BoardSensors();

  MonitorChip& chip() { return chip_; }
  BoardRegisterFile& registerFile() { return registerFile_; }
  // The values the services give, for the board's own forms.
  ProcessorClockData ClockData() const;
  const char* Brand() const { return nameRecord_.brandString; }
  uint8_t BoardRegister(uint16_t reg) const;
  uint8_t activeProfile() const { return activeProfile_; }

 private:
  template <typename Protocol>
  struct Bound : Protocol {
    BoardSensors* owner;
  };
  // One reader for each voltage the board can report; `rail` names what it reads.
  struct VoltageReader : VoltageReaderProtocol {
    BoardSensors* owner;
    Guid guid;
    uint32_t millivolts;  // for a fixed rail; 0 for one that the chip measures
    MonitorChip::Rail rail;
  };

  Status Install();
  uint32_t MemoryMillivolts() const;
  void ProfileChoose(uint8_t choice);

  static Status EFIAPI ReadTemperature(HardwareMonitorProtocol* self, uint16_t reg, uint32_t* tenths);
  static Status EFIAPI ReadVoltage(HardwareMonitorProtocol* self, uint16_t reg, uint32_t* millivolts);
  static Status EFIAPI ReadFanSpeed(HardwareMonitorProtocol* self, uint16_t reg, uint32_t* rpm);
  static Status EFIAPI ChipId(MonitorChipAccessProtocol* self, uint16_t* id);
  static Status EFIAPI ChipLock(MonitorChipAccessProtocol* self);
  static Status EFIAPI ChipRead(MonitorChipAccessProtocol* self, uint8_t bank, uint8_t reg, uint8_t* value);
  static Status EFIAPI ChipWrite(MonitorChipAccessProtocol* self, uint8_t bank, uint8_t reg, uint8_t value);
  static Status EFIAPI GetClockData(ProcessorClockDataProtocol* self, ProcessorClockData* data);
  static Status EFIAPI GetNameRecord(ProcessorNameProtocol* self, const ProcessorNameRecord** record);
  static Status EFIAPI GetModule(MemoryModuleInfoProtocol* self, uint8_t slot, MemoryModuleInfo* info);
  static Status EFIAPI ReadVoltageReader(VoltageReaderProtocol* self, uint32_t* millivolts);
  static uint8_t EFIAPI ProfileMode();
  static void EFIAPI ProfileSelect(uint8_t choice);
  static void EFIAPI ProfileCurrent(uint8_t* profile);
  static Status EFIAPI RegisterWrite(uint16_t reg, uint8_t value);
  static Status EFIAPI RegisterRead(uint16_t reg, uint8_t* value);
  static Status EFIAPI RegisterWriteWord(uint16_t reg, uint16_t value);
  static Status EFIAPI RegisterReadWord(uint16_t reg, uint16_t* value);
  static Status EFIAPI RegistersReady(uint64_t* revision);

  MonitorChip chip_;
  BoardRegisterFile registerFile_;
  HardwareAnswers* hardware_ = nullptr;
  Bound<HardwareMonitorProtocol> monitor_{};
  Bound<MonitorChipAccessProtocol> chipAccess_{};
  Bound<ProcessorClockDataProtocol> clock_{};
  Bound<ProcessorNameProtocol> name_{};
  Bound<MemoryModuleInfoProtocol> modules_{};
  MemoryProfileProtocol profile_{};
  BoardRegisterAccessProtocol registers_{};
  std::vector<std::unique_ptr<VoltageReader>> voltages_;
  PlatformChipsetRecord chipsetRecord_{};
  PlatformTableProtocol platformTable_{};
  ProcessorNameRecord nameRecord_{};
  std::array<char, 49> brand_{};
  uint8_t activeProfile_ = memory_profile::kNoActiveProfile;
  uint8_t fanTemperatureOffset_;
  uint8_t boardType_;
  std::vector<InstalledProtocol> installed_;
  Event tick_;
};
