#include "gui/nodes/control_templates.h"

#include <algorithm>

#include "forms/config/ifr_fields.h"
#include "forms/parser/ifr_walk.h"
#include "gui/nodes/control_nodes.h"

namespace {

constexpr size_t kEqIdValueAt = 4;
constexpr size_t kEqIdListFirstValueAt = 6;
// Engine variable 4: a u16 count, then entries of {HII handle, prompt, help} from offset 4.
constexpr VariableIndex kHandleListVariable = 4;
constexpr size_t kHandleListEntriesAt = 4;
constexpr size_t kHandleListEntrySize = 12;
constexpr size_t kHandleListPromptAt = 8;
constexpr size_t kHandleListHelpAt = 10;
// The variables of the flat boot list: rows of its entries leave out those switched off, and one-of rows over it
// number only those switched on.
constexpr VariableIndex kBootList = 11;
constexpr VariableIndex kBootListNames = 12;
constexpr VariableIndex kBootListEnabled = 22;
constexpr char16_t kLanguageCodes[] = u"PlatformLangCodes";
constexpr char16_t kBlankPrompt[] = u" ";

// The ops whose prompt and whose help an instance may take from its list.
using hii::IfrOp;
constexpr IfrOp kPromptOps[] = {IfrOp::OneOf, IfrOp::CheckBox, IfrOp::Numeric, IfrOp::Password,   IfrOp::Ref,
                                IfrOp::Date,  IfrOp::Time,     IfrOp::String,  IfrOp::OrderedList};
constexpr IfrOp kHelpOps[] = {IfrOp::Text,        IfrOp::OneOf, IfrOp::Numeric, IfrOp::Password, IfrOp::Action,
                              IfrOp::ResetButton, IfrOp::Ref,   IfrOp::Date,    IfrOp::Time,     IfrOp::String};
bool ShowsPrompt(uint8_t opcode) {
  return std::ranges::find(kPromptOps, static_cast<IfrOp>(opcode)) != std::end(kPromptOps);
}
bool ShowsHelp(uint8_t opcode) { return std::ranges::find(kHelpOps, static_cast<IfrOp>(opcode)) != std::end(kHelpOps); }

uint16_t U16At(Bytes bytes, size_t at) { return ReadAt<uint16_t>(bytes, at).ValueOr(0); }
// Outside the bytes nothing is written: the compare and prompt fields lie within a copied op.
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) { (void)WriteAt(MutableBytes(bytes), at, value); }

// The handle list says how many entries it has; it is believed only as far as its entries reach.
uint16_t HandleListCount(std::span<const uint8_t> list) {
  const size_t present =
      list.size() > kHandleListEntriesAt ? (list.size() - kHandleListEntriesAt) / kHandleListEntrySize : 0;
  return static_cast<uint16_t>(std::min<size_t>(U16At(list, 0), present));
}

void BindRow(SetupTreeNode& row, const std::shared_ptr<Control>& instance) {
  TreeForEach(row, [&](SetupTreeNode& node) {
    if (&node != &row && node.parent != &row) return;  // the row and its own parts
    if (!node.item || node.item->kind != GuiItemKind::Engine) return;
    node.item->data = static_cast<const Control*>(instance.get());
    node.item->instance = instance;
  });
}

}  // namespace

String FormatInstancePrompt(StringView pattern, uint64_t number) {
  String out;
  bool substituted = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
    if (c == u'%' && next == u'%') {
      out.push_back(u'%');
      ++i;
    } else if (c == u'%' && (next == u'd' || next == u'u') && !substituted) {
      String digits;
      do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + number % 10));
        number /= 10;
      } while (number != 0);
      out += digits;
      substituted = true;
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::optional<ControlOps> CopyControlOps(const Control& control) {
  const Bytes from = control.condition ? control.condition.bytes : control.op.bytes;
  if (from.empty() || control.op.bytes.empty()) return std::nullopt;
  if (control.op.bytes.data() < from.data() || control.op.bytes.data() >= from.data() + from.size())
    return std::nullopt;
  const auto opAt = static_cast<size_t>(control.op.bytes.data() - from.data());
  const Result<size_t> end = IfrScopeEnd(from, opAt);
  if (!end) return std::nullopt;
  return ControlOps{std::vector<uint8_t>(from.begin(), from.begin() + *end), opAt};
}

std::shared_ptr<Control> ControlOnOps(const Control& control, ControlOps ops) {
  const size_t opAt = ops.opAt;
  auto package = std::make_shared<const std::vector<uint8_t>>(std::move(ops.bytes));
  auto copy = std::make_shared<Control>(control);
  const Bytes own(*package);
  if (control.condition) copy->condition = {own, control.condition.packageOffset, package};
  copy->op = {own.subspan(opAt), control.op.packageOffset, package};
  return copy;
}

