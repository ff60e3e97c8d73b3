#include "forms/parser/ifr_accessors.h"

#include "forms/parser/ifr_walk.h"

namespace {

using namespace ifr_field;

using hii::IfrOp;

// Offsets of the fields every question op shares.
constexpr size_t kQuestionOperandsAt = 13;  // the op's own fields begin here

constexpr size_t kFormSetTitleAt = 18;
constexpr size_t kPasswordMinAt = 13;
constexpr size_t kPasswordMaxAt = 15;
constexpr size_t kStringMinAt = 13;
constexpr size_t kStringMaxAt = 14;
constexpr size_t kNumericMinimumAt = 14;

constexpr size_t kOptionTextAt = 2;
constexpr size_t kEqIdValValueAt = 4;

constexpr size_t kOptionsReserved = 10;
constexpr size_t kDateWidth = 4;
constexpr size_t kTimeWidth = 3;
constexpr size_t kUtf16Unit = 2;

size_t NumericSize(const IfrOpView& op) { return size_t{1} << (op.U8(kQuestionOperandsAt) & hii::kNumericSizeMask); }

IfrOpView OpOrEmpty(Bytes bytes) {
  static constexpr uint8_t kNothing[] = {0, hii::kIfrHeaderSize};
  return IfrOpOf(bytes).value_or(IfrOpView{kNothing, 0});
}

uint64_t OptionValue(const IfrOpView& option) {
  switch (hii::IfrType(option.U8(kOptionTypeAt))) {
    case hii::IfrType::Uint16: return option.Field(kOptionValueAt, 2);
    case hii::IfrType::Uint32: return option.Field(kOptionValueAt, 4);
    case hii::IfrType::Uint64: return option.Field(kOptionValueAt, 8);
    default: return option.U8(kOptionValueAt);
  }
}

// Calls `visit` for each ONE_OF_OPTION of the question's scope that no holding SUPPRESS_IF hides, until it says stop.
template <typename Visit>
void ForEachOfferedOption(const Control& control, SuppressCondition& conditions, Visit visit) {
  const Bytes ifr = control.op.bytes;
  const Result<size_t> scopeEnd = IfrScopeEnd(ifr, 0);
  if (!scopeEnd) return;
  const IfrOpView question = *IfrOpAt(ifr, 0);
  // Depths of the scopes opened inside the question's; the depth at which a holding SUPPRESS_IF began hiding.
  size_t depth = 0;
  std::optional<size_t> hiddenFrom;
  for (size_t at = question.end(); at < *scopeEnd;) {
    const Result<IfrOpView> op = IfrOpAt(ifr, at);
    if (!op) return;
    at = op->end();
    if (op->code() == IfrOp::End) {
      if (depth == 0) return;
      --depth;
      if (hiddenFrom && depth < *hiddenFrom) hiddenFrom.reset();
      continue;
    }
    if (op->opensScope()) ++depth;
    if (hiddenFrom) continue;
    if (op->code() == IfrOp::SuppressIf && op->opensScope()) {
      IfrPosition condition = IfrPosition::At(control.op.package, control.op.packageOffset + uint32_t(op->offset));
      if (!condition) condition.bytes = ifr.subspan(op->offset);
      if (conditions.Holds(control, condition)) hiddenFrom = depth;
      continue;
    }
    if (op->code() == IfrOp::OneOfOption && !visit(*op)) return;
  }
}

}  // namespace

bool IfrIsQuestion(uint8_t opcode) {
  switch (IfrOp(opcode)) {
    case IfrOp::OneOf:
    case IfrOp::CheckBox:
    case IfrOp::Numeric:
    case IfrOp::Password:
    case IfrOp::Action:
    case IfrOp::ResetButton:
    case IfrOp::Ref:
    case IfrOp::Date:
    case IfrOp::Time:
    case IfrOp::String:
    case IfrOp::OrderedList: return true;
    default: return false;
  }
}

StringId IfrGetHelp(Bytes bytes) {
  const IfrOpView op = OpOrEmpty(bytes);
  if (op.code() != IfrOp::Text && !IfrIsQuestion(bytes.empty() ? 0 : bytes[0])) return 0;
  return op.U16(kHelpAt);
}

StringId IfrGetPrompt(Bytes bytes) {
  const IfrOpView op = OpOrEmpty(bytes);
  return IfrIsQuestion(Raw(op.code())) ? op.U16(kPromptAt) : 0;
}

StringId IfrGetTitle(Bytes bytes) {
  const IfrOpView op = OpOrEmpty(bytes);
  switch (op.code()) {
    case IfrOp::Form: return op.U16(kFormTitleAt);
    case IfrOp::Subtitle: return op.U16(kPromptAt);
    case IfrOp::FormSet: return op.U16(kFormSetTitleAt);
    default: return 0;
  }
}

uint64_t IfrGetMinimum(Bytes bytes) {
  const IfrOpView op = OpOrEmpty(bytes);
  switch (op.code()) {
    case IfrOp::Numeric: return op.Field(kNumericMinimumAt, NumericSize(op));
    case IfrOp::Password: return op.U16(kPasswordMinAt);
    case IfrOp::String: return op.U8(kStringMinAt);
    default: return 0;
  }
}

