#include "forms/expressions/expression_evaluator.h"

#include <algorithm>

#include "forms/expressions/expr_arithmetic.h"
#include "uefi/format.h"
#include "uefi/text.h"

namespace {

constexpr size_t kQuestionReadWidth = sizeof(uint64_t);
constexpr uint64_t kMaxId = 0xFFFF;
constexpr uint64_t kNotFoundPosition = ~uint64_t{0};
constexpr size_t kMaxHexDigits = 16;

// Operand offsets of the ops that carry operands.
constexpr size_t kOperandOffset = hii::kIfrHeaderSize;
constexpr size_t kEqIdSecondOffset = 4;
constexpr size_t kEqIdListCountOffset = 4;
constexpr size_t kEqIdListValuesOffset = 6;
constexpr size_t kQuestionRef3GuidOffset = 4;

enum class FindFormat : uint8_t { CaseSensitive = 0, IgnoreCase = 1 };
enum class ToStringFormat : uint8_t { Decimal = 0, AlsoDecimal = 1, LowerHex = 2, UpperHex = 3 };
constexpr uint8_t kSpanStopOutside = 0x01;

constexpr bool IsExpressionStart(IfrOp op) { return IsConditionOp(op) || op == IfrOp::Value; }

void UpperCaseAscii(String& text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char16_t c) { return AsciiToUpper(c); });
}

// The digits after the first "0X" of an upper-cased text, as a number.
Result<uint64_t> HexAfterPrefix(StringView text) {
  const size_t prefix = text.find(u"0X");
  if (prefix == StringView::npos) return uint64_t{0};
  uint64_t value = 0;
  size_t digits = 0;
  for (const char16_t c : text.substr(prefix + 2)) {
    const int digit = HexDigitValue(c);
    if (digit < 0) break;
    if (++digits > kMaxHexDigits) return EFI_BUFFER_TOO_SMALL;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return value;
}

// Where a question keeps its value in its variable. A name/value store holds one value a record, and the question's
// VarStoreInfo names it rather than giving an offset.
Result<uint16_t> StorageOffset(const SetupData& setup, const Control& control) {
  const uint16_t info = TRY(OperandOf<uint16_t>(TRY(IfrOpAt(control.op.bytes, 0)), ifr_field::kVarStoreInfoAt));
  const bool nameValue = control.variable < setup.variables.size() && setup.variables[control.variable].flags.nameValue;
  return nameValue ? uint16_t{0} : info;
}

bool InRange(char16_t c, char16_t low, char16_t high) { return c >= low && c <= high; }

// Where the scan of SPAN stops: at the first character inside a range (or, with `stopOutside`, outside one).
uint64_t SpanStop(StringView text, StringView ranges, size_t start, bool stopOutside) {
  for (size_t index = start; index < text.size(); ++index) {
    for (size_t pair = 0; pair + 1 < ranges.size() && ranges[pair] != 0; pair += 2) {
      if (InRange(text[index], ranges[pair], ranges[pair + 1]) != stopOutside) return index;
    }
  }
  return text.size();
}

// The text after `index` delimiters, up to the next one; empty when there are not that many.
String TokenOf(StringView text, StringView delimiter, uint64_t index) {
  if (delimiter.empty()) return {};
  size_t start = 0;
  for (uint64_t skipped = 0; skipped < index; ++skipped) {
    const size_t found = text.find(delimiter, start);
    if (found == StringView::npos) return {};
    start = found + delimiter.size();
  }
  const StringView rest = text.substr(start);
  return String(rest.substr(0, rest.find(delimiter)));
}

}  // namespace

bool ExprTruth(const ExprStackEntry& value) { return value.IsNumeric() && value.Bits() != 0; }

// Marks the check being evaluated for as long as the evaluation runs.
class ExpressionEvaluator::CheckScope {
 public:
  CheckScope(const uint8_t*& slot, const uint8_t* check) : slot_(slot) { slot_ = check; }
  ~CheckScope() { slot_ = nullptr; }
  CheckScope(const CheckScope&) = delete;

