#include "pages/info/board_readings.h"

#include <array>

#include "engine/platform/platform_setup.h"
#include "protocols/board_info.h"
#include "protocols/board_stores.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace {

// The board and firmware names that the first line shows.
constexpr std::string_view kBoardName = "Kestrelon";
constexpr std::string_view kFirmwareMajor = "02";
constexpr std::string_view kFirmwareMinor = "19";

constexpr uint32_t kTenthsPerDegree = 10;
constexpr uint64_t kThousandths = 1000;

// The processor's brand string is split over two lines when it is longer than this.
constexpr size_t kBrandLineCharacters = 37;

// Where a reading turns to the warning colour: the first value that warns, or the range that does not.
constexpr uint64_t kCoreVoltageWarnsFrom = 1631;
constexpr uint64_t kMemoryVoltageWarnsFrom = 2001;
constexpr uint64_t kProcessorHottestNormal = 84;
constexpr uint64_t kBoardHottestNormal = 59;
struct NormalRange {
  uint64_t lowest;
  uint64_t highest;
};
constexpr NormalRange kRail3v3Normal{2970, 3630};
constexpr NormalRange kRail5vNormal{4500, 5500};
constexpr NormalRange kRail12vNormal{10800, 13200};

// A fan warns below (its byte of the "Ventra" store + 1) x 100 RPM; a byte of 0 turns the warning off.
constexpr uint32_t kFanLimitStep = 100;
constexpr uint32_t kNoFanLimit = kFanLimitStep;

constexpr std::array<StringView, kMemorySlotCount> kSlotLabels = {u"DIMM_A1", u"DIMM_A2", u"DIMM_B1", u"DIMM_B2"};
// Room for a slot's line, terminator included.
constexpr size_t kDimmLineCharacters = 81;

std::optional<ProcessorClockData> ClockData() {
  auto* clock = LocateProtocol<ProcessorClockDataProtocol>();
  ProcessorClockData data{};
  if (!clock || !clock->GetClockData || Failed(clock->GetClockData(clock, &data))) return std::nullopt;
  return data;
}

using MonitorRead = Status (EFIAPI* HardwareMonitorProtocol::*)(HardwareMonitorProtocol*, uint16_t, uint32_t*);

std::optional<uint64_t> MonitorReading(MonitorRead read, uint16_t reg) {
  auto* monitor = LocateProtocol<HardwareMonitorProtocol>();
  uint32_t value = 0;
  if (!monitor || !(monitor->*read) || Failed((monitor->*read)(monitor, reg, &value))) return std::nullopt;
  return value;
}

std::optional<uint64_t> Temperature(uint16_t reg) {
  const auto tenths = MonitorReading(&HardwareMonitorProtocol::ReadTemperature, reg);
  if (!tenths) return std::nullopt;
  return *tenths / kTenthsPerDegree;
}

std::optional<uint64_t> MemoryVoltage() {
  auto* reader = LocateProtocol<VoltageReaderProtocol>(kMemoryVoltageGuid);
  uint32_t millivolts = 0;
  if (!reader || !reader->Read || Failed(reader->Read(reader, &millivolts))) return std::nullopt;
  return millivolts;
}

// Which "Ventra" byte holds each fan item's lower limit.
struct FanItem {
  InfoItem item;
  HwChannel channel;
  size_t limitByte;
};
constexpr FanItem kFanItems[] = {
    {InfoItem::CpuFan, HwChannel::CpuFan, 0 * kVentraFanSize + ventra::kLowerLimit},
    {InfoItem::Chassis1Fan, HwChannel::Chassis1Fan, 1 * kVentraFanSize + ventra::kLowerLimit},
    {InfoItem::Chassis2Fan, HwChannel::Chassis2Fan, 2 * kVentraFanSize + ventra::kLowerLimit},
    {InfoItem::CpuOptFan, HwChannel::CpuOptFan, 0 * kVentraFanSize + ventra::kLowerLimit},
};

String Coloured(bool warning, const String& value) { return String(warning ? kWarningColour : kLabelColour) + value; }

String Volts(uint64_t millivolts) {
  return StrFormat(u"%d.%03d V", millivolts / kThousandths, millivolts % kThousandths);
}

String Degrees(uint64_t degrees) { return StrFormat(u"%d", degrees) + u"\u00B0C"; }

bool Outside(uint64_t value, NormalRange range) { return value < range.lowest || value > range.highest; }

