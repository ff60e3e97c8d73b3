// The board's live readings as the pages show them: numbers by hardware channel, formatted readings by item (with
// the warning colour where a value is out of its range), and the lines of the memory slots. Every source is an
// optional board service or one of setup's working copies; a missing one gives no value, and the page shows "N/A".
#pragma once

#include <cstdint>
#include <optional>

#include "uefi/base.h"

// The colour escapes of the text widgets.
inline constexpr StringView kLabelColour = u"\x1b[;37;m";
inline constexpr StringView kValueColour = u"\x1b[;45;m";
inline constexpr StringView kWarningColour = u"\x1b[;42;m";
inline constexpr StringView kNotAvailable = u"N/A";

enum class HwChannel : uint32_t {
  ProcessorMhz = 0,
  BaseClock = 1,  // tenths of MHz
  Ratio = 2,      // thousandths
  CoreVoltage = 3,
  ProcessorTemperature = 4,
  BoardTemperature = 5,
  MemoryMhz = 7,
  MemoryVoltage = 8,
  MemorySizeMb = 10,
  Rail12v = 11,
  Rail5v = 12,
  Rail3v3 = 13,
  CpuFan = 14,
  Chassis1Fan = 15,
  Chassis2Fan = 16,
  CpuOptFan = 19,
};

enum class InfoItem : uint32_t {
  BoardAndFirmware = 0,
  ProcessorName = 1,
  ProcessorClock = 2,
  BaseClock = 3,
  Ratio = 4,
  CoreVoltage = 5,
  ProcessorTemperature = 6,
  BoardTemperature = 7,
  MemorySummary = 8,
  MemoryClock = 9,
  MemoryVoltage = 10,
  Empty = 11,
  MemorySize = 12,
  Rail3v3 = 13,
  Rail5v = 14,
  Rail12v = 15,
  CpuFan = 16,
  Chassis1Fan = 17,
  Chassis2Fan = 18,
  CpuOptFan = 21,
};

// The number of a channel; none when its source is missing or the channel has none.
std::optional<uint64_t> HwChannelTry(uint32_t channel);
// The same with 0 for no value, as the pages' counters take it.
inline uint64_t HwChannelRead(uint32_t channel) { return HwChannelTry(channel).value_or(0); }

// The text of an item, newly made; none for an item without one or when a source is missing. A fan item also
// gives its speed.
std::optional<String> InfoItemGet(uint32_t item, uint32_t* speed = nullptr);

// A ratio in thousandths as the pages print it: "36x", "36.5x", "36.05x".
String RatioText(uint64_t thousandths);

inline constexpr uint8_t kMemorySlotCount = 4;
// A memory slot's line, "DIMM_A1: " and the module, or "N/A" for an empty slot; made only when `line` is empty, so
// that a page that already has its line keeps it.
void DimmLineGet(uint8_t slot, String& line);
