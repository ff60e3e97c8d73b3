// `CClockWidget`, the real-time clock of the Brisk page: the date, the time in a large font and the weekday name,
// read from the firmware's clock every 100 ms, and a small button beside them. Activating the clock (Enter, a click or
// the button) reports an activation, by which the page opens its date and time dialog. The clock has no value of its
// own.
#pragma once

#include <array>
#include <memory>

#include "gui/controls/text_label.h"
#include "gui/time/timer_manager.h"
#include "widgets/base/widget.h"
#include "widgets/text/button_widget.h"

class CClockWidget final : public CWidgetBase {
 public:
  static constexpr int32_t kTimeFontSize = 32;
  static constexpr int32_t kSmallFontSize = 12;
  static constexpr uint32_t kLabelColor = 0xFFFFFFFF;
  static constexpr int32_t kTickPeriod = 1;  // in the timer manager's 100 ms ticks
  // Shown in the date label until the first tick writes the date.
  static constexpr char16_t kSampleDate[] = u"20130101";
  // The same in every language.
  static constexpr std::array<const char16_t*, 7> kWeekdayNames = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                                   u"Thursday", u"Friday", u"Saturday"};

  explicit CClockWidget(CView& parent);
  ~CClockWidget() override;

  void OnClick(const PointerAt& event) override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnActivate() override;
  void ApplyAttributes(const NodeAttr& first) override;
  void SetState(ItemState state) override;
  CView* GetChildView() override { return dateLabel_->GetView(); }
  void ApplyStateLook() override;

  // Reads the clock and shows it; the timer calls this every 100 ms.
  void ClockTick();

  CButtonWidget& Button() const { return *button_; }
  CTextLabel& DateLabel() const { return *dateLabel_; }
  CTextLabel& TimeLabel() const { return *timeLabel_; }
  CTextLabel& WeekdayLabel() const { return *weekdayLabel_; }
  TimerHandle Timer() const { return timer_; }

 private:
  class Tick;
  class ButtonSink;

  bool IgnoresPointer() const { return GetState() != ItemState::Normal; }
  // The time now, when the firmware's clock can be read.
  static std::optional<Time> ReadClock();
  void ShowTime(const Time& now);
  void ShowIcon(LookState look);

  std::unique_ptr<Tick> tick_;
  std::unique_ptr<ButtonSink> buttonSink_;
  GuiItem buttonItem_;  // what the button reports as; the sink knows it is the clock's
  Ref<CButtonWidget> button_;
  Ref<CTextLabel> dateLabel_;
  Ref<CTextLabel> timeLabel_;
  Ref<CTextLabel> weekdayLabel_;
  TimerHandle timer_ = kNoTimer;
  int64_t weekday_ = 0;
};