 private:
  const uint8_t*& slot_;
};

ExpressionEvaluator::ExpressionEvaluator(SetupData& setup, QuestionIndex& questions, VariableValues& variables,
                                         FormStrings& strings, TextCollation& collation, DevicePathTexts& paths)
    : setup_(setup),
      questions_(questions),
      variables_(variables),
      strings_(strings),
      collation_(collation),
      paths_(paths) {}

Result<ExprOutcome> ExpressionEvaluator::ExprEvaluate(const ExprContext& context) {
  values_.clear();
  const Result<IfrOpView> start = IfrOpAt(context.start, 0);
  if (!start || !IsExpressionStart(start->code())) return ExprOutcome{};

  for (ScratchStrings& scratch : scratch_) scratch.used = 0;
  const bool check = start->code() == IfrOp::InconsistentIf || start->code() == IfrOp::NoSubmitIf;
  CheckScope checkScope(checkOp_, check ? context.start.data() : nullptr);

  ExprOutcome outcome;
  size_t offset = TRY(Run(context, context.start, start->size(), 0));
  const Result<IfrOpView> last = IfrOpAt(context.start, offset);
  if (last && last->code() == IfrOp::End) {
    offset += last->size();
    outcome.closedScope = true;
  }
  outcome.value = TRY(Pop());
  if (!values_.empty()) return EFI_INVALID_PARAMETER;
  outcome.length = offset;
  return outcome;
}

// Runs expression ops from `offset` up to the first op that is not one; gives where that op begins.
Result<size_t> ExpressionEvaluator::Run(const ExprContext& context, Bytes ifr, size_t offset, uint32_t nesting) {
  while (true) {
    if (offset >= ifr.size()) return offset;
    const Result<IfrOpView> op = IfrOpAt(ifr, offset);
    if (!op) return op.status();
    if (!TRY(Execute(*op, context, nesting))) return offset;
    offset += op->size();
  }
}

Status ExpressionEvaluator::Push(const ExprStackEntry& entry) {
  if (values_.size() >= kMaxStackedValues) return EFI_OUT_OF_RESOURCES;
  values_.push_back(entry);
  return EFI_SUCCESS;
}

Result<ExprStackEntry> ExpressionEvaluator::Pop() {
  if (values_.empty()) return EFI_ACCESS_DENIED;
  const ExprStackEntry top = values_.back();
  values_.pop_back();
  return top;
}

// An index or length operand: an integer of any width.
Result<uint64_t> ExpressionEvaluator::PopInteger(Status wrongType) {
  const ExprStackEntry entry = TRY(Pop());
  if (!entry.IsInteger()) return wrongType;
  return entry.Bits();
}

Result<String> ExpressionEvaluator::ReadString(HiiHandle hii, const ExprStackEntry& entry, Status missing) {
  const Result<String> text = strings_.Get(hii, entry.String());
  if (!text) return missing;
  return text;
}

// A computed text gets one of the strings that earlier evaluations used, so that evaluating again adds none.
Result<ExprStackEntry> ExpressionEvaluator::NewString(HiiHandle hii, StringView text) {
  auto scratch = std::find_if(scratch_.begin(), scratch_.end(), [&](const auto& s) { return s.hii == hii; });
  if (scratch == scratch_.end()) scratch = scratch_.insert(scratch_.end(), ScratchStrings{hii, {}, 0});
  if (scratch->used < scratch->ids.size()) {
    StringId& reused = scratch->ids[scratch->used++];
    // A string that went away with its package's update is replaced.
    if (Failed(strings_.Update(hii, reused, text))) reused = TRY(strings_.Add(hii, text));
    return ExprStackEntry::StringOf(reused);
  }
  const StringId id = TRY(strings_.Add(hii, text));
  scratch->ids.push_back(id);
  ++scratch->used;
  return ExprStackEntry::StringOf(id);
}

