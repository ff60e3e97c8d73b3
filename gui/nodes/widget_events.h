// What widgets report to the setup tree, as typed events, and what the tree does with an edit of an engine
// control: the new value goes into the variable cache at the question's place and width, the owning driver hears of
// it, and the page shows what depends on it.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "gui/needs/pages.h"
#include "gui/nodes/node_engine.h"
#include "gui/tree/setup_tree.h"
#include "gui/tree/setup_tree_node.h"
#include "uefi/simple_text_input.h"

enum class WidgetEventCode : uint32_t {
  RowNotice = 3,
  EraseKey = 12,  // the edit box's backspace, which a password dialog takes as an erase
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
  uint32_t shiftState = 0;  // the key's shift state, as the console reported it
};
// A timer's tick: `kTickRefreshOn`, `kTickRefreshOff`, or another tick.
struct TickValue {
  uint64_t value = 0;
};
// The identifiers of a strip's items in the order the user dragged them into, one for each item.
struct ItemOrder {
  std::vector<uint16_t> ids;
};
using WidgetEventValue = std::variant<std::monostate, OptionChosen, ValueEdited, Time, KeyTyped, TickValue, ItemOrder>;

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

// The confirmations that an activation asks for before it acts.
enum class ConfirmKind : uint8_t { SaveAndExit, ExitWithoutSaving, SaveAndReset, SecureBootWarning };
// What a confirmation shows: its title and its message, a text or an engine string.
// Both ids are strings of the engine's own package, so the dialog speaks the language of the moment.
struct ConfirmMessage {
  StringId title = 0;
  StringId message = 0;
};
const ConfirmMessage& ConfirmMessageOf(ConfirmKind kind);

// The tick events' values: page refreshes on the advanced page run between the two.
inline constexpr uint64_t kTickRefreshOff = 3001;
inline constexpr uint64_t kTickRefreshOn = 3002;

// What an edit sets beyond the value.
class WidgetEventNeeds {
 public:
  // A changed setting takes effect only after a reset.
  virtual void SetResetRequired() = 0;
  // The key went to no widget: the setup's hot keys may take it.
  virtual void HotKeyDispatch(const KeyTyped& key) = 0;
  // A modal dialog is up: only F12 still reaches the hot keys.
  virtual bool ModalDialogUp() = 0;
  // A character typed, or an erase, while a field of a password question (`focused`) has the focus goes to the
  // password dialog, which keeps the characters.
  virtual void PasswordTypeChar(const GuiItem& focused, char16_t character, bool erase) = 0;

  // Shows the confirm dialog with `message`; `action` is what a yes runs.
  virtual void ConfirmDialogShow(const ConfirmMessage& message, uint32_t action) = 0;
  // Ends the modal dialog that is up, and with `dialogDone` cleared.
  virtual void ModalQuit() = 0;
  virtual void ClearDialogDone() = 0;
  // The popup-list dialog's page root, and its list of items.
  virtual SetupTreeNode* PopupListRoot() = 0;
  virtual void ClearPopupListItems() = 0;
  // Opens an engine page: its row on the advanced page, made and shown.
  virtual void OpenPage(PageIndex page) = 0;
  virtual PagePathLimit PathLimit() = 0;
  // The advanced page, whose tab pages read their timed values while the tick refresh is on.
  virtual SetupTreeNode* AdvPageRoot() = 0;
  // Re-reads the values of `page` that show readings; true when one changed.
  virtual bool RefreshTimedValues(SetupTreeNode& page) = 0;
  // The headers' rotating information lines: the advanced page's, and the Brisk page's for `item`.
  virtual void AdvHeaderNextInfoItem() = 0;
  virtual SetupTreeNode* BriskPageRoot() = 0;
  virtual void BriskPageNextInfoItem(GuiItem& item) = 0;
  virtual SetupTreeNode* DateTimeDialogRoot() = 0;
  // Frees the popup-list dialog's tree and builds it again in the style of `item`.
  virtual void PopupListRebuild(GuiItem& item) = 0;
  // Runs what the special record of an activated submenu asks for (a boot, an action, a driver call); true when that
  // took the activation, so that the submenu's page is not opened.
  virtual bool SpecialAction(const Control& control, GuiItem& item) = 0;
  // Builds the password dialog for `control` and shows it.
  virtual void PasswordDialogShow(const Control& control) = 0;
  virtual void FocusView(CView& view) = 0;

