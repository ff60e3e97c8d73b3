#include "gui/nodes/node_values.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "forms/config/ifr_fields.h"
#include "forms/text/text_screen.h"
#include "gui/nodes/default_styles.h"
#include "gui/nodes/own_fields.h"

namespace {

// The TEXT op's second text follows its prompt and help.
constexpr size_t kTextTwoAt = 6;
constexpr StringId kNoStringId = 0xFFFF;
constexpr size_t kMaxValueWidth = sizeof(uint64_t);

// The ranges that the date/time dialog's fields offer. The years are wider than an edit keeps: the edit itself
// limits them.
constexpr uint16_t kRecordYearFirst = 1970;
constexpr uint16_t kRecordYearLast = 2999;
constexpr uint16_t kMonthsInYear = 12;
constexpr uint16_t kLastHourOfDay = 23;
constexpr uint16_t kLastMinuteOrSecond = 59;

// Paths: the pages under the advanced page (1) begin them; in the path mode the root's title is this form's.
constexpr PageIndex kAdvancedPage = 1;
constexpr FormId kPathRootForm = 10003;
constexpr char16_t kPathSeparator = u'\\';

// Variables whose one-of rows offer options that need not match what is stored.
bool TakesFirstOptionWhenUnmatched(VariableIndex variable) {
  return variable == engine_variable::kBootOrder || variable == engine_variable::kDriverOrder;
}
// A board reading's value: its text id, then its page's form id, then its kind.
constexpr unsigned kReadingFormShift = 16;
constexpr unsigned kReadingKindShift = 32;

// The popup-list dialog's list, which shows the dialog's own items as they are.
constexpr uint32_t kPopupListObject = 21;

uint64_t LittleEndian(Bytes bytes) {
  uint64_t value = 0;
  for (size_t i = 0; i < bytes.size() && i < kMaxValueWidth; ++i) value |= uint64_t{bytes[i]} << (8 * i);
  return value;
}

std::vector<uint8_t> U64Bytes(uint64_t value) {
  std::vector<uint8_t> bytes(sizeof(uint64_t));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

std::vector<uint8_t> ValueBytes(uint64_t value, uint16_t width) {
  std::vector<uint8_t> bytes = U64Bytes(value);
  bytes.resize(std::min<size_t>(width, kMaxValueWidth));
  return bytes;
}

const Control* ControlOfItem(const GuiItem& item) {
  if (item.kind == GuiItemKind::Engine) {
    switch (item.subKind) {
      case ItemSubKind::Prompt:
      case ItemSubKind::Help:
      case ItemSubKind::Value:
      case ItemSubKind::ControlRow:
      case ItemSubKind::PromptAsValue: return item.EngineControl();
      case ItemSubKind::BoardInfoText: {
        const OwnItemData* own = item.OwnData();
        return own ? own->control : nullptr;
      }
      default: return nullptr;
    }
  }
  return nullptr;
}

// An own item bound to an engine control: it is greyed or hidden with it.
constexpr ItemSubKind kOwnControlText{0x41001};

// Own items by what their value is.
enum class OwnValueKind {
  StringOfSubKind,  // the engine string whose id is the sub-kind's low 16 bits
  StringOfValue,    // the engine string whose id is the first u16 of the item's value
  PageTitle,        // the title of the engine page that the item's key names
  None,
  ZeroIndex,  // a list whose index the widget keeps
  ListIndex,  // the list's current index, once its builder has brought it up to date
  FixedText,
  Choice,          // the selection of a choice, as a u64
  ValueByte,       // the first byte of the item's value
  PagePath,        // the path of titles down to the item's page
  ControlString,   // a string of the bound control's package list, shown without its colour sequences
  PageValue,       // a text field, date or time field, slot or token list of the pages' own values
  BootOrderCopy,   // the options of the cached BootOrder that a boot list shows, each once
  BootOptionName,  // the listed name of the boot option whose number is the first u16 of the item's value
  KeptText,        // the text that a page handed over
};

struct OwnValueRange {
  uint32_t first;
  uint32_t last;
  OwnValueKind kind;
  const char16_t* text = nullptr;
};

constexpr OwnValueRange kOwnValues[] = {
    {0x10004, 0x10004, OwnValueKind::PageTitle},
    {0x10013, 0x10013, OwnValueKind::StringOfValue},
    {0x10015, 0x10015, OwnValueKind::StringOfValue},
    {0x10027, 0x10028, OwnValueKind::StringOfValue},
    {0x10030, 0x10030, OwnValueKind::StringOfValue},
    {0x10073, 0x10073, OwnValueKind::StringOfValue},
    {0x10017, 0x10017, OwnValueKind::None},
    {0x10084, 0x10084, OwnValueKind::None},
    {0x1001E, 0x1001E, OwnValueKind::ZeroIndex},
    {0x10029, 0x10029, OwnValueKind::ZeroIndex},
    {0x1002A, 0x1002A, OwnValueKind::ListIndex},
    {0x10080, 0x10080, OwnValueKind::FixedText, u"Setup"},
    {0x10081, 0x10081, OwnValueKind::FixedText, u"Boot "},
    {0x10082, 0x10082, OwnValueKind::FixedText, u"Boot Order"},
    {0x10083, 0x10083, OwnValueKind::FixedText, u"BBS Priorities"},
    {0x41002, 0x41002, OwnValueKind::Choice},
    {0x41003, 0x41004, OwnValueKind::ValueByte},
    {0x10018, 0x10018, OwnValueKind::PagePath},
    {0x1001F, 0x1001F, OwnValueKind::PageValue},
    {0x10020, 0x10025, OwnValueKind::PageValue},
    {0x10031, 0x10031, OwnValueKind::PageValue},
    {0x10039, 0x1004B, OwnValueKind::PageValue},
    {0x10053, 0x10053, OwnValueKind::BootOrderCopy},
    {0x10054, 0x10054, OwnValueKind::BootOptionName},
    {0x10121, 0x10121, OwnValueKind::KeptText},
    {0x41001, 0x41001, OwnValueKind::ControlString},
};

const OwnValueRange* OwnValueOf(ItemSubKind subKind) {
  const auto value = static_cast<uint32_t>(subKind);
  for (const OwnValueRange& range : kOwnValues)
    if (value >= range.first && value <= range.last) return &range;
  return nullptr;
}

constexpr uint32_t kStringIdMask = 0xFFFF;
constexpr size_t kMaxListRecordEntries = 0xFF;

std::vector<uint8_t> U16Bytes(uint16_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

// Own lists offer their builder's texts; a choice its strings by id or literal.
constexpr ItemSubKind kOwnLists[] = {ItemSubKind{0x1001E}, ItemSubKind{0x10029}, ItemSubKind{0x1002A}};
constexpr ItemSubKind kOwnChoice{0x41002};

RangeData::Display DisplayOf(const NumericShape& shape) {
  if (shape.isSigned) return RangeData::Display::SignedDecimal;
  return shape.hex ? RangeData::Display::Hex : RangeData::Display::UnsignedDecimal;
}

std::unique_ptr<NodeData> Range(const Control& control) {
  const NumericShape shape = GuiNumericShape(control);
  NodeDataType type = NodeDataType::None;
  switch (shape.width) {
    case 1: type = shape.isSigned ? node_data::kSigned8 : node_data::kUnsigned8; break;
    case 2: type = shape.isSigned ? node_data::kSigned16 : node_data::kUnsigned16; break;
    case 4: type = shape.isSigned ? node_data::kSigned32 : node_data::kUnsigned32; break;
    case 8: type = shape.isSigned ? node_data::kSigned64 : node_data::kUnsigned64; break;
    default: return nullptr;
  }
  auto range = std::make_unique<RangeData>(type);
  range->minimum = IfrGetMinimum(control.op.bytes);
  range->maximum = IfrGetMaximum(control.op.bytes);
  range->step = IfrGetStep(control.op.bytes);
  range->display = DisplayOf(shape);
  return range;
}

std::unique_ptr<NodeData> StringLimits(const Control& control) {
  auto limits = std::make_unique<StringLimitsData>();
  limits->minimum = static_cast<uint16_t>(IfrGetMinimum(control.op.bytes));
  limits->maximum = static_cast<uint16_t>(IfrGetMaximum(control.op.bytes));
  return limits;
}

}  // namespace

std::vector<uint8_t> ListRecordBytes(std::span<const uint16_t> ids) {
  // The record counts its entries in a byte: a longer list shows its first entries.
  const size_t count = std::min<size_t>(ids.size(), kMaxListRecordEntries);
  const uint32_t tag = static_cast<uint32_t>(node_data::kOptionList);
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < sizeof(tag); ++i) bytes.push_back(static_cast<uint8_t>(tag >> (8 * i)));
  bytes.push_back(static_cast<uint8_t>(count));
  for (size_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<uint8_t>(ids[i]));
    bytes.push_back(static_cast<uint8_t>(ids[i] >> 8));
  }
  return bytes;
}