// The processor's brand string, broken at its last blank before the line's end when it is too long for one.
String BrandText() {
  auto* names = LocateProtocol<ProcessorNameProtocol>();
  const ProcessorNameRecord* record = nullptr;
  if (!names || !names->GetRecord || Failed(names->GetRecord(names, &record)) || !record || !record->brandString)
    return u" ";
  String brand = ToUtf16(record->brandString);
  if (brand.size() > kBrandLineCharacters) {
    const size_t blank = brand.rfind(u' ', kBrandLineCharacters + 1);
    if (blank != String::npos) brand[blank] = u'\n';
  }
  return brand;
}

std::optional<String> FanText(const FanItem& fan, Bytes ventraStore, uint32_t* speed) {
  const auto rpm = HwChannelTry(Raw(fan.channel));
  if (!rpm) return std::nullopt;
  if (speed) *speed = static_cast<uint32_t>(*rpm);
  if (*rpm == 0) return String(kLabelColour) + String(kNotAvailable);
  const uint32_t limit = ventraStore[fan.limitByte] * kFanLimitStep + kFanLimitStep;
  const bool warning = limit != kNoFanLimit && *rpm <= limit;
  return Coloured(warning, StrFormat(u"%d RPM", *rpm));
}

// Items whose text is one channel's number in one format; none when the channel has no value.
template <typename Format>
std::optional<String> ChannelText(HwChannel channel, Format format) {
  const auto value = HwChannelTry(Raw(channel));
  if (!value) return std::nullopt;
  return format(*value);
}

}  // namespace

std::optional<uint64_t> HwChannelTry(uint32_t channel) {
  switch (static_cast<HwChannel>(channel)) {
    case HwChannel::ProcessorMhz:
      if (const auto data = ClockData()) return data->processorMhz;
      return std::nullopt;
    case HwChannel::BaseClock:
      if (const auto data = ClockData()) return data->baseClockTenthsMhz;
      return std::nullopt;
    case HwChannel::Ratio:
      if (const auto data = ClockData()) return data->ratioThousandths;
      return std::nullopt;
    case HwChannel::MemoryMhz:
      if (const auto data = ClockData()) return data->memoryMhz;
      return std::nullopt;
    case HwChannel::MemorySizeMb:
      if (const auto data = ClockData()) return data->memorySizeMb;
      return std::nullopt;
    case HwChannel::CoreVoltage:
      return MonitorReading(&HardwareMonitorProtocol::ReadVoltage, monitor_reg::kCoreVoltage);
    case HwChannel::ProcessorTemperature: return Temperature(monitor_reg::kCpuTemperature);
    case HwChannel::BoardTemperature: return Temperature(monitor_reg::kBoardTemperature);
    case HwChannel::MemoryVoltage: return MemoryVoltage();
    case HwChannel::Rail12v: return MonitorReading(&HardwareMonitorProtocol::ReadVoltage, monitor_reg::kRail12v);
    case HwChannel::Rail5v: return MonitorReading(&HardwareMonitorProtocol::ReadVoltage, monitor_reg::kRail5v);
    case HwChannel::Rail3v3: return MonitorReading(&HardwareMonitorProtocol::ReadVoltage, monitor_reg::kRail3v3);
    case HwChannel::CpuFan: return MonitorReading(&HardwareMonitorProtocol::ReadFanSpeed, monitor_reg::kCpuFan);
    case HwChannel::Chassis1Fan:
      return MonitorReading(&HardwareMonitorProtocol::ReadFanSpeed, monitor_reg::kChassis1Fan);
    case HwChannel::Chassis2Fan:
      return MonitorReading(&HardwareMonitorProtocol::ReadFanSpeed, monitor_reg::kChassis2Fan);
    case HwChannel::CpuOptFan: return MonitorReading(&HardwareMonitorProtocol::ReadFanSpeed, monitor_reg::kCpuOptFan);
  }
  return std::nullopt;
}

String RatioText(uint64_t thousandths) {
  const uint64_t whole = thousandths / kThousandths;
  uint64_t fraction = thousandths % kThousandths;
  if (fraction == 0) return StrFormat(u"%dx", whole);
  // Three places with the trailing zeroes dropped: 36050 is 36.05x, not 36.5x.
  String places = StrFormat(u"%03d", fraction);
  while (places.back() == u'0') places.pop_back();
  return StrFormat(u"%d.%sx", whole, places);
}

