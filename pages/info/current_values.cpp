#include "pages/info/current_values.h"

#include <algorithm>
#include <array>

#include "protocols/board_info.h"
#include "uefi/event.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"

namespace {

// The processor's configuration space, and the system-management index/data pair at bus 0, device 0, function 0.
constexpr PhysicalAddress kConfigSpace = 0xF800'0000;
constexpr PhysicalAddress kManagementIndex = kConfigSpace + 0xB8;
constexpr PhysicalAddress kManagementData = kConfigSpace + 0xBC;

constexpr uint32_t ConfigOffset(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg) {
  return bus << 20 | device << 15 | function << 12 | reg;
}

// The board type in the low nibble of the board's type register.
constexpr uint8_t kBoardTypeMask = 0x0F;
enum class BoardKind : uint8_t { Unknown, Direct, InstanceFirst, InstanceSecond };

BoardKind KindOf(uint8_t boardType) {
  switch (boardType) {
    case 1: return BoardKind::Direct;
    case 2:
    case 5: return BoardKind::InstanceFirst;
    case 3:
    case 4: return BoardKind::InstanceSecond;
    default: return BoardKind::Unknown;
  }
}

// Board type 1: the DRAM controllers at device 0x18. Function 1's register 0x10C selects the controller (bits 0-2)
// that function 2's registers then show.
constexpr uint32_t kDramDevice = 0x18;
constexpr uint32_t kSelectRegister = ConfigOffset(0, kDramDevice, 1, 0x10C);
constexpr uint32_t kSelectMask = 0x7;
constexpr uint32_t kFilledRegisters[] = {ConfigOffset(0, kDramDevice, 2, 0x40), ConfigOffset(0, kDramDevice, 2, 0x48)};
constexpr uint32_t kIndirectIndex = ConfigOffset(0, kDramDevice, 2, 0x98);
constexpr uint32_t kIndirectData = ConfigOffset(0, kDramDevice, 2, 0x9C);
constexpr uint32_t kIndirectDone = 1u << 31;
// The controller answers an indirect read within microseconds; one that never does must not hold setup up.
constexpr uint32_t kIndirectWaitPolls = 1000;
constexpr Duration kIndirectWaitPoll = Microseconds(1);

// Board types 2 to 5: two memory-controller instances behind the system-management pair; the register at 0x200 of
// an instance has a bit of bits 0-6 set for each filled rank.
constexpr uint32_t kInstanceLow = 0x50000;
constexpr uint32_t kInstanceHigh = 0x150000;
constexpr uint32_t kRanksRegister = 0x200;
constexpr uint32_t kRanksMask = 0x7F;

struct DirectTiming {
  uint16_t question;
  uint32_t offset;  // in configuration space
  uint32_t mask;
  uint32_t shift;
};
// Questions whose shift differs for channel B, and the one shown one higher than its register.
constexpr uint16_t kTrrdsQuestion = 2070, kTwrQuestion = 2250, kTrcQuestion = 2126;
constexpr uint32_t kTrrdsShiftB = 16, kTwrShiftB = 8;
constexpr DirectTiming kDirectTimings[] = {
    {2058, 0xC2200, 0x1F, 0}, {2060, 0xC2200, 0x1F, 8}, {2062, 0xC2200, 0x1F, 16}, {2064, 0xC2200, 0x3F, 24},
    {2126, 0xC2094, 0x1, 20}, {2070, 0xC2204, 0x1F, 0}, {2250, 0xC2204, 0x1F, 0},  {2203, 0xC2208, 0x1F, 0},
    {2066, 0xC2208, 0x3F, 8}, {2068, 0xC220C, 0x1F, 0}, {2074, 0xC220C, 0x1F, 16},
};

struct IndirectTiming {
  uint16_t question;
  uint32_t index;
  uint32_t mask;
};
constexpr IndirectTiming kIndirectTimings[] = {
    {2128, 0x3041, 0x3F},  {2129, 0x209041, 0x3F}, {2130, 0x4041, 0x3F}, {2131, 0x102041, 0x3F},
    {2132, 0x10041, 0x7F}, {2133, 0x18041, 0x7F},  {2134, 0x1B04D, 0xF},
};

struct InstanceTiming {
  uint16_t question;
  uint32_t offset;  // in the instance
  uint32_t mask;
  uint32_t shift;
};
constexpr InstanceTiming kInstanceTimings[] = {
    {2058, 0x204, 0x3F, 0},  {2062, 0x208, 0x3F, 16}, {2064, 0x204, 0x7F, 8}, {2203, 0x204, 0x3F, 16},
    {2060, 0x204, 0x3F, 24}, {2126, 0x208, 0xFF, 0},  {2070, 0x20C, 0x1F, 0}, {2066, 0x20C, 0x7F, 16},
    {2068, 0x214, 0x1F, 16}, {2074, 0x214, 0x3F, 0},  {2250, 0x218, 0x7F, 0},
};

// The voltage questions and the reader of each rail.
struct VoltageBox {
  uint16_t question;
  Guid reader;
};
constexpr VoltageBox kVoltageBoxes[] = {
    {1881, "2AE82C66-56F0-47CC-AC88-6413DF3D2B13"_guid},
    {1907, "6AFC9097-9A43-4BDC-80BF-487167967DB8"_guid},
    {1989, kMemoryVoltageGuid},
    {1992, "D9E31335-3EAE-43A0-927D-353E730E9C02"_guid},
    {1995, "7A820971-026C-4413-8509-D128274A2B7B"_guid},
    {1998, "100B7135-7E0D-4F78-A011-5CBD6839E92A"_guid},
    {1998, "100B7135-7E0D-4F78-A011-5CBD6839E92A"_guid},
    {2002, "9655D846-8F47-4C1C-BC18-97C1837393AE"_guid},
    {2010, "BA096440-09FB-4703-A9FB-10EF9CA40778"_guid},
    {2012, "B5C460EC-F065-4B46-A46C-57A579B0BDA3"_guid},
};

struct ClockEntry {
  uint32_t value;
  StringView text;
};
constexpr ClockEntry kDriveClocks[] = {{0, u"    0"},  {1, u"  120"},  {3, u"   60"}, {7, u"   40"},
                                       {15, u"   30"}, {31, u"   24"}, {63, u"   20"}};
constexpr ClockEntry kTerminationClocks[] = {
    {0, u"    0"},   {1, u"  480"},   {4, u"  240"},   {5, u"  160"},   {12, u"  120"},
    {13, u"   96"},  {15, u"   80"},  {21, u"   68"},  {48, u"   60"},  {49, u" 53.3"},
    {52, u"   48"},  {53, u" 43.6"},  {112, u"   40"}, {113, u" 36.9"}, {116, u" 34.3"},
    {117, u"   32"}, {124, u"   30"}, {125, u" 28.2"}, {127, u" 26.7"},
};
constexpr uint16_t kFirstDriveQuestion = 2128, kLastDriveQuestion = 2131;
constexpr uint16_t kFirstTerminationQuestion = 2132, kLastTerminationQuestion = 2134;
constexpr StringView kNoClock = u"    0";
// What a box shows when the controller never answered.
constexpr StringView kNoAnswer = u"  N/A";

// A box's text has room for this many characters, terminator included.
constexpr size_t kBoxCharacters = 81;
constexpr uint32_t kMillivoltsPerVolt = 1000;

uint32_t ConfigRead(uint32_t offset) { return PhysicalReadAs<uint32_t>(kConfigSpace + offset); }
void ConfigWrite(uint32_t offset, uint32_t value) { PhysicalWriteAs<uint32_t>(kConfigSpace + offset, value); }

uint32_t ManagementRead(uint32_t reg) {
  PhysicalWriteAs<uint32_t>(kManagementIndex, reg);
  return PhysicalReadAs<uint32_t>(kManagementData);
}

void DramControllerSelect(uint8_t box) {
  ConfigWrite(kSelectRegister, (ConfigRead(kSelectRegister) & ~kSelectMask) | box);
}

bool DramControllerFilled() {
  return std::ranges::any_of(kFilledRegisters, [](uint32_t reg) { return ConfigRead(reg) != 0; });
}

std::optional<uint32_t> IndirectRead(uint32_t index) {
  ConfigWrite(kIndirectIndex, index);
  for (uint32_t poll = 0; poll < kIndirectWaitPolls; ++poll) {
    if (ConfigRead(kIndirectIndex) & kIndirectDone) return ConfigRead(kIndirectData);
    Stall(kIndirectWaitPoll);
  }
  return std::nullopt;
}

template <typename Table>
bool Lists(const Table& table, uint16_t question) {
  return std::ranges::any_of(table, [question](const auto& entry) { return entry.question == question; });
}

uint32_t InstanceOf(BoardKind kind, uint8_t box) {
  const bool channelAHigh = kind == BoardKind::InstanceFirst;
  return (box == 0) == channelAHigh ? kInstanceHigh : kInstanceLow;
}

String Count(uint32_t value) { return StrFormat(u"%5d", value); }

String VoltageOf(uint16_t question) {
  const auto* box =
      std::ranges::find_if(kVoltageBoxes, [question](const VoltageBox& b) { return b.question == question; });
  if (box == std::end(kVoltageBoxes)) return VoltageBoxText(0);
  auto* reader = LocateProtocol<VoltageReaderProtocol>(box->reader);
  uint32_t millivolts = 0;
  if (!reader || !reader->Read || Failed(reader->Read(reader, &millivolts))) millivolts = 0;
  return VoltageBoxText(millivolts);
}

}  // namespace