std::vector<uint8_t> TextBytes(StringView text) {
  std::vector<uint8_t> bytes((text.size() + 1) * sizeof(char16_t));
  std::memcpy(bytes.data(), text.data(), text.size() * sizeof(char16_t));
  return bytes;
}

String NodeValues::Text(HiiHandle hii, StringId id) {
  Result<String> text = engine_.GetString(hii, id);
  return text ? std::move(*text) : String();
}

ItemState NodeValues::EvalState(GuiItem& item) {
  const Control* control = ControlOfItem(item);
  const bool ownControl = item.kind == GuiItemKind::Own && item.subKind == kOwnControlText;
  if (ownControl)
    if (const OwnItemData* own = item.OwnData()) control = own->control;
  if (!control) return ItemState::Normal;
  switch (engine_.EvalCondition(*control)) {
    case ControlState::Normal: return !ownControl && control->flags.readOnly ? ItemState::Disabled : ItemState::Normal;
    case ControlState::Hidden: return ItemState::Hidden;
    case ControlState::Greyed: return ItemState::Disabled;
    default: return ItemState::Normal;
  }
}

bool NodeValues::RebuildOptions(GuiItem& item, const Control& control) {
  item.optionList.reset();
  Result<OptionList> options = engine_.Options(control);
  if (!options) return false;
  item.optionList = std::move(*options);
  return !item.optionList->values.empty();
}

