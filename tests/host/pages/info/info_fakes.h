// A board whose information services answer what a test sets, for the pages' providers: the hardware monitor by
// register, the processor's clock data and name, the memory modules and the memory's voltage. Each service can be
// left out.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "protocols/board_info.h"
#include "protocols/board_stores.h"
#include "tests/host/engine/platform/working_copies.h"
#include "uefi/handles.h"

// Which services the fake board installs.
struct FakeServices {
  bool monitor = true, clock = true, name = true, modules = true, memoryVoltage = true;
};

// The callbacks are static and find their data through gBoard, so only one board may exist at a
// time. They read the fields on each call, so a test can change a field after the services are
// installed.
struct FakeBoard {
  std::map<uint16_t, uint32_t> temperatures;  // tenths of a degree
  std::map<uint16_t, uint32_t> voltages;      // mV
  std::map<uint16_t, uint32_t> fans;          // RPM
  // The defaults agree with each other: a base clock of 100.0 MHz times 36 is 3600 MHz, and the
  // two modules of 8192 MB below make 16384 MB.
  ProcessorClockData clock{3600, 1000, 36000, 3200, 16384};
  std::string brand = "Kestrelon 8-Core Processor";
  std::optional<MemoryModuleInfo> modules[4] = {std::nullopt, MemoryModuleInfo{u"Orba", 8192, 3200}, std::nullopt,
                                                MemoryModuleInfo{u"Orba", 8192, 3200}};
  uint32_t memoryMillivolts = 1350;

  explicit FakeBoard(FakeServices with = {}) {
    // Set before the first Install, so that a callback finds its board from the moment a service
    // can be called.
    gBoard = this;
    if (with.monitor) installed.push_back(*InstalledProtocol::Install(monitor));
    if (with.clock) installed.push_back(*InstalledProtocol::Install(clockData));
    if (with.name) installed.push_back(*InstalledProtocol::Install(name));
    if (with.modules) installed.push_back(*InstalledProtocol::Install(moduleInfo));
    // This service is installed under a GUID given by hand, where the four others are installed by
    // their type alone.
    if (with.memoryVoltage) installed.push_back(*InstalledProtocol::Install(kMemoryVoltageGuid, &memoryVoltage));
  }
  FakeBoard(const FakeBoard&) = delete;
  // Clears the pointer whichever board it names, so a board must be gone before the next one is
  // built.
  ~FakeBoard() { gBoard = nullptr; }

  static Status Answer(const std::map<uint16_t, uint32_t>& values, uint16_t reg, uint32_t* out) {
    const auto found = values.find(reg);
    // A register that the test didn't set is an error and leaves the output alone. A stored 0 is a
    // good reading, as for a stopped fan.
    if (found == values.end()) return EFI_UNSUPPORTED;
    *out = found->second;
    return EFI_SUCCESS;
  }
  static Status EFIAPI Temperature(HardwareMonitorProtocol*, uint16_t reg, uint32_t* v) {
    return Answer(gBoard->temperatures, reg, v);
  }
  static Status EFIAPI Voltage(HardwareMonitorProtocol*, uint16_t reg, uint32_t* v) {
    return Answer(gBoard->voltages, reg, v);
  }
  static Status EFIAPI Fan(HardwareMonitorProtocol*, uint16_t reg, uint32_t* v) { return Answer(gBoard->fans, reg, v); }
  static Status EFIAPI Clock(ProcessorClockDataProtocol*, ProcessorClockData* data) {
    *data = gBoard->clock;
    return EFI_SUCCESS;
  }
  static Status EFIAPI Name(ProcessorNameProtocol*, const ProcessorNameRecord** out) {
    // Taken again on each call, because a new brand may move the string's buffer. The pointer
    // holds only until the brand changes.
    gBoard->record.brandString = gBoard->brand.c_str();
    *out = &gBoard->record;
    return EFI_SUCCESS;
  }
  static Status EFIAPI Module(MemoryModuleInfoProtocol*, uint8_t slot, MemoryModuleInfo* info) {
    // The slot is checked against the array's size before it is used as an index.
    if (slot >= 4 || !gBoard->modules[slot]) return EFI_NOT_FOUND;
    *info = *gBoard->modules[slot];
    return EFI_SUCCESS;
  }
  static Status EFIAPI MemoryVoltage(VoltageReaderProtocol*, uint32_t* mv) {
    *mv = gBoard->memoryMillivolts;
    return EFI_SUCCESS;
  }

  HardwareMonitorProtocol monitor{Temperature, Voltage, Fan};
  ProcessorClockDataProtocol clockData{Clock};
  ProcessorNameRecord record{};
  ProcessorNameProtocol name{Name};
  MemoryModuleInfoProtocol moduleInfo{Module};
  VoltageReaderProtocol memoryVoltage{MemoryVoltage};
  // Declared after the protocols, so it is destroyed before them and no entry outlives the
  // structure it was made from.
  std::vector<InstalledProtocol> installed;

  static inline FakeBoard* gBoard = nullptr;
};

// Setup's working copies of the platform's Setup variable and of the fan store, at their full sizes.
inline void StoresFill(WorkingCopies& copies) {
  // Zeros also mean that no fan has a lower limit until a test writes one.
  copies(kPlatformSetupVariable.name, kPlatformSetupVariable.vendor).assign(kPlatformSetupSize, 0);
  copies(kVentraVariable.name, kVentraVariable.vendor).assign(kVentraSize, 0);
  copies(kOcmrSettingsVariable.name, kOcmrSettingsVariable.vendor).assign(ocmr::kSize, 0);
}
