/*
 * Shows the firmware clock in three labels and turns clicks, Enter and the button's events into
 * one activation report. The constructor builds the labels, the button and the timer; each timer
 * tick then goes through Tick to ClockTick, which reads the time and writes the labels. Pointer
 * and focus handlers call the base class first and then recolour the labels through
 * ApplyStateLook. Two small adapter objects, for the timer and for the button, refer back to the
 * clock, so the destructor unhooks both before the members go.
 */
#include "widgets/charts/clock_widget.h"

#include "forms/calendar/day_of_week.h"
#include "gui/controls/root_control.h"
#include "gui/nodes/control_nodes.h"
#include "uefi/system_table.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/text/value_format.h"

namespace {

// The design's sizes and places, scaled to the screen when used.
constexpr int32_t kButtonSide = 18;
constexpr int32_t kButtonLeft = 152;
constexpr int32_t kSideLabelWidth = 70;
constexpr int32_t kSideLabelHeight = 15;
constexpr int32_t kTimeLabelWidth = 82;
constexpr int32_t kTimeLabelHeight = 36;
constexpr int32_t kTimeLabelLeft = 70;
// The date sits this far below the upper quarter line, the time this far above the middle.
constexpr int32_t kDateDrop = 4;
constexpr int32_t kTimeRise = 2;

// The cast drops the fraction: at a scale of 1.5 a value of 15 becomes 22, not 23.
int32_t ScaledX(double value) { return static_cast<int32_t>(value * GuiScaleX()); }
int32_t ScaledY(double value) { return static_cast<int32_t>(value * GuiScaleY()); }

// Passes the record's address and size without making a copy here, so the time must live as long
// as the bytes are in use.
Bytes TimeBytes(const Time& time) { return {reinterpret_cast<const uint8_t*>(&time), sizeof(time)}; }

CTextLabel& MakeLabel(CView& parent, int32_t fontSize) {
  CTextLabel& label = CTextLabel::Create(parent);
  label.fontSize = fontSize;
  label.verticalAlign = LabelVerticalAlign::Centre;
  label.GetView()->SetTextColor(CClockWidget::kLabelColor);
  return label;
}

void Place(CTextLabel& label, int32_t left, int32_t width, int32_t height) {
  CView& view = *label.GetView();
  view.SetLeft(left);
  view.SetWidth(width);
  view.SetHeight(height);
}

}  // namespace

class CClockWidget::Tick final : public TimerCallback {
 public:
  explicit Tick(CClockWidget& owner) : owner_(owner) {}
  void OnTimer() override { owner_.ClockTick(); }

 private:
  CClockWidget& owner_;
};

// The button activates the clock; the pointer's coming and going over it are the button's own.
class CClockWidget::ButtonSink final : public WidgetEventSink {
 public:
  explicit ButtonSink(CClockWidget& owner) : owner_(owner) {}
  void OnWidgetEvent(GuiItem&, const WidgetEvent& event) override {
    if (event.code == widget_event::kPointerEntered || event.code == widget_event::kPointerLeft) return;
    owner_.OnActivate();
  }

 private:
  CClockWidget& owner_;
};

CClockWidget::CClockWidget(CView& parent)
    : CWidgetBase(parent), tick_(std::make_unique<Tick>(*this)), buttonSink_(std::make_unique<ButtonSink>(*this)) {
  dateLabel_ = Ref<CTextLabel>(&MakeLabel(InnerView(), ScaledY(kSmallFontSize)));
  timeLabel_ = Ref<CTextLabel>(&MakeLabel(InnerView(), ScaledY(kTimeFontSize)));
  weekdayLabel_ = Ref<CTextLabel>(&MakeLabel(InnerView(), ScaledY(kSmallFontSize)));
  GetView()->SetEnabled(true);

  button_ = MakeRef<CButtonWidget>(InnerView());
  button_->SetItemId(&buttonItem_);
  button_->SetEventSink(buttonSink_.get());
  CView& button = *button_->GetView();
  button.SetWidth(ScaledX(kButtonSide));
  button.SetHeight(ScaledY(kButtonSide));
  button.SetLeft(ScaledX(kButtonLeft));
  button.SetTop(0);

  // Registered last, when the labels that a tick writes already exist.
  timer_ = TimerManagerGet().AddCallback(*tick_, kTickPeriod);
}

CClockWidget::~CClockWidget() {
  // The destructor body runs before the members are destroyed, so the timer is stopped while tick_
  // still exists.
  if (timer_ != kNoTimer) TimerManagerGet().Stop(timer_);
  // The button may outlive the clock in the view tree for a moment: it reports to nobody from here on.
  button_->SetEventSink(nullptr);
}

// Gives nothing when there is no runtime table or the call fails; the callers then leave the
// labels as they stand.
std::optional<Time> CClockWidget::ReadClock() {
  Time now{};
  if (!gRuntime || Failed(gRuntime->GetTime(&now, nullptr))) return std::nullopt;
  return now;
}

void CClockWidget::ShowTime(const Time& now) {
  if (const std::optional<String> time = ValueTimeToText(TimeBytes(now), true)) timeLabel_->SetText(*time);
  weekday_ = DateDayOfWeek(now);
  // The remainder keeps the index within the seven names: 3 gives Wednesday, and 7 would wrap to
  // Sunday.
  weekdayLabel_->SetText(kWeekdayNames[static_cast<size_t>(weekday_) % kWeekdayNames.size()]);
}

