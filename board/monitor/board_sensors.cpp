/*
 * Answers the board's information services from one BoardSensors object, which combines the
 * monitor chip's moving readings, fixed tables, CPUID results and values from the Setup variable.
 * Start builds the object, sets gSensors, adds the register file to the hardware seam, installs
 * the protocols and starts the timer that advances the chip. A service call then lands in a static
 * function, which checks its arguments and reaches the object through gSensors, or through the
 * reader's own owner pointer for a voltage reader. Some replies and tables point into the object,
 * so it has to stay at one address while it is in use.
 */
#include "board/monitor/board_sensors.h"

#include <algorithm>
#include <cstring>

#include "protocols/board_stores.h"
#include "uefi/debug.h"
#include "uefi/hardware.h"

namespace {

// The services without an interface argument reach the board's one instance.
BoardSensors* gSensors = nullptr;

constexpr uint64_t kChipRevision = 1;
constexpr uint64_t kRegistersRevision = 1;
constexpr uint32_t kTenthsPerDegree = 10;

// The processor's brand string comes from CPUID; a processor without one gets the board's name for it.
constexpr uint32_t kBrandLeaves[] = {0x80000002, 0x80000003, 0x80000004};
constexpr uint32_t kExtendedSignatureLeaf = 0x80000001;
constexpr char kFallbackBrand[] = "Kestrelon Reference 8-Core Processor";
constexpr uint32_t kPackageTypeShift = 28;
// The board takes two processors, which reach the chipset through different bridges: the first build's (signature
// 0x810F00) through 1.2, the second's (0x870F00) through 1.3. The machine is wired to match.
constexpr uint32_t kSignatureMask = 0x0FFF'0F00;
struct ChipsetWiring {
  uint32_t signature;
  PciDeviceFunction bridge;
};
constexpr ChipsetWiring kChipsetWiring[] = {{0x810F00, {1, 2}}, {0x870F00, {1, 3}}};

// The mask drops the lowest byte among others, so a processor that reports 0x870F10 matches the
// 0x870F00 entry and gets bridge 1.3. An entry with bits outside the mask could never match. For
// an unlisted processor the result is empty, and Install then records kNoChipsetBridge and gives
// the register file no bridge.
std::optional<PciDeviceFunction> ChipsetBridgeOf(uint32_t signature) {
  for (const ChipsetWiring& wiring : kChipsetWiring)
    if (wiring.signature == (signature & kSignatureMask)) return wiring.bridge;
  return std::nullopt;
}

// The board's memory: 16 GB in two modules, at 3200 MHz.
constexpr uint32_t kMemoryMhz = 3200;
struct Module {
  const char16_t* manufacturer;
  uint32_t sizeMb;
  uint32_t speedMhz;
};
// The index is the slot number that GetModule takes, and a size of 0 marks an empty slot.
// ClockData adds up the sizes, here 2 x 8192 = 16384 MB.
constexpr std::array<Module, BoardSensors::kSlotCount> kModules = {{
    {nullptr, 0, 0},
    {u"Orba Memory", 8192, kMemoryMhz},
    {nullptr, 0, 0},
    {u"Orba Memory", 8192, kMemoryMhz},
}};
constexpr uint32_t kDramMillivolts = 1350;

// The board's own registers: the processor fan's temperature offset and the board type (low nibble).
constexpr uint8_t kFanTemperatureOffset = 3;
constexpr uint8_t kBoardType = 2;

// Indexed by the choice given to ProfileChoose, so the order is part of the interface: 0 is the
// 3600 profile, 1 the 3200 one.
constexpr const char16_t* kProfileTexts[] = {u"DDR4-3600 18-22-22-42 1.35V", u"DDR4-3200 16-18-18-38 1.35V"};
constexpr char16_t kProfileDisabled[] = u"Disabled";

struct FixedRail {
  Guid guid;
  uint32_t millivolts;  // 0: measured by the chip's core rail; kDramMillivolts is the memory's
};
// The figure in the memory's row is not what a caller gets: ReadVoltageReader recognises that GUID
// and asks MemoryMillivolts, so that a voltage set in Setup shows.
constexpr FixedRail kVoltageReaders[] = {
    {"2AE82C66-56F0-47CC-AC88-6413DF3D2B13"_guid, 0},     // VDDCR CPU
    {"6AFC9097-9A43-4BDC-80BF-487167967DB8"_guid, 1100},  // VDDCR SOC
    {kMemoryVoltageGuid, kDramMillivolts},                // DRAM
    {"D9E31335-3EAE-43A0-927D-353E730E9C02"_guid, 900},   // VDDP
    {"7A820971-026C-4413-8509-D128274A2B7B"_guid, 950},   // VDDG CCD
    {"100B7135-7E0D-4F78-A011-5CBD6839E92A"_guid, 1000},  // VDDG IOD
    {"9655D846-8F47-4C1C-BC18-97C1837393AE"_guid, 1800},  // CPU 1.8 V
    {"BA096440-09FB-4703-A9FB-10EF9CA40778"_guid, 1050},  // chipset
    {"B5C460EC-F065-4B46-A46C-57A579B0BDA3"_guid, 2500},  // DRAM VPP
};

// Reads a u16 of the working Setup variable's stored value; `fallback` without it.
uint16_t SetupWord(size_t offset, uint16_t fallback) {
  std::array<uint8_t, kPlatformSetupSize> setup{};
  if (!kPlatformSetupVariable.ReadInto(setup)) return fallback;
  // The word is stored low byte first: 0x46, 0x05 gives 0x0546 = 1350. Nothing checks the offset,
  // so both it and offset + 1 must lie within kPlatformSetupSize.
  const uint16_t value = static_cast<uint16_t>(setup[offset] | setup[offset + 1] << 8);
  // A stored 0 counts as "not set", so no caller can tell it from a missing variable.
  return value == 0 ? fallback : value;
}

}  // namespace