uint64_t IfrGetMaximum(Bytes bytes) {
  const IfrOpView op = OpOrEmpty(bytes);
  switch (op.code()) {
    case IfrOp::Numeric: return op.Field(kNumericMinimumAt + NumericSize(op), NumericSize(op));
    case IfrOp::Password: return op.U16(kPasswordMaxAt);
    case IfrOp::String: return op.U8(kStringMaxAt);
    default: return 0;
  }
}

uint64_t IfrGetStep(Bytes bytes) {
  const IfrOpView op = OpOrEmpty(bytes);
  if (op.code() != IfrOp::Numeric) return 0;
  return op.Field(kNumericMinimumAt + 2 * NumericSize(op), NumericSize(op));
}

uint16_t IfrGetValueWidth(Bytes bytes) {
  const IfrOpView op = OpOrEmpty(bytes);
  switch (op.code()) {
    case IfrOp::OneOf:
    case IfrOp::Numeric: return static_cast<uint16_t>(NumericSize(op));
    case IfrOp::CheckBox: return 1;
    case IfrOp::Password: return static_cast<uint16_t>(op.U16(kPasswordMaxAt) * kUtf16Unit);
    case IfrOp::String: return static_cast<uint16_t>(op.U8(kStringMaxAt) * kUtf16Unit);
    case IfrOp::Date: return kDateWidth;
    case IfrOp::Time: return kTimeWidth;
    default: return 0;
  }
}

uint16_t IfrGetVarOffset(Bytes bytes, const SetupData& data, HiiHandle owner) {
  const IfrOpView op = OpOrEmpty(bytes);
  if (!IfrIsQuestion(Raw(op.code()))) return 0;
  const uint16_t info = op.U16(kVarStoreInfoAt);
  const uint16_t store = op.U16(kVarStoreIdAt);
  for (const VariableRecord& record : data.variables) {
    if (record.flags.nameValue && record.storeId == store && record.owner == owner) return 0;
  }
  return info;
}

Result<OptionList> IfrGetOptionList(const Control& control, HiiHandle engineStrings, SuppressCondition& conditions) {
  OptionList list;
  const IfrOpView op = OpOrEmpty(control.op.bytes);
  if (op.U8(kQuestionFlagsAt) & hii::QuestionFlag::Callback) {
    list.callback = true;
    list.question = op.U16(kQuestionIdAt);
  }
  if (op.code() == IfrOp::CheckBox) {
    list.strings = engineStrings;
    list.tokens = {kStrDisabled, kStrEnabled};
    list.values = {0, 1};
    return list;
  }
  list.strings = control.hii;
  list.tokens.reserve(kOptionsReserved);
  list.values.reserve(kOptionsReserved);
  ForEachOfferedOption(control, conditions, [&](const IfrOpView& option) {
    list.tokens.push_back(option.U16(kOptionTextAt));
    list.values.push_back(OptionValue(option));
    return true;
  });
  return list;
}

std::optional<OrderedListType> IfrOrderedListType(const Control& control, SuppressCondition& conditions) {
  std::optional<OrderedListType> found;
  ForEachOfferedOption(control, conditions, [&](const IfrOpView& option) {
    switch (hii::IfrType(option.U8(kOptionTypeAt))) {
      case hii::IfrType::Uint16: found = OrderedListType{hii::IfrType::Uint16, 2}; break;
      case hii::IfrType::Uint32: found = OrderedListType{hii::IfrType::Uint32, 4}; break;
      case hii::IfrType::Uint64: found = OrderedListType{hii::IfrType::Uint64, 8}; break;
      default: found = OrderedListType{hii::IfrType::Uint8, 1}; break;
    }
    return false;
  });
  return found;
}

int32_t IfrSuppressIfValue(const IfrPosition& condition, const IfrPosition& statement) {
  constexpr int32_t kNone = -1;
  if (condition.opcode() != Raw(IfrOp::SuppressIf) || !statement) return kNone;
  // Both lie in one package: the statement's bytes are a tail of the condition's.
  const Bytes ifr = condition.bytes;
  if (statement.bytes.data() < ifr.data() ||
      statement.bytes.data() + statement.bytes.size() != ifr.data() + ifr.size()) {
    return kNone;
  }
  const size_t target = static_cast<size_t>(statement.bytes.data() - ifr.data());

  size_t depth = 0;
  std::optional<size_t> lastSuppress;
  for (size_t at = 0; at < target;) {
    const Result<IfrOpView> op = IfrOpAt(ifr, at);
    if (!op) return kNone;
    at = op->end();
    if (op->code() == IfrOp::End) {
      if (depth <= 1) return kNone;  // the outermost scope closed before the statement
      --depth;
      continue;
    }
    if (op->opensScope()) ++depth;
    if (op->code() == IfrOp::SuppressIf) lastSuppress = op->offset;
  }
  if (!lastSuppress) return kNone;

  depth = 0;
  for (size_t at = *lastSuppress;;) {
    const Result<IfrOpView> op = IfrOpAt(ifr, at);
    if (!op) return kNone;
    at = op->end();
    if (op->code() == IfrOp::End) {
      if (depth <= 1) return kNone;  // the SUPPRESS_IF closed without an EQ_ID_VAL
      --depth;
      continue;
    }
    if (op->code() == IfrOp::EqIdVal) return op->U16(kEqIdValValueAt);
    if (op->opensScope()) ++depth;
  }
}
