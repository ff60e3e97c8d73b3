// What widgets report to the setup tree, as typed events, and what the tree does with an edit of an engine
// control: the new value goes into the variable cache at the question's place and width, the owning driver hears of
// it, and the page shows what depends on it.
#pragma once

#include <cstdint>
#include <variant>

#include "gui/needs/pages.h"
#include "gui/nodes/node_engine.h"
#include "gui/tree/setup_tree.h"
#include "gui/tree/setup_tree_node.h"
#include "uefi/simple_text_input.h"

enum class WidgetEventCode : uint32_t {
  RowNotice = 3,
  ValueChanged = 9,
  Activated = 13,
  Tick = 23,
  // Notifications whose meaning the item's page builder gives them.
  ItemNoticeFirst = 26,
  ItemNoticeSecond = 27,
  ItemNoticeThird = 28,
  ItemNoticeFourth = 29,
  FocusItem = 30,
  FieldNotice = 31,
  MoveOn = 32,
  Key = 0xFFFF,  // a key that no widget took
};

// The value of an event, by what the widget holds.
struct OptionChosen {
  size_t index = 0;
};
struct ValueEdited {
  Bytes bytes;  // the question's new value, at most its width
};
struct KeyTyped {
  char16_t character = 0;
  ScanCode scan = ScanCode::Null;
};
using WidgetEventValue = std::variant<std::monostate, OptionChosen, ValueEdited, Time, KeyTyped>;

struct WidgetEvent {
  WidgetEventCode code = WidgetEventCode::ValueChanged;
  WidgetEventValue value;
};

class WidgetEventSink {
 public:
  virtual void OnWidgetEvent(GuiItem& item, const WidgetEvent& event) = 0;

 protected:
  ~WidgetEventSink() = default;
};

// What an edit sets beyond the value.
class WidgetEventNeeds {
 public:
  // A changed setting takes effect only after a reset.
  virtual void SetResetRequired() = 0;
  // The key went to no widget: the setup's hot keys may take it.
  virtual void HotKeyDispatch() = 0;
  // A modal dialog is up: only F12 still reaches the hot keys.
  virtual bool ModalDialogUp() = 0;
  // A character typed while a password question has the focus goes to the password dialog.
  virtual void PasswordTypeChar(char16_t character) = 0;

 protected:
  ~WidgetEventNeeds() = default;
};

class WidgetEvents final : public WidgetEventSink {
 public:
  WidgetEvents(NodeEngine& engine, SetupTree& tree, WidgetEventNeeds& needs)
      : engine_(engine), tree_(tree), needs_(needs) {}

  void OnWidgetEvent(GuiItem& item, const WidgetEvent& event) override;

  // The page builders' own values, which edits of their text, date and number fields store into.
  void SetPageValues(PageOwnValues* values) { pageValues_ = values; }

  // The last failure of an edit: a value that could not be written, or a clock that refused the time.
  Status LastEditStatus() const { return lastEdit_; }

 private:
  void OnEngineValue(GuiItem& item, const Control& control, const WidgetEventValue& value);
  Status EditClock(const Control& control, const Time& edited);
  Status EditOption(GuiItem& item, const Control& control, size_t index);
  Status EditBytes(const Control& control, Bytes bytes);
  // After a one-of's write: the language question switches the platform language, a deleting one-of deletes.
  void AfterOption(const Control& control, size_t index, uint64_t optionValue);
  void OnKey(GuiItem& item, const KeyTyped& key);
  // The page builders' own items: stores the value where the page keeps it and calls the page's handlers.
  void OnOwnValue(GuiItem& item, const WidgetEventValue& value);
  void OnNotice(GuiItem& item, WidgetEventCode code, const WidgetEventValue& value);
  bool StorePageValue(GuiItem& item, const WidgetEventValue& value);
  void RefreshLastShown();
  // After a write: a callback question's driver hears of it; when it refuses, the node reads the value again.
  Status Notify(GuiItem& item, const Control& control);
  void RefreshTab();

  NodeEngine& engine_;
  SetupTree& tree_;
  WidgetEventNeeds& needs_;
  Status lastEdit_ = EFI_SUCCESS;
  PageOwnValues* pageValues_ = nullptr;
};

// The fields of a date and time record that an own date/time page edits.
enum class TimeField : uint8_t { Year, Month, Day, Hour, Minute, Second };
// Sets one field and keeps the record a valid date: the year within 1998-2097, the month 1-12, the day within the
// month; an hour, minute or second past its end wraps to 0.
void DateTimeFieldEdit(Time& time, TimeField field, uint16_t value);
// The days of a month of the Gregorian calendar.
uint8_t DaysInMonth(uint16_t year, uint8_t month);