StringView ClockText(uint16_t questionId, uint32_t value) {
  std::span<const ClockEntry> table;
  if (questionId >= kFirstDriveQuestion && questionId <= kLastDriveQuestion) table = kDriveClocks;
  if (questionId >= kFirstTerminationQuestion && questionId <= kLastTerminationQuestion) table = kTerminationClocks;
  for (const ClockEntry& entry : table)
    if (entry.value == value) return entry.text;
  return kNoClock;
}

String VoltageBoxText(uint32_t millivolts) {
  return StrFormat(u"%d.%03dV", millivolts / kMillivoltsPerVolt, millivolts % kMillivoltsPerVolt);
}

uint8_t CurrentValues::BoardType() {
  auto* registers = LocateProtocol<BoardRegisterAccessProtocol>();
  uint8_t value = 0;
  if (!registers || !registers->Read || Failed(registers->Read(board_reg::kBoardType, &value))) return 0;
  return value & kBoardTypeMask;
}

void CurrentValues::ChannelsLearn(uint8_t boardType) {
  channelsLearnt_ = true;
  switch (KindOf(boardType)) {
    case BoardKind::Direct:
      DramControllerSelect(0);
      channelA_ = DramControllerFilled();
      DramControllerSelect(1);
      channelB_ = DramControllerFilled();
      return;
    case BoardKind::InstanceFirst:
    case BoardKind::InstanceSecond: {
      const bool lowFilled = ManagementRead(kInstanceLow + kRanksRegister) & kRanksMask;
      const bool highFilled = ManagementRead(kInstanceHigh + kRanksRegister) & kRanksMask;
      const bool channelAHigh = KindOf(boardType) == BoardKind::InstanceFirst;
      channelA_ = channelAHigh ? highFilled : lowFilled;
      channelB_ = channelAHigh ? lowFilled : highFilled;
      return;
    }
    case BoardKind::Unknown: channelA_ = channelB_ = false; return;
  }
}

