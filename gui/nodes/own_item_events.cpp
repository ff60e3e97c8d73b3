// The widget events of the page builders' own items: where each kind of item keeps its value, and which of its
// page's handlers hears of the change.

#include <algorithm>
#include <array>

#include "gui/nodes/own_fields.h"
#include "gui/nodes/special_action.h"
#include "gui/nodes/widget_events.h"

namespace {

constexpr size_t kMaxScalarBytes = sizeof(uint64_t);

// The value of an event as the page handlers take it: an option's index, a key's character, or the edited bytes
// read as a little-endian number.
uint64_t ScalarOf(const WidgetEventValue& value) {
  if (const auto* chosen = std::get_if<OptionChosen>(&value)) return chosen->index;
  if (const auto* key = std::get_if<KeyTyped>(&value)) return key->character;
  if (const auto* tick = std::get_if<TickValue>(&value)) return tick->value;
  if (const auto* edited = std::get_if<ValueEdited>(&value)) {
    uint64_t scalar = 0;
    for (size_t i = 0; i < edited->bytes.size() && i < kMaxScalarBytes; ++i)
      scalar |= uint64_t{edited->bytes[i]} << (8 * i);
    return scalar;
  }
  return 0;
}

// The page's callbacks, from whichever shape of record the item carries.
ItemCallback OnEventOf(const GuiItem& item) {
  if (const OwnItemData* own = item.OwnData()) return own->onEvent;
  if (const auto* path = std::get_if<OwnPathData*>(&item.data); path && *path) return (*path)->common.onEvent;
  if (const auto* key = std::get_if<OwnPageKey*>(&item.data); key && *key) return (*key)->onEvent;
  return nullptr;
}
ItemCallback HandlerOf(const GuiItem& item) {
  if (const OwnItemData* own = item.OwnData()) return own->handler;
  if (const auto* path = std::get_if<OwnPathData*>(&item.data); path && *path) return (*path)->common.handler;
  return nullptr;
}

void Call(ItemCallback callback, GuiItem& item, uint64_t value = 0) {
  if (callback) callback(item, value);
}

bool Is(const GuiItem& item, uint32_t subKind) { return static_cast<uint32_t>(item.subKind) == subKind; }
bool Within(const GuiItem& item, uint32_t first, uint32_t last) {
  const auto value = static_cast<uint32_t>(item.subKind);
  return value >= first && value <= last;
}

// Own items that only tell their page that the user changed them.
constexpr std::array<uint32_t, 10> kEventOnlyItems = {0x10003, 0x10004, 0x1000A, 0x1000B, 0x1000C,
                                                      0x1000D, 0x10015, 0x10018, 0x10026, 0x10054};
constexpr uint32_t kOwnControlText = 0x41001;
constexpr uint32_t kOwnChoice = 0x41002;
constexpr uint32_t kOwnByteValue = 0x41003;
constexpr uint32_t kOwnByteValueNotified = 0x41004;
constexpr std::array<uint32_t, 3> kOwnLists = {0x1001E, 0x10029, 0x1002A};
constexpr uint32_t kOwnNoticeItem = 0x10038;
constexpr uint32_t kOwnStepperFirst = 0x10027;
constexpr uint32_t kOwnStepperSecond = 0x10028;
constexpr uint32_t kFirstTimeItem = 0x10020;
constexpr uint32_t kLastTimeItem = 0x10025;
constexpr uint32_t kOwnControlRow = static_cast<uint32_t>(ItemSubKind::ControlRow);
// An entry of the boot menu's own list: its value holds its title's string id, then its index in the boot list.
constexpr uint32_t kOwnBootListEntry = 0x10073;
constexpr unsigned kBootListIndexShift = 16;
constexpr uint64_t kFirstValueByteMask = 0xFF;
constexpr uint64_t kFirstWordMask = 0xFFFF;

}  // namespace

void WidgetEvents::OnOwnValue(GuiItem& item, const WidgetEventValue& value) {
  const uint64_t scalar = ScalarOf(value);
  const auto sub = static_cast<uint32_t>(item.subKind);
  if (std::ranges::find(kEventOnlyItems, sub) != kEventOnlyItems.end() || sub == kOwnNoticeItem) {
    Call(OnEventOf(item), item);
    return;
  }
  if (sub == kOwnControlText) {
    if (const OwnItemData* own = item.OwnData()) Call(own->onValue, item, scalar);
    return;
  }
  if (sub == kOwnChoice) {
    auto* const* choice = std::get_if<OwnChoiceData*>(&item.data);
    if (!choice || !*choice) return;
    (*choice)->selection = static_cast<uint16_t>(scalar);
    RefreshLastShown();
    Call((*choice)->onSelect, item);
    return;
  }
  if (sub == kOwnByteValue || sub == kOwnByteValueNotified) {
    OwnItemData* own = item.OwnData();
    if (!own) return;
    own->value = (own->value & ~kFirstWordMask) | (scalar & kFirstValueByteMask);
    RefreshLastShown();
    Call(own->handler, item);
    return;
  }
  if (std::ranges::find(kOwnLists, sub) != kOwnLists.end()) {
    if (auto* const* list = std::get_if<OwnListData*>(&item.data); list && *list) Call((*list)->onValue, item, scalar);
    return;
  }
  // An action button's press, which carries no value, goes to its handler: its event callback hears the pointer
  // come and go, with values of its own.
  if (sub == kOwnStepperSecond && std::holds_alternative<std::monostate>(value) && HandlerOf(item)) {
    Call(HandlerOf(item), item);
    return;
  }
  if (sub == kOwnStepperFirst || sub == kOwnStepperSecond) {
    Call(OnEventOf(item), item, scalar);
    return;
  }
  if (OwnTextField(item.subKind) || OwnTimeField(item.subKind)) {
    if (StorePageValue(item, value)) Call(OnEventOf(item), item);
    return;
  }
  if (OwnValueSlot(item.subKind)) {
    StorePageValue(item, value);
    return;
  }
  if (sub == kOwnBootListEntry) {
    BootListEntry(item);
    Call(HandlerOf(item), item);
    return;
  }
  if (item.subKind == kOwnTokenList || item.subKind == kOwnBootOrderCopy) {
    if (StorePageValue(item, value)) Call(HandlerOf(item), item);
    return;
  }
  Call(HandlerOf(item), item);
}

