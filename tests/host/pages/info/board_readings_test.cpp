/*
 * Checks the texts that InfoItemGet, DimmLineGet and HwChannelRead produce from a board whose
 * answers the test sets. The fixture brings up the host firmware, then full-size working copies of
 * the stores, then a FakeBoard with all its services. A test changes the fake's fields and asks
 * for the item again, with nothing to reinstall in between. The tests of missing parts build the
 * same pieces by hand, so that they can leave out services or shorten a store and see which calls
 * give nullopt, a blank or 0.
 */
#include "pages/info/board_readings.h"

#include <gtest/gtest.h>

#include "tests/host/pages/info/info_fakes.h"
#include "tests/support/host_firmware.h"

namespace {

const String kNormal(kLabelColour);
const String kWarn(kWarningColour);

// The members depend on their order: copies_ takes a reference to firmware_, and board_ installs
// its services while it is built, so firmware_ has to come first. StoresFill runs in the
// constructor's body, when copies_ already exists.
class BoardReadingsTest : public testing::Test {
 protected:
  BoardReadingsTest() { StoresFill(copies_); }
  // Gives a reference into the working copy, so a byte written through it is what the next
  // InfoItemGet finds.
  std::vector<uint8_t>& Ventra() { return copies_(kVentraVariable.name, kVentraVariable.vendor); }

  HostFirmware firmware_;
  WorkingCopies copies_{firmware_};
  FakeBoard board_;
};

TEST_F(BoardReadingsTest, ReadingsTurnToTheWarningColourAtTheirLimits) {
  // The values member says which map of the fake a row fills, so one loop serves voltages and
  // temperatures. Voltages are in mV and show three places. Temperatures are in tenths and lose
  // the last digit: 849 shows as 84 and is still normal, 850 shows as 85 and warns. The rails warn
  // on both sides of a band; for Rail3v3, 2970 is still normal while 2969 and 3631 warn.
  const struct {
    InfoItem item;
    uint16_t reg;
    std::map<uint16_t, uint32_t> FakeBoard::* values;
    uint32_t value;
    String text;
  } cases[] = {
      {InfoItem::CoreVoltage, monitor_reg::kCoreVoltage, &FakeBoard::voltages, 1630, kNormal + u"1.630 V"},
      {InfoItem::CoreVoltage, monitor_reg::kCoreVoltage, &FakeBoard::voltages, 1631, kWarn + u"1.631 V"},
      {InfoItem::ProcessorTemperature, monitor_reg::kCpuTemperature, &FakeBoard::temperatures, 849,
       kNormal + u"84\u00B0C"},
      {InfoItem::ProcessorTemperature, monitor_reg::kCpuTemperature, &FakeBoard::temperatures, 850,
       kWarn + u"85\u00B0C"},
      {InfoItem::BoardTemperature, monitor_reg::kBoardTemperature, &FakeBoard::temperatures, 599,
       kNormal + u"59\u00B0C"},
      {InfoItem::BoardTemperature, monitor_reg::kBoardTemperature, &FakeBoard::temperatures, 600, kWarn + u"60\u00B0C"},
      {InfoItem::Rail3v3, monitor_reg::kRail3v3, &FakeBoard::voltages, 2970, kNormal + u"2.970 V"},
      {InfoItem::Rail3v3, monitor_reg::kRail3v3, &FakeBoard::voltages, 2969, kWarn + u"2.969 V"},
      {InfoItem::Rail3v3, monitor_reg::kRail3v3, &FakeBoard::voltages, 3631, kWarn + u"3.631 V"},
      {InfoItem::Rail5v, monitor_reg::kRail5v, &FakeBoard::voltages, 5500, kNormal + u"5.500 V"},
      {InfoItem::Rail5v, monitor_reg::kRail5v, &FakeBoard::voltages, 4499, kWarn + u"4.499 V"},
      {InfoItem::Rail12v, monitor_reg::kRail12v, &FakeBoard::voltages, 12048, kNormal + u"12.048 V"},
      {InfoItem::Rail12v, monitor_reg::kRail12v, &FakeBoard::voltages, 13201, kWarn + u"13.201 V"},
  };
  for (const auto& reading : cases) {
    // With both maps emptied, only the row's own register answers. An item that read another
    // register would get an error and no text, not a value left from the row before.
    board_.temperatures.clear();
    board_.voltages.clear();
    (board_.*reading.values)[reading.reg] = reading.value;
    EXPECT_EQ(InfoItemGet(Raw(reading.item)), reading.text) << Raw(reading.item) << " at " << reading.value;
  }
  // The memory's voltage comes from a service of its own and not from the monitor's registers, so
  // it can't be a row above. Its limit is inclusive: 2000 mV is normal, 2001 warns.
  board_.memoryMillivolts = 2000;
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::MemoryVoltage)), kNormal + u"2.000 V");
  board_.memoryMillivolts = 2001;
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::MemoryVoltage)), kWarn + u"2.001 V");
}