Result<bool> ExpressionEvaluator::Execute(const IfrOpView& op, const ExprContext& context, uint32_t nesting) {
  if (IsComparisonOp(op.code())) {
    const ExprStackEntry top = TRY(Pop());
    const ExprStackEntry left = TRY(Pop());
    if (!IsComparable(top)) return EFI_INVALID_PARAMETER;
    TRY(Push(ExprStackEntry::Bool(ComparisonHolds(op.code(), TRY(ExprCompare(left, top, context.hii))))));
    return true;
  }
  if (IsBinaryArithmeticOp(op.code())) {
    const ExprStackEntry top = TRY(Pop());
    const ExprStackEntry left = TRY(Pop());
    if (!top.IsNumeric() || !left.IsNumeric()) return EFI_INVALID_PARAMETER;
    // A quotient by 0 has no value.
    TRY(Push(Arithmetic(op.code(), left.Bits(), top.Bits(), ExprStackEntry::Other())));
    return true;
  }
  switch (op.code()) {
    case IfrOp::EqIdVal: {
      ExprStackEntry value = ExprStackEntry::Uint64(0);
      TRY(ExprReadQuestion(TRY(OperandOf<uint16_t>(op, kOperandOffset)), context.page, value));
      const uint16_t wanted = TRY(OperandOf<uint16_t>(op, kEqIdSecondOffset));
      TRY(Push(ExprStackEntry::Bool(TRY(ExprCompare(value, ExprStackEntry::Uint64(wanted), context.hii)) == 0)));
      return true;
    }
    case IfrOp::EqIdId: {
      ExprStackEntry first = ExprStackEntry::Uint64(0);
      ExprStackEntry second = ExprStackEntry::Uint64(0);
      TRY(ExprReadQuestion(TRY(OperandOf<uint16_t>(op, kOperandOffset)), context.page, first));
      TRY(ExprReadQuestion(TRY(OperandOf<uint16_t>(op, kEqIdSecondOffset)), context.page, second));
      TRY(Push(ExprStackEntry::Bool(TRY(ExprCompare(first, second, context.hii)) == 0)));
      return true;
    }
    case IfrOp::EqIdValList: {
      ExprStackEntry value = ExprStackEntry::Uint64(0);
      TRY(ExprReadQuestion(TRY(OperandOf<uint16_t>(op, kOperandOffset)), context.page, value));
      const uint16_t count = TRY(OperandOf<uint16_t>(op, kEqIdListCountOffset));
      bool listed = false;
      for (size_t i = 0; i < count; ++i) {
        const uint16_t listedValue = TRY(OperandOf<uint16_t>(op, kEqIdListValuesOffset + i * sizeof(uint16_t)));
        listed = listed || listedValue == static_cast<uint16_t>(value.Bits());
      }
      TRY(Push(ExprStackEntry::Bool(listed)));
      return true;
    }
    case IfrOp::And:
    case IfrOp::Or: {
      const ExprStackEntry top = TRY(Pop());
      const ExprStackEntry left = TRY(Pop());
      if (!top.Is(IfrType::Boolean) || !left.Is(IfrType::Boolean)) return EFI_INVALID_PARAMETER;
      const bool result = op.code() == IfrOp::And ? (left.Truth() && top.Truth()) : (left.Truth() || top.Truth());
      TRY(Push(ExprStackEntry::Bool(result)));
      return true;
    }
    case IfrOp::Not: {
      const ExprStackEntry operand = TRY(Pop());
      if (!operand.Is(IfrType::Boolean)) return EFI_INVALID_PARAMETER;
      TRY(Push(ExprStackEntry::Bool(!operand.Truth())));
      return true;
    }
    case IfrOp::Version: TRY(Push(ExprStackEntry::Uint16(kIfrVersion))); return true;
    case IfrOp::BitwiseNot: {
      const ExprStackEntry operand = TRY(Pop());
      if (!operand.IsNumeric()) return EFI_INVALID_PARAMETER;
      TRY(Push(ExprStackEntry::Uint64(~operand.Bits())));
      return true;
    }
    case IfrOp::RuleRef: TRY(ExecuteRuleRef(op, context, nesting)); return true;
    case IfrOp::QuestionRef1: {
      ExprStackEntry value = ExprStackEntry::Uint64(0);
      TRY(ExprReadQuestion(TRY(OperandOf<uint16_t>(op, kOperandOffset)), context.page, value));
      TRY(Push(value));
      return true;
    }
    case IfrOp::QuestionRef2: {
      const ExprStackEntry id = TRY(Pop());
      if (!id.IsInteger() || id.Bits() > kMaxId) return EFI_NOT_FOUND;
      ExprStackEntry value = ExprStackEntry::Uint64(0);
      TRY(ExprReadQuestion(static_cast<QuestionId>(id.Bits()), context.page, value));
      TRY(Push(value));
      return true;
    }
    case IfrOp::QuestionRef3: TRY(ExecuteQuestionRef3(op, context)); return true;
    case IfrOp::Uint8:
      TRY(Push(ExprStackEntry::Number(IfrType::Num8, TRY(OperandOf<uint8_t>(op, kOperandOffset)))));
      return true;
    case IfrOp::Uint16:
      TRY(Push(ExprStackEntry::Number(IfrType::Num16, TRY(OperandOf<uint16_t>(op, kOperandOffset)))));
      return true;
    case IfrOp::Uint32:
      TRY(Push(ExprStackEntry::Number(IfrType::Num32, TRY(OperandOf<uint32_t>(op, kOperandOffset)))));
      return true;
    case IfrOp::Uint64:
      TRY(Push(ExprStackEntry::Number(IfrType::Num64, TRY(OperandOf<uint64_t>(op, kOperandOffset)))));
      return true;
    case IfrOp::True:
    case IfrOp::False: TRY(Push(ExprStackEntry::Bool(op.code() == IfrOp::True))); return true;
    case IfrOp::Zero:
    case IfrOp::One: TRY(Push(ExprStackEntry::Uint8(op.code() == IfrOp::One ? 1 : 0))); return true;
    case IfrOp::Ones: TRY(Push(ExprStackEntry::Uint64(~uint64_t{0}))); return true;
    case IfrOp::Undefined: TRY(Push(ExprStackEntry::Other())); return true;
    case IfrOp::Conditional: {
      const ExprStackEntry whenTrue = TRY(Pop());
      const ExprStackEntry whenFalse = TRY(Pop());
      const ExprStackEntry condition = TRY(Pop());
      if (!condition.Is(IfrType::Boolean)) return EFI_INVALID_PARAMETER;
      TRY(Push(condition.Truth() ? whenTrue : whenFalse));
      return true;
    }
    case IfrOp::Dup: {
      const ExprStackEntry value = TRY(Pop());
      TRY(Push(value));
      TRY(Push(value));
      return true;
    }
    case IfrOp::This: TRY(ExecuteThis(context)); return true;
    case IfrOp::StringRef1:
      TRY(Push(ExprStackEntry::StringOf(TRY(OperandOf<uint16_t>(op, kOperandOffset)))));
      return true;
    case IfrOp::StringRef2: {
      const ExprStackEntry id = TRY(Pop());
      if (!id.IsInteger() || id.Bits() > kMaxId) return EFI_NOT_FOUND;
      const auto string = static_cast<StringId>(id.Bits());
      if (strings_.Get(context.hii, string)) {
        TRY(Push(ExprStackEntry::StringOf(string)));
      } else {
        TRY(Push(TRY(NewString(context.hii, u""))));
      }
      return true;
    }
    case IfrOp::ToLower:
    case IfrOp::ToUpper:
    case IfrOp::Match:
    case IfrOp::ToUint:
    case IfrOp::ToString:
    case IfrOp::ToBoolean:
    case IfrOp::Mid:
    case IfrOp::Find:
    case IfrOp::Token:
    case IfrOp::Length:
    case IfrOp::Span:
    case IfrOp::Catenate: TRY(ExecuteStringOp(op, context)); return true;
    default: return false;
  }
}