bool ControlTemplates::IsTemplate(const Control& control) {
  const std::optional<TemplateCompare> compare = templates_.CompareOf(control);
  if (!compare) return false;
  const Bytes condition = control.condition.bytes;
  const size_t valueAt =
      compare->offset + (compare->code == hii::IfrOp::EqIdVal ? kEqIdValueAt : kEqIdListFirstValueAt);
  return U16At(condition, valueAt) == kTemplateCompareValue;
}

uint16_t ControlTemplates::InstanceCount(const TemplateCompare& compare) {
  const std::vector<VariableRecord>& variables = engine_.Setup().variables;
  if (compare.variable < variables.size() && variables[compare.variable].name == kLanguageCodes) return 1;
  const std::vector<uint8_t> bytes = templates_.VariableBytes(compare.variable);
  return compare.variable == kHandleListVariable ? HandleListCount(bytes) : U16At(bytes, 0);
}

std::shared_ptr<Control> ControlTemplates::MakeInstance(const Control& control, const TemplateCompare& compare,
                                                        const SpecialRecord& record, uint16_t index, uint16_t skipped) {
  std::optional<ControlOps> ops = CopyControlOps(control);
  if (!ops) return nullptr;
  const bool oneOf = OpOf(control) == hii::IfrOp::OneOf;
  const bool numbersEnabled = oneOf && (compare.variable == kBootList || compare.variable == kBootListEnabled);
  const uint16_t number = numbersEnabled ? static_cast<uint16_t>(index - skipped) : index;
  PutU16(ops->bytes, compare.offset + (compare.code == hii::IfrOp::EqIdVal ? kEqIdValueAt : kEqIdListFirstValueAt),
         number);

  StringId prompt = control.prompt;
  if (oneOf) {
    // Another driver's prompt is a pattern for the number alone, never a format of its own.
    Result<String> pattern = engine_.GetString(control.hii, control.prompt);
    const String text = FormatInstancePrompt(pattern && !pattern->empty() ? StringView(*pattern) : kBlankPrompt,
                                             static_cast<uint64_t>(index - skipped) + 1);
    if (const StringId added = templates_.NewString(control.hii, text)) {
      prompt = added;
      if (ShowsPrompt(ops->bytes[ops->opAt])) PutU16(ops->bytes, ops->opAt + ifr_field::kPromptAt, prompt);
    }
    PutU16(ops->bytes, ops->opAt + ifr_field::kVarStoreInfoAt, static_cast<uint16_t>(2 * number));
  }
  const InstanceTexts texts = InstanceText(control, record.actionCode, number);
  if (texts.prompt && ShowsPrompt(ops->bytes[ops->opAt]))
    PutU16(ops->bytes, ops->opAt + ifr_field::kPromptAt, *texts.prompt);
  if (texts.help && ShowsHelp(ops->bytes[ops->opAt])) PutU16(ops->bytes, ops->opAt + ifr_field::kHelpAt, *texts.help);
  std::shared_ptr<Control> instance = ControlOnOps(control, std::move(*ops));
  instance->prompt = texts.prompt.value_or(prompt);
  if (texts.help) instance->help = *texts.help;
  if (texts.hii) instance->hii = *texts.hii;
  if (texts.destination) instance->destinationPage = *texts.destination;
  if (oneOf) {
    templates_.FillOptions(record.actionCode, *instance, number);
    // The order lists' later rows are evaluated once as they are made, as the first is when it is shown.
    const bool orderList = record.actionCode == template_list::kBootOptions ||
                           record.actionCode == template_list::kLegacyGroups ||
                           record.actionCode == template_list::kDriverOptions;
    if (orderList && index > 0) engine_.EvalCondition(*instance);
  }
  return instance;
}

InstanceTexts ControlTemplates::InstanceText(const Control& control, uint32_t code, uint16_t number) {
  if (control.type != ControlType::Submenu) return {};
  if (code == template_list::kHandleList) {
    const std::vector<uint8_t> list = templates_.VariableBytes(kHandleListVariable);
    if (number >= HandleListCount(list)) return {};
    const size_t entry = kHandleListEntriesAt + size_t{number} * kHandleListEntrySize;
    return {.hii = reinterpret_cast<HiiHandle>(static_cast<uintptr_t>(ReadAt<uint64_t>(list, entry).ValueOr(0))),
            .prompt = U16At(list, entry + kHandleListPromptAt),
            .help = U16At(list, entry + kHandleListHelpAt)};
  }
  if (code == template_list::kOutsideFormSets) return OutsideFormSetText(control, number);
  InstanceTexts texts;
  if (std::optional<String> prompt = templates_.InstancePrompt(code, number))
    if (const StringId id = templates_.NewString(control.hii, *prompt)) texts.prompt = id;
  return texts;
}

