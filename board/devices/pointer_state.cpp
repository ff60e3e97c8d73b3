#include "board/devices/pointer_state.h"

namespace {

constexpr uint8_t kButtonLeft = 0x01;
constexpr uint8_t kButtonRight = 0x02;
constexpr uint8_t kButtonMiddle = 0x04;

bool IsWheel(PointerButtonCode code) {
  return code == PointerButtonCode::WheelUp || code == PointerButtonCode::WheelDown;
}

}  // namespace

Result<TabletReport> TabletReportParse(Bytes report) {
  ByteReader in(report);
  const uint8_t buttons = TRY(in.U8());
  TabletReport parsed{
      .left = (buttons & kButtonLeft) != 0,
      .right = (buttons & kButtonRight) != 0,
      .middle = (buttons & kButtonMiddle) != 0,
      .x = std::min(TRY(in.U16()), kTabletMaximum),
      .y = std::min(TRY(in.U16()), kTabletMaximum),
  };
  if (!in.AtEnd()) parsed.wheel = static_cast<int8_t>(TRY(in.U8()));
  return parsed;
}

int32_t TabletScale(uint16_t coordinate, int32_t origin, uint32_t extent) {
  if (extent == 0) return origin;
  // Rounded to the nearest pixel, so that the coordinate that a host sends for a pixel comes back as that pixel.
  const uint64_t scaled =
      (uint64_t{std::min(coordinate, kTabletMaximum)} * (extent - 1) + kTabletMaximum / 2) / kTabletMaximum;
  return origin + static_cast<int32_t>(scaled);
}

void PointerState::OnReport(const TabletReport& report) {
  if (suspended_ || hidden_) return;
  if (mask_ & kPointerReportPosition) {
    latest_.x = report.x;
    latest_.y = report.y;
    wheelTotal_ += report.wheel;
    wheelPending_ += report.wheel;
  }
  if (mask_ & kPointerReportButtons) {
    const Sample before = latest_;
    latest_.left = report.left;
    latest_.right = report.right;
    latest_.middle = report.middle;
    if (!SameButtons(before, latest_) && changes_.size() < kQueuedChangeRoom) changes_.push_back(latest_);
  }
}

void PointerState::Sync() {
  if (changes_.empty()) {
    shown_ = latest_;
    return;
  }
  shown_ = changes_.front();
  changes_.erase(changes_.begin());
}

void PointerState::ReleaseButtons() {
  latest_.left = latest_.right = latest_.middle = false;
  shown_.left = shown_.right = shown_.middle = false;
  changes_.clear();
  wheelPending_ = 0;
}

PointerState::Position PointerState::position() const {
  return {TabletScale(shown_.x, area_.left, area_.width), TabletScale(shown_.y, area_.top, area_.height), wheelTotal_};
}

PointerButtonCode PointerState::NextCode() {
  PointerButtonCode code = PointerButtonCode::None;
  if (wheelPending_ != 0 && !IsWheel(lastCode_)) {
    code = wheelPending_ > 0 ? PointerButtonCode::WheelUp : PointerButtonCode::WheelDown;
    wheelPending_ += wheelPending_ > 0 ? -1 : 1;
  } else if (shown_.left) {
    code = PointerButtonCode::Left;
  } else if (shown_.right) {
    code = PointerButtonCode::Right;
  } else if (shown_.middle) {
    code = PointerButtonCode::Middle;
  }
  lastCode_ = code;
  return code;
}