Status ExpressionEvaluator::ExecuteStringOp(const IfrOpView& op, const ExprContext& context) {
  const HiiHandle hii = context.hii;
  switch (op.code()) {
    case IfrOp::ToLower:
    case IfrOp::ToUpper: {
      const ExprStackEntry operand = TRY(Pop());
      if (!operand.Is(IfrType::String)) return EFI_UNSUPPORTED;
      String text = TRY(ReadString(hii, operand, EFI_NOT_FOUND));
      TRY(op.code() == IfrOp::ToLower ? collation_.ToLower(text) : collation_.ToUpper(text));
      return Push(TRY(NewString(hii, text)));
    }
    case IfrOp::Match: {
      const ExprStackEntry text = TRY(Pop());
      const ExprStackEntry pattern = TRY(Pop());
      if (!text.Is(IfrType::String) || !pattern.Is(IfrType::String)) return EFI_UNSUPPORTED;
      const String textString = TRY(ReadString(hii, text, EFI_NOT_FOUND));
      const String patternString = TRY(ReadString(hii, pattern, EFI_NOT_FOUND));
      return Push(ExprStackEntry::Bool(TRY(collation_.MetaiMatch(textString, patternString))));
    }
    case IfrOp::ToUint: {
      const ExprStackEntry operand = TRY(Pop());
      if (operand.IsNumeric()) return Push(ExprStackEntry::Uint64(operand.Bits()));
      if (!operand.Is(IfrType::String)) return EFI_UNSUPPORTED;
      String text = TRY(ReadString(hii, operand, EFI_NOT_FOUND));
      UpperCaseAscii(text);
      return Push(ExprStackEntry::Uint64(TRY(HexAfterPrefix(text))));
    }
    case IfrOp::ToString: {
      const uint8_t format = TRY(OperandOf<uint8_t>(op, kOperandOffset));
      const ExprStackEntry operand = TRY(Pop());
      if (operand.Is(IfrType::String)) return Push(operand);
      if (operand.Is(IfrType::Boolean)) return Push(TRY(NewString(hii, operand.Truth() ? u"True" : u"False")));
      if (!operand.IsInteger()) return EFI_UNSUPPORTED;
      StringView directive;
      switch (static_cast<ToStringFormat>(format)) {
        case ToStringFormat::Decimal:
        case ToStringFormat::AlsoDecimal: directive = u"%d"; break;
        case ToStringFormat::LowerHex: directive = u"%x"; break;
        case ToStringFormat::UpperHex: directive = u"%X"; break;
        default: return EFI_UNSUPPORTED;
      }
      // Decimal reads the value as signed, as C's %ld would.
      const String text = directive == u"%d" ? StrFormat(directive, static_cast<int64_t>(operand.Bits()))
                                             : StrFormat(directive, operand.Bits());
      return Push(TRY(NewString(hii, text)));
    }
    case IfrOp::ToBoolean: {
      const ExprStackEntry operand = TRY(Pop());
      if (operand.IsNumeric()) return Push(ExprStackEntry::Bool(operand.Bits() != 0));
      if (operand.Is(IfrType::Other)) return Push(operand);
      if (!operand.Is(IfrType::String)) return EFI_INVALID_PARAMETER;
      const String text = TRY(ReadString(hii, operand, EFI_INVALID_PARAMETER));
      if (text == u"true") return Push(ExprStackEntry::Bool(true));
      if (text == u"false") return Push(ExprStackEntry::Bool(false));
      return Push(ExprStackEntry::Other());
    }
    case IfrOp::Length: {
      const ExprStackEntry operand = TRY(Pop());
      if (!operand.Is(IfrType::String)) return EFI_INVALID_PARAMETER;
      return Push(ExprStackEntry::Uint64(TRY(ReadString(hii, operand, EFI_NOT_FOUND)).size()));
    }
    case IfrOp::Catenate: {
      const ExprStackEntry top = TRY(Pop());
      const ExprStackEntry left = TRY(Pop());
      if (!top.Is(IfrType::String) || !left.Is(IfrType::String)) return EFI_UNSUPPORTED;
      const String text = TRY(ReadString(hii, left, EFI_NOT_FOUND)) + TRY(ReadString(hii, top, EFI_NOT_FOUND));
      return Push(TRY(NewString(hii, text)));
    }
    case IfrOp::Mid: {
      const uint64_t length = TRY(PopInteger(EFI_UNSUPPORTED));
      const uint64_t position = TRY(PopInteger(EFI_UNSUPPORTED));
      const ExprStackEntry string = TRY(Pop());
      if (!string.Is(IfrType::String)) return EFI_UNSUPPORTED;
      const String text = TRY(ReadString(hii, string, EFI_NOT_FOUND));
      String result;
      if (length != 0 && position < text.size()) result = text.substr(position, length);
      return Push(TRY(NewString(hii, result)));
    }
    case IfrOp::Find: {
      const uint8_t format = TRY(OperandOf<uint8_t>(op, kOperandOffset));
      if (format > Raw(FindFormat::IgnoreCase)) return EFI_UNSUPPORTED;
      const uint64_t start = TRY(PopInteger(EFI_UNSUPPORTED));
      const ExprStackEntry wanted = TRY(Pop());
      const ExprStackEntry searched = TRY(Pop());
      if (!wanted.Is(IfrType::String) || !searched.Is(IfrType::String)) return EFI_UNSUPPORTED;
      String wantedText = TRY(ReadString(hii, wanted, EFI_NOT_FOUND));
      String searchedText = TRY(ReadString(hii, searched, EFI_NOT_FOUND));
      if (format == Raw(FindFormat::IgnoreCase)) {
        UpperCaseAscii(wantedText);
        UpperCaseAscii(searchedText);
      }
      uint64_t position = kNotFoundPosition;
      if (start < searchedText.size()) {
        const size_t found = searchedText.find(wantedText, start);
        if (found != String::npos) position = found;
      }
      return Push(ExprStackEntry::Uint64(position));
    }
    case IfrOp::Token: {
      const uint64_t index = TRY(PopInteger(EFI_UNSUPPORTED));
      const ExprStackEntry delimiter = TRY(Pop());
      const ExprStackEntry string = TRY(Pop());
      if (!delimiter.Is(IfrType::String) || !string.Is(IfrType::String)) return EFI_UNSUPPORTED;
      const String delimiterText = TRY(ReadString(hii, delimiter, EFI_NOT_FOUND));
      const String text = TRY(ReadString(hii, string, EFI_NOT_FOUND));
      return Push(TRY(NewString(hii, TokenOf(text, delimiterText, index))));
    }
    case IfrOp::Span: {
      const uint8_t flags = TRY(OperandOf<uint8_t>(op, kOperandOffset));
      const uint64_t start = TRY(PopInteger(EFI_UNSUPPORTED));
      const ExprStackEntry ranges = TRY(Pop());
      const ExprStackEntry string = TRY(Pop());
      if (!ranges.Is(IfrType::String) || !string.Is(IfrType::String)) return EFI_UNSUPPORTED;
      const String rangeText = TRY(ReadString(hii, ranges, EFI_NOT_FOUND));
      const String text = TRY(ReadString(hii, string, EFI_NOT_FOUND));
      if (start >= text.size()) return EFI_UNSUPPORTED;
      return Push(ExprStackEntry::Uint64(SpanStop(text, rangeText, start, (flags & kSpanStopOutside) != 0)));
    }
    default: return EFI_UNSUPPORTED;
  }
}