std::vector<uint8_t> NodeValues::QuestionBytes(const Control& control) {
  std::vector<uint8_t> bytes(engine_.ValueWidth(control));
  if (Failed(engine_.ReadValue(control.variable, engine_.VarOffset(control), bytes))) return {};
  return bytes;
}

std::vector<uint8_t> NodeValues::OneOfValue(GuiItem& item, const Control& control) {
  const ControlState state = engine_.EvalCondition(control);
  if (state != ControlState::Normal && state != ControlState::Greyed) return item.valueText;
  const uint16_t width = std::min<uint16_t>(engine_.ValueWidth(control), kMaxValueWidth);
  const uint32_t offset = engine_.VarOffset(control);
  std::vector<uint8_t> current(width);
  if (Failed(engine_.ReadValue(control.variable, offset, current))) return {};
  if (!RebuildOptions(item, control)) return {};
  const std::vector<uint64_t>& values = item.optionList->values;

  const auto indexOf = [&](uint64_t value) -> std::optional<size_t> {
    const auto at = std::find(values.begin(), values.end(), value);
    if (at == values.end()) return std::nullopt;
    return static_cast<size_t>(at - values.begin());
  };
  std::optional<size_t> chosen = indexOf(LittleEndian(current));
  if (!chosen && TakesFirstOptionWhenUnmatched(control.variable)) chosen = 0;
  // A stored value that no option has is mended in the cache with the question's whole width: the default when an
  // option has it, else the smallest option.
  if (!chosen && !control.standardDefault.empty()) {
    const std::optional<size_t> byDefault = indexOf(LittleEndian(control.standardDefault));
    if (byDefault && Succeeded(engine_.WriteValue(control.variable, offset, ValueBytes(values[*byDefault], width))))
      chosen = byDefault;
  }
  if (!chosen) {
    const auto smallest = static_cast<size_t>(std::min_element(values.begin(), values.end()) - values.begin());
    engine_.WriteValue(control.variable, offset, ValueBytes(values[smallest], width));
    chosen = smallest;
  }
  // The deletion rows of boot and driver options always show their first option.
  if (control.variable == kBootOptionDeleteList || control.variable == kDriverOptionDeleteList) chosen = 0;
  return U64Bytes(*chosen);
}

