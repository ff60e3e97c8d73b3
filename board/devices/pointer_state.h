// What the pointer protocol reports, kept apart from the device: the USB tablet's reports go in, a screen position
// and one button code at a time come out.
#pragma once

#include <vector>

#include "protocols/own_pointer.h"
#include "uefi/bytes.h"

// One input report of an absolute HID tablet as QEMU's usb-tablet sends it: a button byte, X and Y from 0 to
// `kTabletMaximum`, and a wheel byte counting steps up as positive.
struct TabletReport {
  bool left = false;
  bool right = false;
  bool middle = false;
  uint16_t x = 0;
  uint16_t y = 0;
  int8_t wheel = 0;
};

inline constexpr uint16_t kTabletMaximum = 0x7FFF;

// EFI_BAD_BUFFER_SIZE for a report too short to hold both axes. A report without its wheel byte has not turned it.
Result<TabletReport> TabletReportParse(Bytes report);

struct ScreenArea {
  int32_t left = 0;
  int32_t top = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// A tablet coordinate onto `extent` pixels from `origin`: 0 is the first pixel, the maximum the last.
int32_t TabletScale(uint16_t coordinate, int32_t origin, uint32_t extent);

class PointerState {
 public:
  // From the device's callback.
  void OnReport(const TabletReport& report);

  // The next state becomes what `Position` and `NextCode` give: the oldest button change not yet shown, else the
  // newest report. A press and its release that both arrive between two reads (while the caller draws a frame) are
  // so shown one after the other instead of not at all.
  void Sync();

  void SetArea(const ScreenArea& area) { area_ = area; }
  void SetReportMask(uint32_t mask) { mask_ = mask; }
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  void SetHidden(bool hidden) { hidden_ = hidden; }
  // The buttons let go, as when the device is taken off.
  void ReleaseButtons();

  struct Position {
    int32_t x;
    int32_t y;
    int32_t wheel;
  };
  Position position() const;

  // One wheel step waiting is reported first, but never twice in a row, so that each step reads as a change.
  PointerButtonCode NextCode();

  bool ButtonHeld() const { return latest_.left || latest_.right || latest_.middle; }

 private:
  struct Sample {
    uint16_t x = kTabletMaximum / 2;
    uint16_t y = kTabletMaximum / 2;
    bool left = false;
    bool right = false;
    bool middle = false;
  };

  static bool SameButtons(const Sample& a, const Sample& b) {
    return a.left == b.left && a.right == b.right && a.middle == b.middle;
  }

  // Room for the button changes that wait for a read; a burst beyond it is shown by its newest state alone.
  static constexpr size_t kQueuedChangeRoom = 16;

  Sample latest_;
  Sample shown_;
  std::vector<Sample> changes_;
  int32_t wheelTotal_ = 0;
  int32_t wheelPending_ = 0;
  PointerButtonCode lastCode_ = PointerButtonCode::None;
  ScreenArea area_;
  uint32_t mask_ = kPointerReportPosition | kPointerReportButtons;
  bool suspended_ = false;
  bool hidden_ = false;
};