 protected:
  ~WidgetEventNeeds() = default;
};

class SpecialActions;

class WidgetEvents final : public WidgetEventSink {
 public:
  WidgetEvents(NodeEngine& engine, SetupTree& tree, WidgetEventNeeds& needs)
      : engine_(engine), tree_(tree), needs_(needs) {}

  void OnWidgetEvent(GuiItem& item, const WidgetEvent& event) override;

  // The page builders' own values, which edits of their text, date and number fields store into.
  void SetPageValues(PageOwnValues* values) { pageValues_ = values; }
  // What boots an entry of the boot list for the boot menu's own items; none until the entry wires it.
  void SetSpecialActions(SpecialActions* specials) { specials_ = specials; }

  // The last failure of an edit: a value that could not be written, or a clock that refused the time.
  Status LastEditStatus() const { return lastEdit_; }
  // Set while an edit refreshes the page it was made on.
  bool ValueEventActive() const { return valueEvent_; }

 private:
  void OnEngineValue(GuiItem& item, const Control& control, const WidgetEventValue& value);
  Status EditClock(GuiItem& item, const Control& control, const Time& edited);
  Status EditOption(GuiItem& item, const Control& control, size_t index);
  Status EditBytes(const Control& control, Bytes bytes);
  // After a one-of's write: the language question switches the platform language, a deleting one-of deletes.
  void AfterOption(const Control& control, size_t index, uint64_t optionValue);
  void OnKey(GuiItem& item, const KeyTyped& key, bool erase);
  void BootListEntry(GuiItem& item);
  // The page builders' own items: stores the value where the page keeps it and calls the page's handlers.
  void OnOwnValue(GuiItem& item, const WidgetEventValue& value);
  void OnNotice(GuiItem& item, WidgetEventCode code, const WidgetEventValue& value);
  bool StorePageValue(GuiItem& item, const WidgetEventValue& value);
  void RefreshLastShown();
  void OnActivated(GuiItem& item);
  void OnTick(GuiItem& item, const WidgetEventValue& value);
  void MoveOn(GuiItem& item);
  void OnSubmenu(GuiItem& item, const Control& control);
  void OneParentBack();
  void ShowCurrentAgain();
  void Confirm(ConfirmKind kind, uint32_t action) { needs_.ConfirmDialogShow(ConfirmMessageOf(kind), action); }
  // After a write: a callback question's driver hears of it; when it refuses, the node reads the value again.
  Status Notify(GuiItem& item, const Control& control);
  void RefreshTab();

  NodeEngine& engine_;
  SetupTree& tree_;
  WidgetEventNeeds& needs_;
  Status lastEdit_ = EFI_SUCCESS;
  PageOwnValues* pageValues_ = nullptr;
  SpecialActions* specials_ = nullptr;
  bool tickRefresh_ = false;
  bool valueEvent_ = false;
};

// The fields of a date and time record that an own date/time page edits. A field's `onEvent` hears of an edit
// beginning with `kOwnFieldEditBegins`, and of a value stored into the record with 0.
inline constexpr uint64_t kOwnFieldEditBegins = 1;
// A key that a control's prompt row of an own page hears: the scan code above this many bits, the character below.
inline constexpr unsigned kOwnKeyScanShift = 16;
enum class TimeField : uint8_t { Year, Month, Day, Hour, Minute, Second };
// Sets one field and keeps the record a valid date: the year within 1998-2097, the month 1-12, the day within the
// month (after a change of month or year too); an hour, minute or second past its end wraps to 0.
void DateTimeFieldEdit(Time& time, TimeField field, uint16_t value);
// The days of a month of the Gregorian calendar.
uint8_t DaysInMonth(uint16_t year, uint8_t month);