std::vector<uint8_t> NodeValues::OwnValue(GuiItem& item) {
  if (item.kind == GuiItemKind::OwnTwoStrings) {
    const auto* const* pair = std::get_if<OwnStringPair*>(&item.data);
    if (!pair || !*pair) return {};
    const StringId id = (*pair)->second ? (*pair)->second : (*pair)->first;
    return id == kNoStringId ? std::vector<uint8_t>{} : TextBytes(Text(nullptr, id));
  }
  const OwnValueRange* range = OwnValueOf(item.subKind);
  const OwnItemData* own = item.OwnData();
  switch (range ? range->kind : OwnValueKind::StringOfSubKind) {
    case OwnValueKind::StringOfSubKind:
      return TextBytes(Text(nullptr, static_cast<StringId>(static_cast<uint32_t>(item.subKind) & kStringIdMask)));
    case OwnValueKind::StringOfValue: return own ? TextBytes(Text(nullptr, own->FirstWord())) : std::vector<uint8_t>{};
    case OwnValueKind::PageTitle: {
      const auto* const* key = std::get_if<OwnPageKey*>(&item.data);
      if (!key || !*key) return {};
      const Page* page = GuiFindPageRecordByGuid(engine_.Setup(), static_cast<FormId>((*key)->formId), (*key)->formSet);
      return page ? TextBytes(Text(page->hii, page->title)) : std::vector<uint8_t>{};
    }
    case OwnValueKind::ZeroIndex: return U16Bytes(0);
    case OwnValueKind::ListIndex: {
      auto* const* list = std::get_if<OwnListData*>(&item.data);
      if (!list || !*list) return {};
      if ((*list)->onValue) (*list)->onValue(item, OwnListData::kListRefresh);
      return U16Bytes((*list)->current);
    }
    case OwnValueKind::FixedText: return TextBytes(range->text);
    case OwnValueKind::Choice: {
      auto* const* choice = std::get_if<OwnChoiceData*>(&item.data);
      return choice && *choice ? U64Bytes((*choice)->selection) : std::vector<uint8_t>{};
    }
    case OwnValueKind::ValueByte:
      return own ? std::vector<uint8_t>{static_cast<uint8_t>(own->value)} : std::vector<uint8_t>{};
    case OwnValueKind::PageValue: return PageValue(item);
    case OwnValueKind::PagePath: {
      const auto* const* path = std::get_if<OwnPathData*>(&item.data);
      if (!path || !*path) return {};
      const std::optional<String> text = PagePathText((*path)->pageIndex);
      return text ? TextBytes(*text) : std::vector<uint8_t>{};
    }
    case OwnValueKind::ControlString:
      if (!own || !own->control) return {};
      return TextBytes(StrStripEscapes(Text(own->control->hii, own->FirstWord())));
    case OwnValueKind::BootOrderCopy: {
      // The list's entries are the options that it shows, once each, in BootOrder's order: each entry takes the
      // number of its own option, and a drag reports the shown options alone.
      const std::vector<uint8_t> order = engine_.VariableCopy(engine_variable::kBootOrder);
      std::vector<uint16_t> numbers;
      for (size_t at = 0; at + 1 < order.size(); at += sizeof(uint16_t)) {
        const auto number = static_cast<uint16_t>(order[at] | order[at + 1] << 8);
        if (engine_.BootOptionListed(number) && std::ranges::find(numbers, number) == numbers.end())
          numbers.push_back(number);
      }
      return ListRecordBytes(numbers);
    }
    case OwnValueKind::BootOptionName: {
      if (!own) return {};
      const std::optional<String> name = engine_.BootOptionDisplayName(own->FirstWord());
      return name ? TextBytes(*name) : std::vector<uint8_t>{};
    }
    case OwnValueKind::KeptText: return pageValues_ ? TextBytes(pageValues_->kept) : std::vector<uint8_t>{};
    case OwnValueKind::None: return {};
  }
  return {};
}