std::optional<uint8_t> CurrentValues::CurrentValueIndicator(uint16_t questionId) {
  const uint8_t boardType = BoardType();
  ChannelsLearn(boardType);
  switch (KindOf(boardType)) {
    case BoardKind::Direct:
      if (Lists(kDirectTimings, questionId) || Lists(kIndirectTimings, questionId)) return kChannelBoxes;
      break;
    case BoardKind::InstanceFirst:
    case BoardKind::InstanceSecond:
      if (Lists(kInstanceTimings, questionId)) return kChannelBoxes;
      break;
    case BoardKind::Unknown: break;
  }
  if (Lists(kVoltageBoxes, questionId)) return kVoltageBox;
  return std::nullopt;
}

String CurrentValues::TimingText(uint8_t boardType, uint16_t questionId, uint8_t box) const {
  const BoardKind kind = KindOf(boardType);
  if (kind == BoardKind::Direct) {
    DramControllerSelect(box);
    const auto* direct =
        std::ranges::find_if(kDirectTimings, [questionId](const DirectTiming& t) { return t.question == questionId; });
    if (direct != std::end(kDirectTimings)) {
      uint32_t shift = direct->shift;
      if (questionId == kTrrdsQuestion) shift = box == 0 ? 0 : kTrrdsShiftB;
      if (questionId == kTwrQuestion) shift = box == 0 ? 0 : kTwrShiftB;
      uint32_t value = (ConfigRead(direct->offset) >> shift) & direct->mask;
      if (questionId == kTrcQuestion) ++value;
      return Count(value);
    }
    const auto* indirect = std::ranges::find_if(
        kIndirectTimings, [questionId](const IndirectTiming& t) { return t.question == questionId; });
    if (indirect == std::end(kIndirectTimings)) return {};
    const auto data = IndirectRead(indirect->index);
    if (!data) return String(kNoAnswer);
    return String(ClockText(questionId, *data & indirect->mask));
  }
  if (kind == BoardKind::Unknown) return {};
  // When several entries name the question, the last one counts.
  const InstanceTiming* found = nullptr;
  for (const InstanceTiming& timing : kInstanceTimings)
    if (timing.question == questionId) found = &timing;
  if (!found) return {};
  return Count((ManagementRead(InstanceOf(kind, box) + found->offset) >> found->shift) & found->mask);
}

String CurrentValues::CurrentValueText(uint16_t questionId, uint8_t box) {
  String text;
  if (box == kVoltageBox) {
    text = VoltageOf(questionId);
  } else if (box <= kChannelBoxes) {
    const uint8_t boardType = BoardType();
    if (!channelsLearnt_) ChannelsLearn(boardType);
    if (box == 0 ? channelA_ : channelB_) text = TimingText(boardType, questionId, box);
  }
  if (text.size() >= kBoxCharacters) text.resize(kBoxCharacters - 1);
  return text;
}