std::optional<String> InfoItemGet(uint32_t item, uint32_t* speed) {
  // Without the platform's settings and the fan store the pages have nothing to show.
  const auto setup = ServicesWorkingCopy(kPlatformSetupVariable);
  const auto fanStore = ServicesWorkingCopy(kVentraVariable);
  if (!setup || setup->size() < kPlatformSetupSize || !fanStore || fanStore->size() < kVentraSize) return std::nullopt;

  switch (static_cast<InfoItem>(item)) {
    case InfoItem::BoardAndFirmware:
      return ToUtf16(StrFormat("%a    BIOS Ver. %a%a", kBoardName, kFirmwareMajor, kFirmwareMinor));
    case InfoItem::ProcessorName: return BrandText();
    case InfoItem::ProcessorClock:
      return ChannelText(HwChannel::ProcessorMhz, [](uint64_t mhz) { return StrFormat(u"%d MHz", mhz); });
    case InfoItem::BaseClock:
      return ChannelText(HwChannel::BaseClock,
                         [](uint64_t tenths) { return StrFormat(u"%d.%d MHz", tenths / 10, tenths % 10); });
    case InfoItem::Ratio: return ChannelText(HwChannel::Ratio, RatioText);
    case InfoItem::CoreVoltage:
      return ChannelText(HwChannel::CoreVoltage,
                         [](uint64_t mv) { return Coloured(mv >= kCoreVoltageWarnsFrom, Volts(mv)); });
    case InfoItem::ProcessorTemperature:
      return ChannelText(HwChannel::ProcessorTemperature,
                         [](uint64_t deg) { return Coloured(deg > kProcessorHottestNormal, Degrees(deg)); });
    case InfoItem::BoardTemperature:
      return ChannelText(HwChannel::BoardTemperature,
                         [](uint64_t deg) { return Coloured(deg > kBoardHottestNormal, Degrees(deg)); });
    case InfoItem::MemorySummary: {
      const auto size = HwChannelTry(Raw(HwChannel::MemorySizeMb));
      const auto mhz = HwChannelTry(Raw(HwChannel::MemoryMhz));
      if (!size || !mhz) return std::nullopt;
      return StrFormat(u"%d MB (DDR4 %dMHz)", *size, *mhz);
    }
    case InfoItem::MemoryClock:
      return ChannelText(HwChannel::MemoryMhz, [](uint64_t mhz) { return StrFormat(u"%d MHz", mhz); });
    case InfoItem::MemoryVoltage:
      return ChannelText(HwChannel::MemoryVoltage,
                         [](uint64_t mv) { return Coloured(mv >= kMemoryVoltageWarnsFrom, Volts(mv)); });
    case InfoItem::Empty: return String();
    case InfoItem::MemorySize:
      return ChannelText(HwChannel::MemorySizeMb, [](uint64_t mb) { return StrFormat(u"%d MB", mb); });
    case InfoItem::Rail3v3:
      return ChannelText(HwChannel::Rail3v3,
                         [](uint64_t mv) { return Coloured(Outside(mv, kRail3v3Normal), Volts(mv)); });
    case InfoItem::Rail5v:
      return ChannelText(HwChannel::Rail5v,
                         [](uint64_t mv) { return Coloured(Outside(mv, kRail5vNormal), Volts(mv)); });
    case InfoItem::Rail12v:
      return ChannelText(HwChannel::Rail12v,
                         [](uint64_t mv) { return Coloured(Outside(mv, kRail12vNormal), Volts(mv)); });
    case InfoItem::CpuFan:
    case InfoItem::Chassis1Fan:
    case InfoItem::Chassis2Fan:
    case InfoItem::CpuOptFan:
      for (const FanItem& fan : kFanItems)
        if (Raw(fan.item) == item) return FanText(fan, *fanStore, speed);
      return std::nullopt;
  }
  return std::nullopt;
}

void DimmLineGet(uint8_t slot, String& line) {
  if (!line.empty() || slot >= kMemorySlotCount) return;
  line = String(kLabelColour) + String(kSlotLabels[slot]) + u": " + String(kValueColour);
  auto* modules = LocateProtocol<MemoryModuleInfoProtocol>();
  MemoryModuleInfo module{};
  if (!modules || !modules->GetModule || Failed(modules->GetModule(modules, slot, &module))) {
    line += kNotAvailable;
  } else {
    line += StrFormat(u"%s %dMB %dMHz", module.manufacturer, module.sizeMb, module.speedMhz);
  }
  if (line.size() >= kDimmLineCharacters) line.resize(kDimmLineCharacters - 1);
}