std::optional<String> NodeValues::PagePathText(PageIndex page) {
  uint32_t depth = 0;
  return PathOf(page, depth, 0);
}

std::optional<String> NodeValues::PathOf(PageIndex index, uint32_t& depth, uint32_t steps) {
  const SetupData& setup = engine_.Setup();
  // A page list that loops back on itself ends the path rather than the stack.
  if (index == kRootPage || index >= setup.pages.size() || steps > setup.pages.size()) return std::nullopt;
  const Page& page = setup.pages[index];
  const PagePathLimit limit = pathLimit_ ? *pathLimit_ : PagePathLimit{};
  String text;
  const Page* titled = &page;
  if (page.parent != kRootPage && page.parent != kAdvancedPage) {
    text = PathOf(page.parent, depth, steps + 1).value_or(String());
    ++depth;
    if (limit.on && depth > limit.depth) {
      --depth;
      return text;
    }
    text += kPathSeparator;
  } else if (limit.on) {
    if (const Page* root = GuiFindPageRecord(setup, kPathRootForm)) titled = root;
  }
  return text + Text(titled->hii, titled->title);
}

std::vector<uint8_t> NodeValues::PageValue(const GuiItem& item) const {
  if (!pageValues_) return {};
  if (const std::optional<size_t> field = OwnTextField(item.subKind)) {
    // The text up to its terminator, never more than the field holds.
    const PageOwnValues::TextField& text = pageValues_->texts[*field];
    return TextBytes(StringView(text.text).substr(0, text.limit));
  }
  if (const std::optional<TimeField> field = OwnTimeField(item.subKind))
    return U16Bytes(TimeFieldValue(pageValues_->dateTime, *field));
  if (const std::optional<size_t> slot = OwnValueSlot(item.subKind)) return U16Bytes(pageValues_->slots[*slot]);
  if (item.subKind == kOwnTokenList) return ListRecordBytes(pageValues_->tokens);
  return {};
}

std::unique_ptr<NodeData> NodeValues::PageRecord(const SetupTreeNode& node) const {
  if (!pageValues_ || !node.item) return nullptr;
  const ItemSubKind subKind = node.item->subKind;
  if (const std::optional<size_t> field = OwnTextField(subKind)) {
    auto limits = std::make_unique<StringLimitsData>();
    limits->maximum = pageValues_->texts[*field].limit;
    return limits;
  }
  if (node.dataType != node_data::kOwnField16) return nullptr;
  using Bounds = std::pair<uint16_t, uint16_t>;
  std::optional<Bounds> bounds;
  if (const std::optional<TimeField> field = OwnTimeField(subKind)) {
    const Time& time = pageValues_->dateTime;
    switch (*field) {
      case TimeField::Year: bounds = Bounds{kRecordYearFirst, kRecordYearLast}; break;
      case TimeField::Month: bounds = Bounds{1, kMonthsInYear}; break;
      case TimeField::Day: bounds = Bounds{1, std::max<uint8_t>(DaysInMonth(time.year, time.month), 1)}; break;
      case TimeField::Hour: bounds = Bounds{0, kLastHourOfDay}; break;
      case TimeField::Minute:
      case TimeField::Second: bounds = Bounds{0, kLastMinuteOrSecond}; break;
    }
  } else if (const std::optional<size_t> slot = OwnValueSlot(subKind)) {
    bounds = Bounds{0, OwnSlotLimit(*slot)};
  }
  if (!bounds) return nullptr;
  auto range = std::make_unique<RangeData>(node_data::kSigned16);
  range->minimum = bounds->first;
  range->maximum = bounds->second;
  range->step = 1;
  range->display = RangeData::Display::SignedDecimal;
  return range;
}