InstanceTexts ControlTemplates::OutsideFormSetText(const Control& control, uint16_t number) {
  const Page* outside = nullptr;
  uint16_t seen = 0;
  for (const Page& page : engine_.Setup().pages) {
    if (!page.flags.outsideTop || !page.hii || page.life != PageLife::Live) continue;
    if (seen++ == number) {
      outside = &page;
      break;
    }
  }
  if (!outside) return {};
  // The texts live in the outside form set's package list; the row reads them from its control's.
  InstanceTexts texts{.destination = outside->index};
  if (Result<String> title = engine_.GetString(outside->hii, outside->title))
    if (const StringId id = templates_.NewString(control.hii, *title)) texts.prompt = id;
  if (const std::optional<uint16_t> subclass = templates_.FormSetSubclass(outside->hii); subclass && *subclass != 0)
    if (Result<String> help = engine_.GetString(outside->hii, *subclass))
      if (const StringId id = templates_.NewString(control.hii, *help)) texts.help = id;
  // A top form that the parser hung from the root goes under the page that lists it, so that its path and the tab
  // that is marked while it is shown lead back there.
  if (outside->parent == kRootPage && control.page != kRootPage)
    templates_.PlaceOutsidePage(outside->index, control.page);
  designatedParent_ = outside->parent;
  return texts;
}

void ControlTemplates::AddControlNodes(SetupTreeNode*& node, const Control& control, TemplateMode mode) {
  const std::optional<TemplateCompare> compare = templates_.CompareOf(control);
  if (!compare) return;
  const SpecialRecord* record = templates_.Special(compare->record);
  if (!record) return;
  if (record->flags & special_record::kCallDriverBeforeExpanding) templates_.CallDriverFirst(control, *record);
  if (compare->variable == kHandleListVariable) templates_.ReloadVariable(compare->variable);

  const uint16_t count = InstanceCount(*compare);
  const bool oneOf = OpOf(control) == hii::IfrOp::OneOf;
  uint16_t skipped = 0;
  for (uint16_t index = 0; index < count && node; ++index) {
    const bool numbersNames = compare->variable == kBootList || compare->variable == kBootListNames;
    if (numbersNames && !oneOf && templates_.BootEntryDisabled(index)) {
      ++skipped;
      continue;
    }
    std::shared_ptr<Control> instance = MakeInstance(control, *compare, *record, index, skipped);
    if (!instance) break;
    if (mode == TemplateMode::Append) {
      SetupTreeNode& row = GuiAddControlRow(*node, *instance, help_);
      BindRow(row, instance);
    } else {
      BindRow(*node, instance);
      node = node->nextSibling.get();
    }
  }
  templates_.ClearChangedMark();
}

bool ControlTemplates::IsInstanceRow(const SetupTreeNode& row, const Control& control) {
  if (!row.item || row.item->subKind != ItemSubKind::ControlRow || !row.item->instance) return false;
  // An instance keeps where its template's op lies in their package list.
  const Control& instance = *row.item->instance;
  return instance.hii == control.hii && instance.op.packageOffset == control.op.packageOffset &&
         instance.page == control.page;
}

SetupTreeNode* ControlTemplates::LastChild(SetupTreeNode& parent) {
  SetupTreeNode* last = nullptr;
  for (SetupTreeNode* child = parent.firstChild.get(); child; child = child->nextSibling.get()) last = child;
  return last;
}

void ControlTemplates::InsertRows(SetupTreeNode& parent, SetupTreeNode* after, SetupTreeNode& from) {
  std::unique_ptr<SetupTreeNode>& slot = after ? after->nextSibling : parent.firstChild;
  std::unique_ptr<SetupTreeNode> rest = std::move(slot);
  std::unique_ptr<SetupTreeNode>* end = &slot;
  SetupTreeNode* previous = after;
  while (from.firstChild) {
    std::unique_ptr<SetupTreeNode> row = TreeRemoveChild(from, *from.firstChild);
    row->parent = &parent;
    row->previousSibling = previous;
    previous = row.get();
    *end = std::move(row);
    end = &previous->nextSibling;
  }
  if (rest) rest->previousSibling = previous;
  *end = std::move(rest);
}