TEST_F(BoardReadingsTest, RatiosKeepTheirPlaces) {
  // Trailing zeros go and inner ones stay: 36500 gives 36.5x, but 36050 gives 36.05x and 36005
  // gives 36.005x. A whole ratio has no point at all.
  const struct {
    uint32_t thousandths;
    StringView text;
  } cases[] = {{36000, u"36x"},     {36500, u"36.5x"},   {36250, u"36.25x"}, {36050, u"36.05x"},
               {36005, u"36.005x"}, {36125, u"36.125x"}, {0, u"0x"}};
  for (const auto& ratio : cases) {
    board_.clock.ratioThousandths = ratio.thousandths;
    EXPECT_EQ(InfoItemGet(Raw(InfoItem::Ratio)), String(ratio.text)) << ratio.thousandths;
  }
}

TEST_F(BoardReadingsTest, ClockMemoryAndNameItems) {
  // The base clock is in tenths of a MHz, so 1003 shows as 100.3. The other clocks are in whole
  // MHz and the memory's size is in MB.
  board_.clock = {3725, 1003, 37250, 3600, 32768};
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::ProcessorClock)), u"3725 MHz");
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::BaseClock)), u"100.3 MHz");
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::MemorySummary)), u"32768 MB (DDR4 3600MHz)");
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::MemoryClock)), u"3600 MHz");
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::MemorySize)), u"32768 MB");
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::BoardAndFirmware)), u"Kestrelon    BIOS Ver. 0219");
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::Empty)), u"");
  // A number that names no item gives nullopt, which is not the same as the empty text of
  // InfoItem::Empty.
  EXPECT_EQ(InfoItemGet(19), std::nullopt);
  EXPECT_EQ(InfoItemGet(20), std::nullopt);
  EXPECT_EQ(InfoItemGet(99), std::nullopt);

  EXPECT_EQ(InfoItemGet(Raw(InfoItem::ProcessorName)), u"Kestrelon 8-Core Processor");
  // A long name breaks at its last blank at or before its 39th character.
  board_.brand = "Kestrelon Reference Sixteen-Core Desktop Processor";
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::ProcessorName)), u"Kestrelon Reference Sixteen-Core\nDesktop Processor");
  // The blank after "Deskt" is the 39th character, the last place where a break may fall. The line
  // feed takes the blank's place.
  board_.brand = "Kestrelon Reference Sixteen-Core Deskt Processor";
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::ProcessorName)), u"Kestrelon Reference Sixteen-Core Deskt\nProcessor");
  // One letter more moves that blank to the 40th character, so the break falls back to the blank
  // before it, the 33rd.
  board_.brand = "Kestrelon Reference Sixteen-Core Deskto Processor";
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::ProcessorName)), u"Kestrelon Reference Sixteen-Core\nDeskto Processor");
}

TEST_F(BoardReadingsTest, FansWarnAtOrBelowTheirLowerLimit) {
  // limitByte is the offset of the fan's limit in the fan store. A limit of 5 puts the threshold
  // at 600 RPM: 600 warns and 601 does not. CpuFan and CpuOptFan share byte 4. A speed of 0 shows
  // N/A in the normal colour even with a limit set.
  const struct {
    InfoItem item;
    uint16_t reg;
    size_t limitByte;
    uint8_t limit;
    uint32_t rpm;
    String text;
  } cases[] = {
      {InfoItem::CpuFan, monitor_reg::kCpuFan, 4, 0, 50, kNormal + u"50 RPM"},  // a limit of 0 never warns
      {InfoItem::CpuFan, monitor_reg::kCpuFan, 4, 5, 600, kWarn + u"600 RPM"},
      {InfoItem::CpuFan, monitor_reg::kCpuFan, 4, 5, 601, kNormal + u"601 RPM"},
      {InfoItem::Chassis1Fan, monitor_reg::kChassis1Fan, 22, 3, 350, kWarn + u"350 RPM"},
      {InfoItem::Chassis2Fan, monitor_reg::kChassis2Fan, 40, 3, 1200, kNormal + u"1200 RPM"},
      {InfoItem::CpuOptFan, monitor_reg::kCpuOptFan, 4, 9, 900, kWarn + u"900 RPM"},
      {InfoItem::CpuFan, monitor_reg::kCpuFan, 4, 5, 0, kNormal + u"N/A"},
  };
  for (const auto& fan : cases) {
    // Clears the limit of the row before, which may lie at another offset.
    std::ranges::fill(Ventra(), 0);
    Ventra()[fan.limitByte] = fan.limit;
    board_.fans = {{fan.reg, fan.rpm}};
    // A start value that no row uses shows that InfoItemGet writes the speed itself, even the 0
    // behind an N/A.
    uint32_t speed = 12345;
    EXPECT_EQ(InfoItemGet(Raw(fan.item), &speed), fan.text) << Raw(fan.item) << " at " << fan.rpm;
    EXPECT_EQ(speed, fan.rpm);
  }
}