BoardSensors::BoardSensors() : fanTemperatureOffset_(kFanTemperatureOffset), boardType_(kBoardType) {
  // Three leaves of four registers of four bytes fill 48 characters, lowest byte first. The 49th
  // element of brand_ keeps its initial zero and ends the string.
  for (size_t i = 0; const uint32_t leaf : kBrandLeaves) {
    const CpuidResult result = Cpuid(leaf);
    for (const uint32_t word : {result.eax, result.ebx, result.ecx, result.edx})
      for (int byte = 0; byte < 4; ++byte) brand_[i++] = static_cast<char>(word >> (8 * byte));
  }
  // Leading blanks are common in brand strings.
  const auto first = std::find_if(brand_.begin(), brand_.end() - 1, [](char c) { return c != ' '; });
  // Source and target overlap, hence memmove. The length runs to the end of the array and so takes
  // the final zero along; for a string of blanks alone, `first` is that zero, which leaves brand_
  // empty and leads to the fallback.
  std::memmove(brand_.data(), &*first, static_cast<size_t>(brand_.end() - first));
  if (brand_[0] == '\0') std::memcpy(brand_.data(), kFallbackBrand, sizeof(kFallbackBrand));
  const CpuidResult signature = Cpuid(kExtendedSignatureLeaf);
  // The record points into brand_ instead of holding a copy, so it is good only as long as this
  // object.
  nameRecord_ = {signature.eax, signature.ebx >> kPackageTypeShift, brand_.data()};
}

BoardSensors::~BoardSensors() {
  // hardware_ is null when the object was made without Start, and then there is no registration to
  // undo.
  if (hardware_) hardware_->Remove(registerFile_);
  // Only the instance that gSensors names may clear it; another one's end must not cut off the
  // services.
  if (gSensors == this) gSensors = nullptr;
}

ProcessorClockData BoardSensors::ClockData() const {
  // Setup values are 16 bits wide, so even 65535 x 65535 = 4294836225 fits the 32-bit product
  // below. With both on Auto the clock is 36000 x 1000 / 10000 = 3600 MHz.
  const uint32_t ratio = SetupWord(board_setup::kCpuRatio, kAutoRatio);
  const uint32_t baseClock = SetupWord(board_setup::kBaseClock, kNominalBaseClock);
  uint32_t sizeMb = 0;
  for (const Module& module : kModules) sizeMb += module.sizeMb;
  // MHz = ratio (thousandths) x base clock (tenths of MHz) / 10^4.
  return {ratio * baseClock / 10000, baseClock, ratio, kMemoryMhz, sizeMb};
}

