// The board's information as the Brisk page, the Advanced frame and the form pages show it: a record of how many
// rows, fans, slots and ports the board has, and one owner of every provider, started on the first entry into setup.
// The pages stay board-independent: they ask this unit alone.
#pragma once

#include <cstdint>
#include <optional>

#include "pages/info/board_readings.h"
#include "pages/info/current_values.h"
#include "pages/info/disk_lines.h"
#include "pages/info/system_tuning.h"
#include "uefi/format.h"

struct MemoryProfileProtocol;

// The counts that the pages build their rows by.
struct BoardInfoRecord {
  uint8_t cpuMonitorRows;
  uint8_t memoryMonitorRows;
  uint8_t voltageMonitorRows;
  uint8_t fanCount;
  uint8_t memorySlotCount;
  uint8_t fanRowCount;
  uint8_t storagePortCount;
  // This board has no extra item on the Brisk page.
  bool briskExtraItem;
};
inline constexpr BoardInfoRecord kBoardInfoRecord{
    .cpuMonitorRows = 5,
    .memoryMonitorRows = 3,
    .voltageMonitorRows = 3,
    .fanCount = 3,
    .memorySlotCount = kMemorySlotCount,
    .fanRowCount = 4,
    .storagePortCount = DiskLines::kLineCount,
    .briskExtraItem = false,
};

class BoardInfoNeeds : public SystemTuningNeeds {
 public:
  // Loads the fan-control data that the fan page and the monitor's limits use.
  virtual void FanDataLoad() = 0;

 protected:
  ~BoardInfoNeeds() = default;
};

class BoardInfo {
 public:
  explicit BoardInfo(BoardInfoNeeds& needs) : needs_(needs), tuning_(needs) {}
  BoardInfo(const BoardInfo&) = delete;

  // On the first entry into setup: finds the memory profiles, loads the fan data and finds the disks.
  void BoardInfoInit();

  const BoardInfoRecord& Record() const { return kBoardInfoRecord; }
  uint64_t HwChannelRead(uint32_t channel) const { return ::HwChannelRead(channel); }
  std::optional<String> InfoItemGet(uint32_t item, uint32_t* speed = nullptr) const {
    return ::InfoItemGet(item, speed);
  }
  void DimmLineGet(uint8_t slot, String& line) const { ::DimmLineGet(slot, line); }
  const String& DiskLineGet(size_t line) const { return disks_.DiskLineGet(line); }
  SystemTuning& Tuning() { return tuning_; }
  // The board type in the low nibble of the board's type register; 0 when it cannot be read.
  uint8_t BoardTypeRead() { return currentValues_.BoardType(); }
  std::optional<uint8_t> CurrentValueIndicator(uint16_t questionId) {
    return currentValues_.CurrentValueIndicator(questionId);
  }
  String CurrentValueText(uint16_t questionId, uint8_t box) { return currentValues_.CurrentValueText(questionId, box); }
  // Null on a board without memory profiles.
  MemoryProfileProtocol* MemoryProfiles() const { return memoryProfiles_; }

 private:
  BoardInfoNeeds& needs_;
  SystemTuning tuning_;
  DiskLines disks_;
  CurrentValues currentValues_;
  MemoryProfileProtocol* memoryProfiles_ = nullptr;
};

// Formats a text of up to 2048 characters and sets it as the string `id` in every language of the package list,
// stopping at the first language that refuses it.
Status HiiSetStringFormatList(HiiHandle handle, StringId id, StringView format,
                              std::initializer_list<FormatArgument> arguments);

template <typename... Arguments>
Status HiiSetStringFormat(HiiHandle handle, StringId id, StringView format, const Arguments&... arguments) {
  return HiiSetStringFormatList(handle, id, format, {FormatArgument(arguments)...});
}