void CClockWidget::ClockTick() {
  const std::optional<Time> now = ReadClock();
  if (!now) return;
  // ShowTime leaves the date label alone, so this is the step that replaces the sample date.
  if (const std::optional<String> date = ValueToText(value_format::kDate, TimeBytes(*now))) dateLabel_->SetText(*date);
  ShowTime(*now);
}

void CClockWidget::ShowIcon(LookState look) {
  const WidgetImageRef& icon = images_.icons[LookIndex(look)];
  CView* button = button_->GetView();
  // An id of 0 means no icon for this look; the button then keeps what it shows.
  if (!button || icon.id == 0) return;
  button->SetShowImage(true);
  button->SetImageById(icon.source, icon.id);
}

void CClockWidget::ApplyAttributes(const NodeAttr& first) {
  // Must come first: ShowIcon and the font step below read images_ and font_, which belong to the
  // base pass.
  WidgetApplyAttributes(&first);
  constexpr int32_t kNormalIconGuid = WidgetAttrIconGuid;
  constexpr int32_t kFocusedIconGuid = WidgetAttrIconGuid + 1;
  constexpr int32_t kNormalIconId = WidgetAttrIconId;
  constexpr int32_t kFocusedIconId = WidgetAttrIconId + 1;
  // Both looks write to the one button, so when a list carries both, the icon of the later
  // attribute stays.
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    if (attr->id == kNormalIconGuid || attr->id == kNormalIconId) ShowIcon(LookState::Normal);
    if (attr->id == kFocusedIconGuid || attr->id == kFocusedIconId) ShowIcon(LookState::Focused);
  }
  if (font_)
    for (CTextLabel* label : {dateLabel_.Get(), timeLabel_.Get(), weekdayLabel_.Get()}) label->font = *font_;

  const int32_t height = GetView()->GetHeight();
  const int32_t sideWidth = ScaledX(kSideLabelWidth);
  const int32_t sideHeight = ScaledY(kSideLabelHeight);
  Place(*dateLabel_, 0, sideWidth, sideHeight);
  dateLabel_->SetText(kSampleDate);
  dateLabel_->GetView()->SetTop(ScaledY(height / 4 - sideHeight / 2 + kDateDrop));

  Place(*timeLabel_, ScaledX(kTimeLabelLeft), ScaledX(kTimeLabelWidth), ScaledY(kTimeLabelHeight));
  const int32_t timeHeight = timeLabel_->GetView()->GetHeight();
  // Fills the time and weekday at once instead of waiting for the first tick; an unreadable clock
  // just leaves them.
  if (const std::optional<Time> now = ReadClock()) ShowTime(*now);
  timeLabel_->GetView()->SetTop(ScaledY(height / 2 - timeHeight / 2 - kTimeRise));

  Place(*weekdayLabel_, 0, sideWidth, sideHeight);
  weekdayLabel_->GetView()->SetTop(ScaledY(height / 4 + height / 2 - sideHeight / 2));
}

// Hover wins over focus. A colour of 0 counts as unset, so the labels keep the one they have.
void CClockWidget::ApplyStateLook() {
  LookState look = LookState::Normal;
  if (Hovered()) {
    look = LookState::Hover;
  } else if (Focused()) {
    look = LookState::Focused;
  }
  const uint32_t color = colors_.text[LookIndex(look)];
  for (CTextLabel* label : {dateLabel_.Get(), timeLabel_.Get(), weekdayLabel_.Get()}) {
    CView* view = label->GetView();
    if (view && color != 0 && color != view->GetTextColor()) view->SetTextColor(color);
  }
  if (CView* view = GetView()) view->Invalidate();
}

void CClockWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  button_->SetState(state);
}

void CClockWidget::OnActivate() {
  if (CanReport(true)) Report(widget_event::kActivated);
}

void CClockWidget::OnClick(const PointerAt&) {
  if (IgnoresPointer()) return;
  OnActivate();
}

void CClockWidget::OnHover(const PointerAt& event) {
  // A repeated hover is dropped here, so it is not passed to the parent again while the clock is
  // already hovered.
  if (IgnoresPointer() || Hovered()) return;
  CWidgetBase::OnHover(event);
  ApplyStateLook();
  if (CView* parent = GetView()->GetParent()) parent->OnHover(event);
}

void CClockWidget::OnLeave(const PointerAt& event) {
  if (IgnoresPointer()) return;
  CWidgetBase::OnLeave(event);
  ApplyStateLook();
  if (CView* parent = GetView()->GetParent()) parent->OnLeave(event);
}

bool CClockWidget::OnKey(KeyAction action) {
  if (action != KeyAction::Enter) return CWidgetBase::OnKey(action);
  // Enter counts as handled even when CanReport refuses the report, so it does not go on to the
  // base class.
  OnActivate();
  return true;
}

void CClockWidget::OnFocus() {
  CWidgetBase::OnFocus();
  ApplyStateLook();
}

void CClockWidget::OnBlur() {
  CWidgetBase::OnBlur();
  ApplyStateLook();
}