std::unique_ptr<NodeData> NodeValues::OwnRecord(SetupTreeNode& node) {
  GuiItem& item = *node.item;
  if (std::unique_ptr<NodeData> record = PageRecord(node)) return record;
  if (node.dataType != node_data::kOptionList) return nullptr;
  auto list = std::make_unique<OptionListData>();
  if (item.subKind == kOwnChoice) {
    auto* const* choice = std::get_if<OwnChoiceData*>(&item.data);
    if (!choice || !*choice) return nullptr;
    const OwnChoiceData& data = **choice;
    // Strings by id when the choice names any, else its literal texts.
    const bool byId = data.title != 0 || !data.strings.empty();
    const size_t count = byId ? data.strings.size() : data.literalStrings.size();
    for (size_t i = 0; i < count; ++i) {
      OptionListData::Option option;
      option.text =
          byId ? Text(nullptr, data.strings[i]) : String(data.literalStrings[i] ? data.literalStrings[i] : u"");
      option.hasText = byId ? data.strings[i] != kNoStringId : data.literalStrings[i] != nullptr;
      list->options.push_back(std::move(option));
    }
    list->title = byId ? Text(nullptr, data.title) : String(data.literalTitle ? data.literalTitle : u"");
    return list;
  }
  auto* const* own = std::get_if<OwnListData*>(&item.data);
  if (!own || !*own) return nullptr;
  const bool dialogList = node.objectId == kPopupListObject;
  if (!dialogList && std::find(std::begin(kOwnLists), std::end(kOwnLists), item.subKind) == std::end(kOwnLists))
    return nullptr;
  // The dialog's items are those of the box that runs it; other lists are brought up to date by their builder.
  if (!dialogList && (*own)->onValue) (*own)->onValue(item, OwnListData::kListRefresh);
  for (const char16_t* text : (*own)->options)
    list->options.push_back({.text = String(text ? text : u""), .hasText = text != nullptr});
  return list;
}

BoardReadingKey BoardReadingKey::Of(uint64_t value) {
  return {.textId = static_cast<uint16_t>(value),
          .form = static_cast<FormId>(value >> kReadingFormShift),
          .kind = static_cast<uint8_t>(value >> kReadingKindShift)};
}

uint64_t BoardReadingKey::Value() const {
  return uint64_t{textId} | uint64_t{form} << kReadingFormShift | uint64_t{kind} << kReadingKindShift;
}

std::vector<uint8_t> NodeValues::BoardReading(const GuiItem& item) {
  const OwnItemData* own = item.OwnData();
  if (!own || !needs_ || !tree_) return {};
  // A reading is made only for the page on the screen.
  const BoardReadingKey key = BoardReadingKey::Of(own->value);
  if (key.form != tree_->LastFormId()) return {};
  const std::optional<String> text = needs_->BoardInfoText(key.textId, key.kind);
  return text ? TextBytes(*text) : std::vector<uint8_t>{};
}