Status ExpressionEvaluator::ExecuteQuestionRef3(const IfrOpView& op, const ExprContext& context) {
  const ExprStackEntry id = TRY(Pop());
  if (!id.IsInteger() || id.Bits() > kMaxId) return EFI_NOT_FOUND;
  const auto question = static_cast<QuestionId>(id.Bits());
  ExprStackEntry value = ExprStackEntry::Uint64(0);

  const StringId devicePath = op.size() > kOperandOffset ? TRY(OperandOf<uint16_t>(op, kOperandOffset)) : 0;
  const Guid formSet = op.size() > kQuestionRef3GuidOffset ? TRY(OperandOf<Guid>(op, kQuestionRef3GuidOffset)) : Guid{};
  if (formSet != Guid{}) {
    if (const Result<PageIndex> page = ExprFindFormSetPage(formSet)) {
      TRY(ExprReadQuestion(question, *page, value));
      return Push(value);
    }
  }
  if (devicePath != 0) {
    const Result<String> wanted = strings_.Get(context.hii, devicePath);
    if (!wanted) return EFI_ABORTED;
    const Page* match = nullptr;
    for (const Page& page : setup_.pages) {
      if (page.parent != kRootPage || page.hii == nullptr || page.life != PageLife::Live) continue;
      const String path = paths_.DevicePathTextOfHandle(page.hii);
      if (path.empty() || path != *wanted) continue;
      if (match != nullptr) return EFI_ABORTED;
      match = &page;
    }
    // A driver that is not there has no questions.
    if (match != nullptr) TRY(ExprReadQuestion(question, match->index, value));
    return Push(value);
  }
  TRY(ExprReadQuestion(question, context.page, value));
  return Push(value);
}

