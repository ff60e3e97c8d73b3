// The values that the memory controller runs now, shown in boxes beside the memory-timing and voltage questions of
// the overclocking forms: which questions have boxes (one for each memory channel, or one box for a voltage), and
// the text of each box, read from the controller's registers or from the rail's voltage reader.
#pragma once

#include <cstdint>
#include <optional>

#include "uefi/base.h"

// The box of a voltage question; boxes 0 and 1 are memory channels A and B.
inline constexpr uint8_t kVoltageBox = 255;
inline constexpr uint8_t kChannelBoxes = 1;

class CurrentValues {
 public:
  // How many boxes the question has (`kChannelBoxes`, or `kVoltageBox` for the one voltage box); none when it has no
  // box. Learns the board type and which channels hold memory on the way.
  std::optional<uint8_t> CurrentValueIndicator(uint16_t questionId);
  // The text of a box: the register's value, a clock's text or a voltage; empty for a channel without memory. The
  // channels are those that the last indicator found, or learnt here when no indicator was asked yet.
  String CurrentValueText(uint16_t questionId, uint8_t box);
  // The board type in the low nibble of the board's type register; 0 when it cannot be read.
  uint8_t BoardType();

 private:
  void ChannelsLearn(uint8_t boardType);
  String TimingText(uint8_t boardType, uint16_t questionId, uint8_t box) const;

  bool channelsLearnt_ = false;
  bool channelA_ = false;
  bool channelB_ = false;
};

// The text of a timing value read through the memory controller's indirect registers: "  120", " 53.3".
StringView ClockText(uint16_t questionId, uint32_t value);
// A rail's voltage as its box shows it: "1.350V"; "0.000V" for no reading.
String VoltageBoxText(uint32_t millivolts);