void WidgetEvents::BootListEntry(GuiItem& item) {
  const OwnItemData* own = item.OwnData();
  if (!own || !specials_) return;
  const auto entry = static_cast<uint16_t>(own->value >> kBootListIndexShift);
  // The boot menu's flow boots the chosen entry first should the launch come back to it.
  engine_.SelectBootListEntry(entry);
  specials_->LaunchBootListEntry(entry);
}

bool WidgetEvents::StorePageValue(GuiItem& item, const WidgetEventValue& value) {
  if (!pageValues_) return false;
  const auto* edited = std::get_if<ValueEdited>(&value);
  const uint64_t scalar = ScalarOf(value);
  if (const std::optional<size_t> field = OwnTextField(item.subKind)) {
    if (!edited) return false;
    StoreFieldText(pageValues_->texts[*field], edited->bytes);
    return true;
  }
  if (const std::optional<TimeField> field = OwnTimeField(item.subKind)) {
    DateTimeFieldEdit(pageValues_->dateTime, *field, static_cast<uint16_t>(scalar));
    return true;
  }
  if (const std::optional<size_t> slot = OwnValueSlot(item.subKind)) {
    pageValues_->slots[*slot] = static_cast<uint16_t>(std::min<uint64_t>(scalar, OwnSlotLimit(*slot)));
    return true;
  }
  // A strip reports the order that the user dragged its items into.
  if (const auto* order = std::get_if<ItemOrder>(&value)) {
    if (item.subKind == kOwnTokenList) {
      pageValues_->tokens = order->ids;
      return true;
    }
    if (item.subKind == kOwnBootOrderCopy) {
      pageValues_->order.clear();
      for (const uint16_t id : order->ids) {
        pageValues_->order.push_back(static_cast<uint8_t>(id));
        pageValues_->order.push_back(static_cast<uint8_t>(id >> 8));
      }
      return true;
    }
    return false;
  }
  if (!edited) return false;
  // Each list takes the size of the value stored into it, so that a longer list is never cut to the first one's.
  if (item.subKind == kOwnBootOrderCopy) {
    pageValues_->order.assign(edited->bytes.begin(), edited->bytes.end());
    return true;
  }
  if (item.subKind == kOwnTokenList) {
    pageValues_->tokens.clear();
    for (size_t at = 0; at + 1 < edited->bytes.size(); at += sizeof(uint16_t))
      pageValues_->tokens.push_back(static_cast<uint16_t>(edited->bytes[at] | edited->bytes[at + 1] << 8));
    return true;
  }
  return false;
}

void WidgetEvents::OnNotice(GuiItem& item, WidgetEventCode code, const WidgetEventValue& value) {
  const uint64_t scalar = ScalarOf(value);
  switch (code) {
    case WidgetEventCode::RowNotice:
      if (item.kind == GuiItemKind::Engine && Is(item, kOwnControlRow)) {
        if (item.rowListener) item.rowListener->OnRow(item, scalar != 0);
      } else if (item.kind == GuiItemKind::Own && Is(item, kOwnControlText)) {
        if (const OwnItemData* own = item.OwnData()) Call(own->onValue, item, scalar);
      }
      return;
    case WidgetEventCode::ItemNoticeFirst:
    case WidgetEventCode::ItemNoticeSecond:
      if (item.kind == GuiItemKind::Own && Is(item, kOwnStepperFirst)) Call(OnEventOf(item), item, scalar);
      return;
    case WidgetEventCode::ItemNoticeThird:
    case WidgetEventCode::ItemNoticeFourth:
      if (item.kind != GuiItemKind::Own) return;
      if (Is(item, kOwnStepperSecond)) Call(OnEventOf(item), item, scalar);
      if (Is(item, kOwnByteValueNotified)) Call(HandlerOf(item), item, scalar);
      return;
    case WidgetEventCode::FieldNotice:
      if (item.kind == GuiItemKind::Own && Within(item, kFirstTimeItem, kLastTimeItem))
        Call(OnEventOf(item), item, kOwnFieldEditBegins);
      return;
    default: return;
  }
}

void WidgetEvents::RefreshLastShown() {
  if (SetupTreeNode* shown = tree_.LastShown()) {
    tree_.MarkChanged(*shown);
    tree_.ApplyUpdates(*shown);
  }
}