std::vector<uint8_t> NodeValues::BuildValueText(GuiItem& item) {
  if (item.kind != GuiItemKind::Engine) return OwnValue(item);
  if (item.subKind == ItemSubKind::BoardInfoText) return BoardReading(item);
  const Control* control = item.EngineControl();
  if (!control) return {};
  switch (item.subKind) {
    case ItemSubKind::Prompt:
    case ItemSubKind::PromptAsValue: {
      // A TEXT op is no question, but it has a prompt all the same.
      const StringId id = control->type == ControlType::Subtitle ? IfrGetTitle(control->op.bytes)
                          : control->type == ControlType::Text   ? OpField<uint16_t>(control->op, ifr_field::kPrompt)
                                                                 : IfrGetPrompt(control->op.bytes);
      return TextBytes(Text(control->hii, id));
    }
    case ItemSubKind::Help: return TextBytes(Text(control->hii, IfrGetHelp(control->op.bytes)));
    case ItemSubKind::Value: break;
    default: return {};
  }
  switch (control->type) {
    case ControlType::Text: return TextBytes(Text(control->hii, OpField<uint16_t>(control->op, kTextTwoAt)));
    case ControlType::Date:
    case ControlType::Time: {
      Time now{};
      if (Failed(engine_.GetTime(now))) return {};
      std::vector<uint8_t> bytes(sizeof(Time));
      std::memcpy(bytes.data(), &now, sizeof(Time));
      return bytes;
    }
    case ControlType::PopupSel: return OneOfValue(item, *control);
    case ControlType::Checkbox:
    case ControlType::Numeric: return QuestionBytes(*control);
    case ControlType::String: {
      // The stored text may fill its whole width without a terminator, or end early: the widget gets the characters
      // up to the first zero, and one.
      const std::vector<uint8_t> stored = QuestionBytes(*control);
      String text;
      for (size_t i = 0; i + 1 < stored.size(); i += sizeof(char16_t)) {
        const auto unit = static_cast<char16_t>(stored[i] | (stored[i + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
      }
      return TextBytes(text);
    }
    case ControlType::Password: return std::vector<uint8_t>(engine_.ValueWidth(*control), 0);
    default: return {};
  }
}

std::unique_ptr<NodeData> NodeValues::BuildNodeData(SetupTreeNode& node) {
  GuiItem* item = node.item.get();
  if (item && item->kind == GuiItemKind::Own) return OwnRecord(node);
  const Control* control = item && item->kind == GuiItemKind::Engine ? item->EngineControl() : nullptr;
  if (!control) return nullptr;
  if (item->subKind == ItemSubKind::Prompt)
    return control->type == ControlType::Password ? StringLimits(*control) : nullptr;
  if (item->subKind != ItemSubKind::Value) return nullptr;
  switch (control->type) {
    case ControlType::PopupSel: {
      if (!RebuildOptions(*item, *control)) return nullptr;
      auto list = std::make_unique<OptionListData>();
      for (const StringId token : item->optionList->tokens) {
        OptionListData::Option option;
        option.hasText = token != kNoStringId;
        if (option.hasText) option.text = Text(item->optionList->strings, token);
        list->options.push_back(std::move(option));
      }
      return list;
    }
    case ControlType::Numeric: return Range(*control);
    case ControlType::Password:
    case ControlType::String: return StringLimits(*control);
    default: return nullptr;
  }
}

void NodeValues::SyncPageControls(SetupTreeNode& pageNode, const Page& page) {
  pageRebuilt_ = false;
  // The flag tells the exit and action handlers whether the page's last control deletes boot or driver options.
  const std::vector<Control>& controls = engine_.Setup().controls;
  for (const ControlIndex index : page.controls)
    if (index < controls.size())
      optionDeleteVar_ =
          controls[index].variable == kBootOptionDeleteList || controls[index].variable == kDriverOptionDeleteList;
  if (!templates_) return;
  // The rows lie under the page's own node; a page item heading them is passed over.
  SetupTreeNode* rows = &pageNode;
  if (!(pageNode.item && pageNode.item->subKind == ItemSubKind::Page))
    for (SetupTreeNode* child = pageNode.firstChild.get(); child; child = child->nextSibling.get())
      if (child->item && child->item->subKind == ItemSubKind::Page) {
        rows = child;
        break;
      }
  const bool rebuilt = templates_->SyncPageControls(*rows, page, [&](SetupTreeNode& row) {
    // Nothing of the tree may name the row, nor its widget stay on the page, once it is freed.
    if (!tree_) return;
    tree_->ForgetPage(row);
    tree_->DetachWidget(row);
  });
  if (!rebuilt) return;
  pageRebuilt_ = true;
  TreeApplyStyles(*rows, DefaultStyleTable(), scale_);
  pageNode.RaiseTo(NodeUpdateLevel::Rebuild);
}
