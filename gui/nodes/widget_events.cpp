#include "gui/nodes/widget_events.h"

#include <algorithm>
#include <array>

#include "forms/config/ifr_fields.h"

namespace {

constexpr uint16_t kYearFirst = 1998;
constexpr uint16_t kYearLast = 2097;
constexpr uint8_t kMonthsInYear = 12;
constexpr uint8_t kLastHour = 23;
constexpr uint8_t kLastMinute = 59;
constexpr uint8_t kLastSecond = 59;
constexpr uint8_t kFebruary = 2;
constexpr uint8_t kLeapFebruaryDays = 29;
constexpr std::array<uint8_t, kMonthsInYear> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The engine variable of the setup language, whose change shows every page again.
constexpr VariableIndex kLanguageVariable = engine_variable::kLanguage;

bool IsLeapYear(uint16_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// A question that is kept in the variable store rather than in the clock; the storage bits of a DATE or TIME op.
constexpr uint8_t kTimeStorageMask = 0x30;

bool NeedsResetWhenChanged(const Control& control) {
  switch (control.type) {
    case ControlType::String:
    case ControlType::PopupSel:
    case ControlType::Checkbox:
    case ControlType::Numeric:
    case ControlType::OrderedList: return control.flags.resetRequired;
    default: return false;
  }
}

// The characters that a password can hold.
constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kLastPrintable = 0x7E;

// Own items whose page builders take their keys themselves.
constexpr uint32_t kOwnKeyItems[] = {0x1001C, 0x41006, 0x41007};
constexpr ItemSubKind kOwnControlTextRow{0x41001};
bool TakesKeys(ItemSubKind subKind) {
  return std::ranges::find(kOwnKeyItems, static_cast<uint32_t>(subKind)) != std::end(kOwnKeyItems);
}

uint8_t Wrapped(uint16_t value, uint8_t last) { return value > last ? 0 : static_cast<uint8_t>(value); }

}  // namespace

uint8_t DaysInMonth(uint16_t year, uint8_t month) {
  if (month < 1 || month > kMonthsInYear) return 0;
  if (month == kFebruary && IsLeapYear(year)) return kLeapFebruaryDays;
  return kMonthDays[month - 1];
}

void DateTimeFieldEdit(Time& time, TimeField field, uint16_t value) {
  switch (field) {
    case TimeField::Year:
      // 29 February does not outlive a change to a year that has no such day.
      time.year = std::clamp(value, kYearFirst, kYearLast);
      time.day = std::min(time.day, DaysInMonth(time.year, time.month));
      break;
    case TimeField::Month:
      time.month = static_cast<uint8_t>(std::clamp<uint16_t>(value, 1, kMonthsInYear));
      time.day = std::min(time.day, DaysInMonth(time.year, time.month));
      break;
    case TimeField::Day: {
      const uint8_t last = std::max<uint8_t>(DaysInMonth(time.year, time.month), 1);
      time.day = static_cast<uint8_t>(std::clamp<uint16_t>(value, 1, last));
      break;
    }
    case TimeField::Hour: time.hour = Wrapped(value, kLastHour); break;
    case TimeField::Minute: time.minute = Wrapped(value, kLastMinute); break;
    case TimeField::Second: time.second = Wrapped(value, kLastSecond); break;
  }
}

void WidgetEvents::OnWidgetEvent(GuiItem& item, const WidgetEvent& event) {
  switch (event.code) {
    case WidgetEventCode::ValueChanged:
      if (item.kind == GuiItemKind::Engine && item.subKind != ItemSubKind::None)
        if (const Control* control = item.EngineControl()) OnEngineValue(item, *control, event.value);
      if (item.kind == GuiItemKind::Own) OnOwnValue(item, event.value);
      return;
    case WidgetEventCode::RowNotice:
    case WidgetEventCode::ItemNoticeFirst:
    case WidgetEventCode::ItemNoticeSecond:
    case WidgetEventCode::ItemNoticeThird:
    case WidgetEventCode::ItemNoticeFourth:
    case WidgetEventCode::FieldNotice: OnNotice(item, event.code, event.value); return;
    case WidgetEventCode::Activated: OnActivated(item); return;
    case WidgetEventCode::MoveOn: MoveOn(item); return;
    case WidgetEventCode::Tick: OnTick(item, event.value); return;
    case WidgetEventCode::FocusItem: tree_.SetCurrentFocusItem(&item); return;
    case WidgetEventCode::Key:
    case WidgetEventCode::EraseKey:
      if (const KeyTyped* key = std::get_if<KeyTyped>(&event.value))
        OnKey(item, *key, event.code == WidgetEventCode::EraseKey);
      return;
    default: return;
  }
}

void WidgetEvents::OnEngineValue(GuiItem& item, const Control& control, const WidgetEventValue& value) {
  lastEdit_ = EFI_SUCCESS;
  switch (control.type) {
    case ControlType::Submenu: OnSubmenu(item, control); break;
    case ControlType::Date:
    case ControlType::Time:
      if (const Time* edited = std::get_if<Time>(&value)) lastEdit_ = EditClock(item, control, *edited);
      tree_.OnEngineRefresh();
      break;
    case ControlType::PopupSel:
      if (const OptionChosen* chosen = std::get_if<OptionChosen>(&value)) {
        lastEdit_ = EditOption(item, control, chosen->index);
        if (Succeeded(lastEdit_)) {
          lastEdit_ = Notify(item, control);
          AfterOption(control, chosen->index, item.optionList->values[chosen->index]);
        }
      }
      RefreshTab();
      break;
    case ControlType::Checkbox:
      if (const ValueEdited* edited = std::get_if<ValueEdited>(&value)) {
        lastEdit_ = EditBytes(control, edited->bytes);
        if (Succeeded(lastEdit_)) lastEdit_ = Notify(item, control);
      }
      RefreshTab();
      break;
    case ControlType::Password: needs_.PasswordDialogShow(control); break;
    case ControlType::Action:
      lastEdit_ = engine_.RouteActionConfig(control);
      if (control.flags.callback) {
        engine_.BackupValue(nullptr);
        const Status heard = engine_.ValueUpdate(control);
        if (Succeeded(lastEdit_)) lastEdit_ = heard;
      }
      break;
    default: {
      const ValueEdited* edited = std::get_if<ValueEdited>(&value);
      if (!edited) return;
      lastEdit_ = EditBytes(control, edited->bytes);
      if (Failed(lastEdit_)) return;
      lastEdit_ = Notify(item, control);
      if (Failed(lastEdit_)) return;
      if (control.flags.callback)
        if (SetupTreeNode* root = tree_.CurrentRoot())
          if (SetupTreeNode* node = TreeFindByItem(&item, root)) tree_.MarkEditValues(*node);
      valueEvent_ = true;
      tree_.OnEngineRefresh();
      valueEvent_ = false;
      break;
    }
  }
  if (NeedsResetWhenChanged(control)) needs_.SetResetRequired();
}

Status WidgetEvents::EditClock(GuiItem& item, const Control& control, const Time& edited) {
  Time now{};
  TRY(engine_.GetTime(now));
  if (control.type == ControlType::Date) {
    now.year = edited.year;
    now.month = edited.month;
    now.day = edited.day;
  } else {
    now.hour = edited.hour;
    now.minute = edited.minute;
    now.second = edited.second;
  }
  engine_.BackupValue(&control);
  // A clock that refuses the time is reported, not passed as a change.
  TRY(engine_.SetTime(now));
  const bool keptInStore = (OpField<uint8_t>(control.op, ifr_field::kOpFlags) & kTimeStorageMask) == 0;
  // A refusing driver leaves the node to read its value again.
  return keptInStore ? Notify(item, control) : EFI_SUCCESS;
}

Status WidgetEvents::EditOption(GuiItem& item, const Control& control, size_t index) {
  if (!item.optionList || index >= item.optionList->values.size()) return EFI_INVALID_PARAMETER;
  const uint16_t width = std::min<uint16_t>(engine_.ValueWidth(control), sizeof(uint64_t));
  std::array<uint8_t, sizeof(uint64_t)> bytes{};
  const uint64_t value = item.optionList->values[index];
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  engine_.BackupValue(&control);
  return engine_.WriteValue(control.variable, engine_.VarOffset(control), Bytes(bytes).first(width));
}

void WidgetEvents::AfterOption(const Control& control, size_t index, uint64_t optionValue) {
  if (control.variable == kLanguageVariable) {
    // The cache converts the position into the language's code; the platform language follows it, and only a real
    // change of language shows every page again.
    const uint16_t width = std::min<uint16_t>(engine_.ValueWidth(control), sizeof(uint64_t));
    std::array<uint8_t, sizeof(uint64_t)> position{};
    for (size_t i = 0; i < position.size(); ++i) position[i] = static_cast<uint8_t>(uint64_t{index} >> (8 * i));
    engine_.WriteValueRaw(kLanguageVariable, engine_.VarOffset(control), Bytes(position).first(width));
    if (engine_.Setup().variables.size() > 1 && engine_.AdoptCachedLanguage()) tree_.SetPagesRefreshDue(true);
    return;
  }
  if ((control.variable == kBootOptionDeleteList || control.variable == kDriverOptionDeleteList) && index != 0) {
    engine_.DeleteOption(control.variable, static_cast<uint16_t>(optionValue));
    // The page lists the options that are left.
    if (SetupTreeNode* root = tree_.CurrentRoot(); root && root->item)
      if (const Page* const* page = std::get_if<const Page*>(&root->item->data); page && *page)
        tree_.ShowEnginePage(*root, **page);
  }
}

void WidgetEvents::OnKey(GuiItem& item, const KeyTyped& key, bool erase) {
  // Only the password dialog keeps what is typed into a password; its widget holds no characters of its own.
  if (const Control* control = item.EngineControl(); control && control->type == ControlType::Password)
    if (erase || (key.character >= kFirstPrintable && key.character <= kLastPrintable))
      needs_.PasswordTypeChar(item, key.character, erase);
  const bool screenshot = key.scan == ScanCode::F12;
  // A row that shows a control's prompt on a page of our own hears the keys that no widget took, such as Delete,
  // before they go on as hot keys.
  if (item.kind == GuiItemKind::Own && item.subKind == kOwnControlTextRow)
    if (const OwnItemData* own = item.OwnData(); own && own->onEvent)
      own->onEvent(item, uint64_t{static_cast<uint16_t>(key.scan)} << kOwnKeyScanShift | key.character);
  if (item.kind == GuiItemKind::Own && TakesKeys(item.subKind)) {
    if (const OwnItemData* own = item.OwnData(); own && own->onEvent) own->onEvent(item, 0);
  } else if (!screenshot && !needs_.ModalDialogUp()) {
    needs_.HotKeyDispatch(key);
  }
  // F12 (the screenshot) works everywhere: inside modal dialogs, and on the items that take their keys themselves.
  if (screenshot) needs_.HotKeyDispatch(key);
}

void WidgetEvents::MoveOn(GuiItem& item) {
  if (item.kind != GuiItemKind::Engine) return;
  SetupTreeNode* root = tree_.CurrentRoot();
  SetupTreeNode* node = root ? TreeFindByItem(&item, root) : nullptr;
  if (!node || !node->parent || !node->parent->item || node->parent->item->subKind != ItemSubKind::ControlRow) return;
  CView* view = node->View();
  if (!view) return;
  if (CView* next = CView::NextFocusable(view->GetNextSibling())) needs_.FocusView(*next);
}

Status WidgetEvents::EditBytes(const Control& control, Bytes bytes) {
  const uint16_t width = engine_.ValueWidth(control);
  // A widget's value never reaches past the question into the next one's bytes.
  if (bytes.size() > width) bytes = bytes.first(width);
  engine_.BackupValue(&control);
  return engine_.WriteValue(control.variable, engine_.VarOffset(control), bytes);
}

Status WidgetEvents::Notify(GuiItem& item, const Control& control) {
  if (!control.flags.callback) return EFI_SUCCESS;
  const Status status = engine_.ValueUpdate(control);
  if (Failed(status))
    if (SetupTreeNode* root = tree_.CurrentRoot())
      if (SetupTreeNode* node = TreeFindByItem(&item, root)) node->RaiseTo(NodeUpdateLevel::ValueText);
  return status;
}

void WidgetEvents::RefreshTab() {
  if (tree_.PagesRefreshDue()) {
    tree_.RefreshAllPages();
    if (SetupTreeNode* root = tree_.CurrentRoot()) tree_.ApplyUpdates(*root);
    return;
  }
  if (SetupTreeNode* tab = tree_.CurrentTab()) {
    tree_.MarkChanged(*tab);
    tree_.ApplyUpdates(*tab);
  }
}