// A rule's expression runs on the same value stack and leaves its one value there.
Status ExpressionEvaluator::ExecuteRuleRef(const IfrOpView& op, const ExprContext& context, uint32_t nesting) {
  const uint8_t rule = TRY(OperandOf<uint8_t>(op, kOperandOffset));
  const IndexedControl* found = questions_.RuleOnPage(context.page, rule);
  if (found == nullptr) return Push(ExprStackEntry::Other());
  if (nesting >= kMaxRuleNesting) return EFI_INVALID_PARAMETER;
  const Control& control = setup_.controls[found->control];
  const ExprContext ruleContext{control.hii, control.question, control.page, control.condition.bytes};
  const size_t below = values_.size();
  TRY(Run(ruleContext, ruleContext.start, 0, nesting + 1));
  if (values_.size() == below) return EFI_ACCESS_DENIED;
  if (values_.size() > below + 1) return EFI_INVALID_PARAMETER;
  return EFI_SUCCESS;
}

Status ExpressionEvaluator::ExecuteThis(const ExprContext& context) {
  ExprStackEntry value = ExprStackEntry::Uint64(0);
  const IndexedControl* check = checkOp_ ? questions_.CheckOnPage(context.page, checkOp_) : nullptr;
  if (check != nullptr) {
    TRY(ReadCheckOwner(*check, context.page, value));
  } else {
    TRY(ExprReadQuestion(context.question, context.page, value));
  }
  return Push(value);
}

