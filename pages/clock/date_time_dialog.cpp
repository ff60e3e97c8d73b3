/*
 * Builds the popup in which the user sets the firmware's date and time, and handles its events.
 * Constant tables give the objects, their kinds and their styles; opening the dialog turns them
 * into a tree, and plain handler functions pass the tree's events to the live dialog through a
 * global pointer. The fields work on a time record that the needs object lends. Clock ticks
 * refresh that record until an edit begins, and saving writes the record back to the clock.
 */
#include "pages/clock/date_time_dialog.h"

#include "gui/nodes/widget_events.h"
#include "gui/tree/setup_tree.h"
#include "pages/page_styles.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "widgets/dialogs/dialog_look.h"
#include "widgets/editors/value_editor.h"

namespace {

using dialog_look::Box;
using dialog_look::ButtonRecord;
using dialog_look::DialogStyles;
using dialog_look::PictureRecord;
using dialog_look::TextRecord;
namespace attr = dialog_look::attr;

namespace obj {
// The ids are written out because they do not follow the order on screen: Year is 40967 and Month
// 40970, yet the date row shows month, day, year. The record table, the kinds and the styles are
// all joined by these ids.
enum DialogObject : uint32_t {
  Root = 40960,
  Backdrop = 40961,
  Band = 40962,
  Title = 40963,
  Help = 40964,
  DateRow = 40965,
  YearLabel = 40966,
  Year = 40967,
  MonthLabel = 40969,
  Month = 40970,
  MonthDaySeparator = 40971,
  DayLabel = 40972,
  Day = 40973,
  DayYearSeparator = 40974,
  TimeRow = 40975,
  HourLabel = 40976,
  Hour = 40977,
  HourMinuteSeparator = 40978,
  MinuteLabel = 40979,
  Minute = 40980,
  MinuteSecondSeparator = 40981,
  SecondLabel = 40982,
  Second = 40983,
  ButtonRow = 40984,
  Save = 40985,
  Cancel = 40986,
};
}  // namespace obj
using namespace obj;
using page_styles::Styled;

constexpr NodeDataType kDialogData{202};
// The fields hold a 16-bit number of the record.
constexpr NodeDataType kFieldData{111};
constexpr ValueFormatKind kFieldFormat{111};
constexpr ItemSubKind kDialogRoot{0x10100};
constexpr ItemSubKind kButton{0x10015};
// The fields by the record's member that they edit.
constexpr ItemSubKind kYearField{0x10020};
constexpr ItemSubKind kMonthField{0x10021};
constexpr ItemSubKind kDayField{0x10022};
constexpr ItemSubKind kHourField{0x10023};
constexpr ItemSubKind kMinuteField{0x10024};
constexpr ItemSubKind kSecondField{0x10025};

// The handlers are plain functions that carry no dialog with them, so they find it here. It is
// null while no dialog object exists, and then the events are dropped.
DateTimeDialog* gDialog = nullptr;

void TickHeard(GuiItem&, uint64_t) {
  if (gDialog) gDialog->DateTimeDialogTick();
}
void FieldHeard(GuiItem&, uint64_t event) {
  if (gDialog) gDialog->DateTimeFieldEdited(event);
}
void SavePressed(GuiItem&, uint64_t) {
  if (gDialog) gDialog->DateTimeDialogSave();
}
void CancelPressed(GuiItem&, uint64_t) {
  if (gDialog) gDialog->Cancel();
}

constexpr PageItemRecord Container(uint32_t id) {
  return {.id = id, .parent = Root, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{Styled(id)}};
}
constexpr PageItemRecord Label(uint32_t id, uint32_t row, StringId text) {
  return TextRecord(id, row, Styled(id), text);
}
// All six fields share one handler. Which member of the time record a field edits is decided by
// its sub kind in kDialogKinds, not here.
constexpr PageItemRecord Field(uint32_t id, uint32_t row) {
  return {.id = id,
          .parent = row,
          .widget = WidgetTypeId::EditBox,
          .format = kFieldFormat,
          .style = NodeStyleId{Styled(id)},
          .handler = FieldHeard};
}

constexpr PageItemRecord kDialogTable[] = {
    {.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{Styled(Root)}, .handler = TickHeard},
    PictureRecord(Backdrop, Root, Styled(Backdrop)),
    PictureRecord(Band, Root, Styled(Band)),
    TextRecord(Title, Root, Styled(Title), Str::DateTimeTitle),
    TextRecord(Help, Root, Styled(Help), Str::DateTimeHelp),
    Container(DateRow),
    Label(MonthLabel, DateRow, Str::DateTimeMonth),
    Label(DayLabel, DateRow, Str::DateTimeDay),
    Label(YearLabel, DateRow, Str::DateTimeYear),
    Field(Month, DateRow),
    Label(MonthDaySeparator, DateRow, Str::DateSeparator),
    Field(Day, DateRow),
    Label(DayYearSeparator, DateRow, Str::DateSeparator),
    Field(Year, DateRow),
    Container(TimeRow),
    Label(HourLabel, TimeRow, Str::DateTimeHour),
    Label(MinuteLabel, TimeRow, Str::DateTimeMinute),
    Label(SecondLabel, TimeRow, Str::DateTimeSecond),
    Field(Hour, TimeRow),
    Label(HourMinuteSeparator, TimeRow, Str::TimeSeparator),
    Field(Minute, TimeRow),
    Label(MinuteSecondSeparator, TimeRow, Str::TimeSeparator),
    Field(Second, TimeRow),
    Container(ButtonRow),
    ButtonRecord(Save, ButtonRow, Styled(Save), Str::DateTimeSave, SavePressed),
    ButtonRecord(Cancel, ButtonRow, Styled(Cancel), Str::Cancel, CancelPressed),
};

// An object with a sub kind also reports its edits, so the root, the six fields and the two
// buttons report while containers and pictures stay silent. A new object that must send events
// needs a sub kind here.
constexpr PageObjectKind Kind(uint32_t id, ItemSubKind subKind = ItemSubKind::None,
                              NodeDataType dataType = kDialogData) {
  return {.id = id, .subKind = subKind, .dataType = dataType, .reportEdits = subKind != ItemSubKind::None};
}
// Every text without a handler becomes a plain text of its string.
constexpr PageObjectKind Text(uint32_t id) { return {.id = id, .dataType = kDialogData}; }
// Holds one entry for each record of kDialogTable, in the same order. An object added to one table
// belongs in the other too, and in the style table.
constexpr PageObjectKind kDialogKinds[] = {
    Kind(Root, kDialogRoot),
    Kind(Backdrop),
    Kind(Band),
    Text(Title),
    Text(Help),
    Kind(DateRow),
    Text(MonthLabel),
    Text(DayLabel),
    Text(YearLabel),
    Kind(Month, kMonthField, kFieldData),
    Text(MonthDaySeparator),
    Kind(Day, kDayField, kFieldData),
    Text(DayYearSeparator),
    Kind(Year, kYearField, kFieldData),
    Kind(TimeRow),
    Text(HourLabel),
    Text(MinuteLabel),
    Text(SecondLabel),
    Kind(Hour, kHourField, kFieldData),
    Text(HourMinuteSeparator),
    Kind(Minute, kMinuteField, kFieldData),
    Text(MinuteSecondSeparator),
    Kind(Second, kSecondField, kFieldData),
    Kind(ButtonRow),
    Kind(Save, kButton),
    Kind(Cancel, kButton),
};

// The fields that DateTimeDialogOpen gives the edit handler; one left out would not stop the clock
// from overwriting the user's edit.
constexpr uint32_t kFields[] = {Month, Day, Year, Hour, Minute, Second};

// The design's geometry: three columns of a label over a field, the separators between the fields.
std::vector<StyleEntry> DialogStyleTable() {
  constexpr uint32_t kTitleFontSize = 18;
  constexpr uint32_t kHelpFontSize = 14;
  constexpr uint32_t kLabelFontSize = 10;
  constexpr uint32_t kFieldFontSize = 18;
  constexpr uint32_t kSeparatorFontSize = 24;
  constexpr uint32_t kButtonFontSize = 14;
  constexpr uint32_t kCentred = 1;
  constexpr uint32_t kMiddle = 1;
  // The digits' inset in their field: four of them sit in the middle, two a little left of it.
  constexpr int32_t kFieldTextLeft = 14;
  constexpr int32_t kTextLeft = 254;
  constexpr uint32_t kTextWidth = 516;
  constexpr int32_t kBandTop = 216;
  constexpr uint32_t kBandHeight = 351;
  constexpr int32_t kDateRowTop = 306;
  constexpr int32_t kTimeRowTop = 386;
  // The rows stack without overlap: the date row ends at 306 + 66 = 372, above the time row at
  // 386, which ends at 452, above the buttons at 512.
  constexpr int32_t kButtonRowTop = 512;
  constexpr uint32_t kRowHeight = 66;
  constexpr int32_t kFieldTop = 18;
  constexpr uint32_t kFieldWidth = 70;
  constexpr uint32_t kFieldHeight = 46;
  constexpr int32_t kColumns[] = {370, 462, 554};
  // The gap between two fields: 462 - 370 - 70 = 22. One width serves both gaps because the
  // columns are evenly spaced, 92 apart; moving a single column would break that.
  constexpr uint32_t kSeparatorWidth = kColumns[1] - kColumns[0] - kFieldWidth;
  constexpr Box kSave{493, 0, 130, 35};
  constexpr Box kCancel{633, 0, 130, 35};

  DialogStyles styles;
  styles.Place(Styled(Root), {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .Backdrop(Styled(Backdrop))
      .Band(Styled(Band), kBandTop, kBandHeight)
      .Text(Styled(Title), {kTextLeft, 224, kTextWidth}, kTitleFontSize)
      .Text(Styled(Help), {kTextLeft, 251, kTextWidth}, kHelpFontSize);
  // One row's objects by column. The date and the time row have the same shape, so a single loop
  // lays out both; the order in each array is the order from left to right.
  struct RowObjects {
    uint32_t row;
    int32_t top;
    uint32_t labels[3];
    uint32_t fields[3];
    uint32_t separators[2];
  };
  const RowObjects rows[] = {
      {DateRow,
       kDateRowTop,
       {MonthLabel, DayLabel, YearLabel},
       {Month, Day, Year},
       {MonthDaySeparator, DayYearSeparator}},
      {TimeRow,
       kTimeRowTop,
       {HourLabel, MinuteLabel, SecondLabel},
       {Hour, Minute, Second},
       {HourMinuteSeparator, MinuteSecondSeparator}},
  };
  for (const RowObjects& row : rows) {
    styles.Place(Styled(row.row), {0, row.top, dialog_look::kScreenWidth, kRowHeight});
    for (size_t column = 0; column < std::size(kColumns); ++column) {
      styles.Text(Styled(row.labels[column]), {kColumns[column], 0, kFieldWidth}, kLabelFontSize)
          .With(attr::kHAlign, kCentred);
      styles
          .Entry(Styled(row.fields[column]), {kColumns[column], kFieldTop, kFieldWidth, kFieldHeight}, kFieldFontSize,
                 kFieldTextLeft)
          .With(EditorAttrLabelVAlign, kMiddle);
    }
    // Three fields leave two gaps. Each separator starts where the field to its left ends: 370 +
    // 70 = 440 for the first, 462 + 70 = 532 for the second.
    for (size_t gap = 0; gap < std::size(row.separators); ++gap) {
      const int32_t left = kColumns[gap] + static_cast<int32_t>(kFieldWidth);
      styles.Text(Styled(row.separators[gap]), {left, kFieldTop, kSeparatorWidth, kFieldHeight}, kSeparatorFontSize)
          .With(attr::kHAlign, kCentred)
          .With(attr::kVAlign, kCentred);
    }
  }
  styles.Place(Styled(ButtonRow), {0, kButtonRowTop, dialog_look::kScreenWidth, kSave.height})
      .Button(Styled(Save), kSave, kButtonFontSize)
      .Button(Styled(Cancel), kCancel, kButtonFontSize);
  return styles.Table();
}

}  // namespace

// The newest dialog takes over the handlers' events.
DateTimeDialog::DateTimeDialog(DateTimeDialogNeeds& needs) : needs_(needs) { gDialog = this; }

// Clears the pointer only if it is still this dialog's, so that destroying an older dialog does
// not cut off a newer one.
DateTimeDialog::~DateTimeDialog() {
  if (gDialog == this) gDialog = nullptr;
}

// Following the clock starts again here, whatever an edit did in the previous opening; nothing
// else sets it back to true.
void DateTimeDialog::DateTimeDialogOpen() {
  ticking_ = true;
  Time now{};
  // When the clock can't be read, the record keeps what it held and the dialog still opens with
  // that.
  if (Succeeded(needs_.ClockRead(now))) needs_.DateTimeValue() = now;
  // The old tree goes before the new page is moved into page_, while page_ still refers to it.
  page_.TreePageFree(needs_.Tree());
  const std::vector<StyleEntry> styles = DialogStyleTable();
  Result<BuiltPage> built =
      PageBuild({.records = kDialogTable, .kinds = kDialogKinds, .styles = styles, .texts = PageTextRule::EveryText},
                needs_.Scale());
  if (!built) {
    DebugPrint("Setup: the date and time dialog could not be built");
    return;
  }
  page_ = std::move(*built);
  // The tree tells the root of the refresh tick, the fields of their edits and the buttons of a press through
  // `onEvent`; the fields' values go into the record before the field hears of them.
  if (OwnItemData* root = page_.DataOf(obj::Root)) root->onEvent = TickHeard;
  for (const uint32_t field : kFields)
    if (OwnItemData* data = page_.DataOf(field)) data->onEvent = FieldHeard;
  // The buttons take the handler of their own record, SavePressed or CancelPressed. The obj::
  // prefix is needed in this class, whose members Root and Cancel hide the ids of the same name.
  for (const uint32_t button : {obj::Save, obj::Cancel})
    if (OwnItemData* data = page_.DataOf(button)) data->onEvent = data->handler;
  needs_.Tree().ShowPage(page_.Root(), nullptr);
  DebugPrint("Setup: the date and time dialog is open");
}

// Marks the whole tree, not one field, since a tick can change several fields at once: 10:59:59
// turns into 11:00:00. Does nothing when there is no page.
void DateTimeDialog::Redraw() {
  SetupTreeNode* root = page_.Root();
  if (!root) return;
  needs_.Tree().MarkChanged(*root);
  needs_.Tree().ApplyUpdates(*root);
}

void DateTimeDialog::DateTimeDialogTick() {
  // Once an edit has begun, reading the clock would replace the user's unsaved values in the
  // record, so ticks are ignored until the next opening.
  if (!ticking_) return;
  Time now{};
  // A failed read skips this tick; the fields keep the last good time and the next tick tries
  // again.
  if (Failed(needs_.ClockRead(now))) return;
  needs_.DateTimeValue() = now;
  Redraw();
}

void DateTimeDialog::DateTimeFieldEdited(uint64_t event) {
  // Only the flag changes here, as no value has been stored yet. Any other event falls through to
  // the redraw.
  if (event == kOwnFieldEditBegins) {
    ticking_ = false;
    return;
  }
  Redraw();
}

// Writes the record as it stands. If no field was edited, that is the time of the last good clock
// read, not of the press.
void DateTimeDialog::DateTimeDialogSave() {
  if (const Status written = needs_.ClockWrite(needs_.DateTimeValue()); Failed(written)) {
    needs_.ClockWriteFailedNotice(written);
    return;
  }
  needs_.PopupBackToMainPage();
}