uint8_t BoardSensors::BoardRegister(uint16_t reg) const {
  switch (reg) {
    case board_reg::kFanTemperatureOffset: return fanTemperatureOffset_;
    case board_reg::kBoardType: return boardType_;
    // An unknown register reads as 0, and RegisterRead and RegisterReadWord still report success
    // for it.
    default: return 0;
  }
}

uint32_t BoardSensors::MemoryMillivolts() const { return SetupWord(board_setup::kDramVoltage, kDramMillivolts); }

Status EFIAPI BoardSensors::ReadTemperature(HardwareMonitorProtocol*, uint16_t reg, uint32_t* tenths) {
  if (!tenths) return EFI_INVALID_PARAMETER;
  // Other registers are refused here, because the bool passed on below could only take them for
  // the board's sensor.
  if (reg != monitor_reg::kCpuTemperature && reg != monitor_reg::kBoardTemperature) return EFI_UNSUPPORTED;
  *tenths = gSensors->chip_.TemperatureTenths(reg == monitor_reg::kCpuTemperature);
  return EFI_SUCCESS;
}

Status EFIAPI BoardSensors::ReadVoltage(HardwareMonitorProtocol*, uint16_t reg, uint32_t* millivolts) {
  if (!millivolts) return EFI_INVALID_PARAMETER;
  using Rail = MonitorChip::Rail;
  switch (reg) {
    case monitor_reg::kCoreVoltage: *millivolts = gSensors->chip_.Millivolts(Rail::Core); return EFI_SUCCESS;
    case monitor_reg::kRail3v3: *millivolts = gSensors->chip_.Millivolts(Rail::V3v3); return EFI_SUCCESS;
    case monitor_reg::kRail5v: *millivolts = gSensors->chip_.Millivolts(Rail::V5); return EFI_SUCCESS;
    case monitor_reg::kRail12v: *millivolts = gSensors->chip_.Millivolts(Rail::V12); return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

Status EFIAPI BoardSensors::ReadFanSpeed(HardwareMonitorProtocol*, uint16_t reg, uint32_t* rpm) {
  if (!rpm) return EFI_INVALID_PARAMETER;
  using Fan = MonitorChip::Fan;
  switch (reg) {
    case monitor_reg::kCpuFan: *rpm = gSensors->chip_.FanRpm(Fan::Cpu); return EFI_SUCCESS;
    case monitor_reg::kChassis1Fan: *rpm = gSensors->chip_.FanRpm(Fan::Chassis1); return EFI_SUCCESS;
    case monitor_reg::kChassis2Fan: *rpm = gSensors->chip_.FanRpm(Fan::Chassis2); return EFI_SUCCESS;
    case monitor_reg::kCpuOptFan: *rpm = gSensors->chip_.FanRpm(Fan::CpuOpt); return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

Status EFIAPI BoardSensors::ChipId(MonitorChipAccessProtocol*, uint16_t* id) {
  if (!id) return EFI_INVALID_PARAMETER;
  *id = MonitorChip::kChipId;
  return EFI_SUCCESS;
}

// The chip is reached from one processor alone; the lock has nothing to guard.
Status EFIAPI BoardSensors::ChipLock(MonitorChipAccessProtocol*) { return EFI_SUCCESS; }

Status EFIAPI BoardSensors::ChipRead(MonitorChipAccessProtocol*, uint8_t bank, uint8_t reg, uint8_t* value) {
  if (!value) return EFI_INVALID_PARAMETER;
  if (bank >= MonitorChip::kBanks) return EFI_INVALID_PARAMETER;
  *value = gSensors->chip_.Read(bank, reg);
  return EFI_SUCCESS;
}

Status EFIAPI BoardSensors::ChipWrite(MonitorChipAccessProtocol*, uint8_t bank, uint8_t reg, uint8_t value) {
  if (bank >= MonitorChip::kBanks) return EFI_INVALID_PARAMETER;
  // MonitorChip::Write drops writes to the readout bank, and the caller still gets success for
  // them.
  gSensors->chip_.Write(bank, reg, value);
  return EFI_SUCCESS;
}

Status EFIAPI BoardSensors::GetClockData(ProcessorClockDataProtocol*, ProcessorClockData* data) {
  if (!data) return EFI_INVALID_PARAMETER;
  *data = gSensors->ClockData();
  return EFI_SUCCESS;
}

// The caller receives a pointer to the object's own record, not a copy, and must not use it once
// the sensors are gone.
Status EFIAPI BoardSensors::GetNameRecord(ProcessorNameProtocol*, const ProcessorNameRecord** record) {
  if (!record) return EFI_INVALID_PARAMETER;
  *record = &gSensors->nameRecord_;
  return EFI_SUCCESS;
}

Status EFIAPI BoardSensors::GetModule(MemoryModuleInfoProtocol*, uint8_t slot, MemoryModuleInfo* info) {
  if (!info) return EFI_INVALID_PARAMETER;
  // A slot beyond the board and an empty one give the same answer: slots 0 and 2 are not found,
  // nor is 4. The range test has to come first, as it guards the index.
  if (slot >= kModules.size() || kModules[slot].sizeMb == 0) return EFI_NOT_FOUND;
  *info = {kModules[slot].manufacturer, kModules[slot].sizeMb, kModules[slot].speedMhz};
  return EFI_SUCCESS;
}

Status EFIAPI BoardSensors::ReadVoltageReader(VoltageReaderProtocol* self, uint32_t* millivolts) {
  if (!self || !millivolts) return EFI_INVALID_PARAMETER;
  // The cast holds only for interfaces that Install created as VoltageReader; the fields behind
  // the protocol part supply the owner and the rail.
  const auto& reader = *static_cast<VoltageReader*>(self);
  if (reader.guid == kMemoryVoltageGuid) {
    *millivolts = reader.owner->MemoryMillivolts();
  } else {
    *millivolts = reader.millivolts != 0 ? reader.millivolts : reader.owner->chip_.Millivolts(reader.rail);
  }
  return EFI_SUCCESS;
}

uint8_t EFIAPI BoardSensors::ProfileMode() { return memory_profile::kBoth; }

void BoardSensors::ProfileChoose(uint8_t choice) {
  // The choices are the two profiles and then "Disabled".
  activeProfile_ = choice < std::size(kProfileTexts) ? choice : memory_profile::kNoActiveProfile;
  // Indexing with `choice` is in range here, since any choice past the table has just become
  // kNoActiveProfile.
  const char16_t* text = activeProfile_ == memory_profile::kNoActiveProfile ? kProfileDisabled : kProfileTexts[choice];
  // The copy below leaves out the terminator, so this fill provides it. It also removes the tail
  // of a longer text: "Disabled" has 8 characters and would otherwise end in the rest of a
  // profile's name.
  std::fill(std::begin(profile_.description), std::end(profile_.description), u'\0');
  std::copy_n(text, std::char_traits<char16_t>::length(text), profile_.description);
}

void EFIAPI BoardSensors::ProfileSelect(uint8_t choice) {
  gSensors->ProfileChoose(choice);
  DebugPrint("board: memory profile %u chosen", uint32_t{gSensors->activeProfile_});
}

void EFIAPI BoardSensors::ProfileCurrent(uint8_t* profile) {
  // There is no status to return, so a null pointer is simply ignored.
  if (profile) *profile = gSensors->activeProfile_;
}

// The board's registers are fixed by its wiring; writes are taken and change nothing.
Status EFIAPI BoardSensors::RegisterWrite(uint16_t, uint8_t) { return EFI_SUCCESS; }
Status EFIAPI BoardSensors::RegisterWriteWord(uint16_t, uint16_t) { return EFI_SUCCESS; }

Status EFIAPI BoardSensors::RegisterRead(uint16_t reg, uint8_t* value) {
  if (!value) return EFI_INVALID_PARAMETER;
  *value = gSensors->BoardRegister(reg);
  return EFI_SUCCESS;
}

// Reads the same single register as RegisterRead and widens it: the high byte is 0, not the next
// register's value.
Status EFIAPI BoardSensors::RegisterReadWord(uint16_t reg, uint16_t* value) {
  if (!value) return EFI_INVALID_PARAMETER;
  *value = gSensors->BoardRegister(reg);
  return EFI_SUCCESS;
}

Status EFIAPI BoardSensors::RegistersReady(uint64_t* revision) {
  if (!revision) return EFI_INVALID_PARAMETER;
  *revision = kRegistersRevision;
  return EFI_SUCCESS;
}

// Fills every interface before the first one is installed, because a protocol can be called as
// soon as it is published. TRY leaves at the first failure, and Start then destroys the object
// with whatever had been installed. installed_ is declared after the interfaces and voltages_, so
// it is destroyed before them.
Status BoardSensors::Install() {
  monitor_ = {{ReadTemperature, ReadVoltage, ReadFanSpeed}, this};
  chipAccess_ = {{kChipRevision, ChipId, ChipLock, ChipLock, ChipRead, ChipWrite}, this};
  clock_ = {{GetClockData}, this};
  name_ = {{GetNameRecord}, this};
  modules_ = {{GetModule}, this};
  profile_.Mode = ProfileMode;
  profile_.Select = ProfileSelect;
  profile_.Current = ProfileCurrent;
  // Gives the description its text before anybody can read it.
  ProfileChoose(memory_profile::kNoActiveProfile);
  registers_ = {RegisterWrite, RegisterRead, RegisterWriteWord, RegisterReadWord, RegistersReady};
  const auto wired = ChipsetBridgeOf(nameRecord_.signature);
  // The record holds the bridge's position in kChipsetBridges, while the register file takes the
  // device and function themselves. No wiring, or a bridge missing from that list, gives
  // kNoChipsetBridge.
  const auto bridge = wired ? std::ranges::find(kChipsetBridges, *wired) : std::end(kChipsetBridges);
  chipsetRecord_.chipsetBridge = bridge == std::end(kChipsetBridges)
                                     ? kNoChipsetBridge
                                     : static_cast<uint8_t>(bridge - std::begin(kChipsetBridges));
  registerFile_.ChipsetBridgeSet(wired);
  platformTable_.chipset = &chipsetRecord_;

  installed_.push_back(TRY(InstalledProtocol::Install<HardwareMonitorProtocol>(monitor_)));
  installed_.push_back(TRY(InstalledProtocol::Install<MonitorChipAccessProtocol>(chipAccess_)));
  installed_.push_back(TRY(InstalledProtocol::Install<ProcessorClockDataProtocol>(clock_)));
  installed_.push_back(TRY(InstalledProtocol::Install<ProcessorNameProtocol>(name_)));
  installed_.push_back(TRY(InstalledProtocol::Install<MemoryModuleInfoProtocol>(modules_)));
  installed_.push_back(TRY(InstalledProtocol::Install(profile_)));
  installed_.push_back(TRY(InstalledProtocol::Install(registers_)));
  installed_.push_back(TRY(InstalledProtocol::Install(platformTable_)));
  for (const FixedRail& rail : kVoltageReaders) {
    // Each reader has its own allocation, so the installed address stays valid when voltages_
    // grows.
    auto reader = std::make_unique<VoltageReader>();
    *reader = {{ReadVoltageReader}, this, rail.guid, rail.millivolts, MonitorChip::Rail::Core};
    installed_.push_back(TRY(InstalledProtocol::Install(rail.guid, reader.get())));
    voltages_.push_back(std::move(reader));
  }
  return EFI_SUCCESS;
}

Result<std::unique_ptr<BoardSensors>> BoardSensors::Start(HardwareAnswers& hardware) {
  auto sensors = std::make_unique<BoardSensors>();
  // Has to precede Install, since the installed functions go through gSensors.
  gSensors = sensors.get();
  hardware.Add(sensors->registerFile_);
  // Set before Install can fail, so that the destructor takes the register file out of `hardware`
  // again on that path.
  sensors->hardware_ = &hardware;
  TRY(sensors->Install());
  MonitorChip& chip = sensors->chip_;
  // The callback keeps a reference to chip_, which stays put because returning the unique_ptr does
  // not move the object. tick_ is the last member and is therefore destroyed before the chip.
  sensors->tick_ = TRY(Event::Timer(Tpl::Callback, [&chip] { chip.Advance(1); }));
  TRY(sensors->tick_.StartPeriodic(Seconds(1)));
  DebugPrint("board: monitor chip %x up: processor at %u.%u C", uint32_t{MonitorChip::kChipId},
             chip.TemperatureTenths(true) / kTenthsPerDegree, chip.TemperatureTenths(true) % kTenthsPerDegree);
  return sensors;
}