const IndexedControl* ExpressionEvaluator::FindQuestion(QuestionId question, const Page& page, bool honourCheck) {
  for (const IndexedControl& candidate : questions_.OnPage(page.index, question)) {
    if (!honourCheck || checkOp_ == nullptr) return &candidate;
    if (setup_.controls[candidate.control].condition.bytes.data() == checkOp_) return &candidate;
  }
  return questions_.InPackageList(page.hii, question);
}

Status ExpressionEvaluator::ExprReadQuestion(QuestionId question, PageIndex pageIndex, ExprStackEntry& entry) {
  const Result<Page*> page = setup_.PageAt(pageIndex);
  if (!page || (*page)->hii == nullptr) return EFI_NOT_FOUND;
  const IndexedControl* found = FindQuestion(question, **page, true);
  if (found == nullptr) return EFI_SUCCESS;
  return ReadStoredValue(setup_.controls[found->control], entry);
}

Status ExpressionEvaluator::ReadStoredValue(const Control& control, ExprStackEntry& entry) {
  std::array<uint8_t, kQuestionReadWidth> bytes{};
  const size_t width = std::min<size_t>(control.width, kQuestionReadWidth);
  if (control.variable != 0 && width != 0) {
    TRY(variables_.GetValue(control.variable, TRY(StorageOffset(setup_, control)), MutableBytes(bytes).first(width)));
  }
  std::copy(bytes.begin(), bytes.end(), entry.value.begin());
  return EFI_SUCCESS;
}