TEST_F(BoardReadingsTest, MemorySlotLines) {
  String line;
  DimmLineGet(1, line);
  EXPECT_EQ(line, u"\x1b[;37;mDIMM_A2: \x1b[;45;mOrba 8192MB 3200MHz");
  String empty;
  DimmLineGet(2, empty);
  EXPECT_EQ(empty, u"\x1b[;37;mDIMM_B1: \x1b[;45;mN/A");
  String kept = u"kept";
  // Slot 0 holds no module, so a fresh read would give N/A here. DimmLineGet reads a slot only
  // when the string passed in is empty.
  DimmLineGet(0, kept);
  EXPECT_EQ(kept, u"kept") << "a line that is there stays";
  String longName;
  board_.modules[0] = MemoryModuleInfo{u"Orba Memory Corporation of the Northern Reaches, Module Division", 8192, 3200};
  DimmLineGet(0, longName);
  // The name has 64 characters and the two colour sequences take 14 more, so with the label and
  // the sizes the line would pass 80. The cut counts the colour sequences too.
  EXPECT_EQ(longName.size(), 80u);
}

// Each source that the board lacks gives no text, which the pages show as "N/A".
TEST(BoardReadingsMissingTest, AMissingServiceGivesNoText) {
  HostFirmware firmware;
  WorkingCopies copies{firmware};
  StoresFill(copies);
  FakeBoard bare({.monitor = false, .clock = false, .name = false, .modules = false, .memoryVoltage = false});
  for (const InfoItem item : {InfoItem::ProcessorClock, InfoItem::BaseClock, InfoItem::Ratio, InfoItem::CoreVoltage,
                              InfoItem::ProcessorTemperature, InfoItem::BoardTemperature, InfoItem::MemorySummary,
                              InfoItem::MemoryVoltage, InfoItem::Rail12v, InfoItem::CpuFan, InfoItem::CpuOptFan})
    EXPECT_EQ(InfoItemGet(Raw(item)), std::nullopt) << Raw(item);
  // The name and the raw channel don't follow the nullopt rule: a missing name gives one blank,
  // and a missing clock gives a channel value of 0.
  EXPECT_EQ(InfoItemGet(Raw(InfoItem::ProcessorName)), u" ");
  EXPECT_EQ(HwChannelRead(Raw(HwChannel::ProcessorMhz)), 0u);
  String line;
  DimmLineGet(1, line);
  EXPECT_EQ(line, u"\x1b[;37;mDIMM_A2: \x1b[;45;mN/A");
}

TEST(BoardReadingsMissingTest, AMissingOrShortStoreGivesNoText) {
  {
    // The block ends this firmware and board before the loop builds others, because the fake's
    // callbacks reach their board through a single static pointer.
    HostFirmware firmware;
    FakeBoard board;
    EXPECT_EQ(InfoItemGet(Raw(InfoItem::ProcessorClock)), std::nullopt) << "no setup services";
    EXPECT_EQ(HwChannelRead(Raw(HwChannel::ProcessorMhz)), 3600u) << "channels need no store";
  }
  // Shortens one store at a time while the others keep their full size. Either one is enough to
  // stop the item, although the clock's number itself comes from a service and not from a store.
  for (const Variable& store : {kPlatformSetupVariable, kVentraVariable}) {
    HostFirmware firmware;
    FakeBoard board;
    WorkingCopies copies{firmware};
    StoresFill(copies);
    copies(store.name, store.vendor).resize(10);
    EXPECT_EQ(InfoItemGet(Raw(InfoItem::ProcessorClock)), std::nullopt) << "a short store";
    copies(store.name, store.vendor).clear();
    EXPECT_EQ(InfoItemGet(Raw(InfoItem::ProcessorClock)), std::nullopt) << "an empty store";
  }
}

}  // namespace