// THIS inside a check: the value of the question that the check belongs to, the nearest earlier control of its page
// that is no check. A string question gives its typed text.
Status ExpressionEvaluator::ReadCheckOwner(const IndexedControl& check, PageIndex page, ExprStackEntry& entry) {
  const Control& checkControl = setup_.controls[check.control];
  const Bytes scope = checkControl.condition.bytes.first(IfrScopeLength(checkControl.condition.bytes, 0));
  bool holdsThis = false;
  size_t offset = 0;
  while (const Result<IfrOpView> op = IfrOpAt(scope, offset)) {
    holdsThis = holdsThis || op->code() == IfrOp::This;
    offset += op->size();
  }
  if (!holdsThis) return EFI_UNSUPPORTED;

  const Page& checkPage = *TRY(setup_.PageAt(check.page));
  const Control* owner = nullptr;
  for (uint32_t position = check.position; position-- > 0;) {
    const ControlIndex index = checkPage.controls[position];
    if (index < setup_.controls.size() && !IsCheckControl(setup_.controls[index])) {
      owner = &setup_.controls[index];
      break;
    }
  }
  if (owner == nullptr) return EFI_NOT_FOUND;
  if (owner->op.opcode() != Raw(IfrOp::String)) return ExprReadQuestion(owner->question, page, entry);

  std::vector<uint8_t> stored(owner->width + sizeof(char16_t), 0);
  TRY(variables_.GetValue(owner->variable, TRY(StorageOffset(setup_, *owner)),
                          MutableBytes(stored).first(owner->width)));
  const String text = Utf16Field(stored);
  if (text.empty()) return EFI_NOT_STARTED;
  entry = TRY(NewString(owner->hii, text));
  return EFI_SUCCESS;
}

Status ExpressionEvaluator::ExprWriteQuestion(QuestionId question, PageIndex pageIndex, const ExprStackEntry& entry) {
  const Result<Page*> page = setup_.PageAt(pageIndex);
  if (!page || (*page)->hii == nullptr) return EFI_NOT_FOUND;
  const IndexedControl* found = FindQuestion(question, **page, false);
  if (found == nullptr) return EFI_SUCCESS;
  const Control& control = setup_.controls[found->control];
  const size_t width = std::min<size_t>(control.width, kQuestionReadWidth);
  if (control.variable == 0 || width == 0) return EFI_SUCCESS;
  return variables_.SetValue(control.variable, TRY(StorageOffset(setup_, control)), Bytes(entry.value).first(width));
}

Result<int64_t> ExpressionEvaluator::ExprCompare(const ExprStackEntry& left, const ExprStackEntry& right,
                                                 HiiHandle hii) {
  if (Raw(left.type) >= Raw(IfrType::Other) || Raw(right.type) >= Raw(IfrType::Other)) return EFI_INVALID_PARAMETER;
  if (!left.Is(IfrType::String) && !right.Is(IfrType::String)) {
    const auto difference = static_cast<int64_t>(left.Bits() - right.Bits());
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
  }
  if (!left.Is(IfrType::String) || !right.Is(IfrType::String)) return EFI_INVALID_PARAMETER;
  if (left.String() == 0 || right.String() == 0) return EFI_INVALID_PARAMETER;
  if (left.String() == right.String()) return 0;
  const String a = TRY(ReadString(hii, left, EFI_INVALID_PARAMETER));
  const String b = TRY(ReadString(hii, right, EFI_INVALID_PARAMETER));
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const int64_t unitA = i < a.size() ? a[i] : 0;
    const int64_t unitB = i < b.size() ? b[i] : 0;
    if (unitA != unitB) return unitA - unitB;
  }
  return 0;
}

Result<PageIndex> ExpressionEvaluator::ExprFindFormSetPage(const Guid& formSet) {
  if (!setup_.pagesReady) return EFI_INVALID_PARAMETER;
  for (const Page& page : setup_.pages) {
    if (page.life != PageLife::Live || page.formSet >= setup_.formSets.size()) continue;
    if (setup_.formSets[page.formSet].guid == formSet) return page.index;
  }
  return EFI_INVALID_PARAMETER;
}
