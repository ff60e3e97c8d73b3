#include "forms/expressions/form_map_evaluator.h"

#include "forms/expressions/expr_arithmetic.h"

namespace {

constexpr size_t kOperandOffset = hii::kIfrHeaderSize;
// GET and SET: the variable store id, the place in it and the value's type.
constexpr size_t kVarStoreIdOffset = 2;
constexpr size_t kVarStoreInfoOffset = 4;
constexpr size_t kVarStoreTypeOffset = 6;
constexpr size_t kMaxValueWidth = sizeof(uint64_t);

// The bytes a value of an IFR type takes in its store.
size_t ValueWidth(IfrType type) {
  switch (type) {
    case IfrType::Num8:
    case IfrType::Boolean: return 1;
    case IfrType::Num16:
    case IfrType::String: return 2;
    case IfrType::Time: return 3;
    case IfrType::Num32:
    case IfrType::Date: return 4;
    case IfrType::Num64: return 8;
    case IfrType::Ref: return kMaxValueWidth;
    default: return 0;
  }
}

// A name/value store keeps each value in a record of its own, found by the string that names the value.
std::optional<VariableIndex> NameValueRecord(const SetupData& setup, const VariableRecord& store, StringId name) {
  for (VariableIndex index = 0; index < setup.variables.size(); ++index) {
    const VariableRecord& record = setup.variables[index];
    if (record.flags.nameValue && record.owner == store.owner && record.storeId == store.storeId &&
        record.vendor == store.vendor && record.nameValueName == name) {
      return index;
    }
  }
  return std::nullopt;
}

}  // namespace

FormMapEvaluator::FormMapEvaluator(SetupData& setup, ExpressionEvaluator& expressions, VariableValues& variables)
    : setup_(setup), expressions_(expressions), variables_(variables) {}

void FormMapEvaluator::Push(const ExprStackEntry& entry) {
  if (values_.size() < kMaxStackedValues) values_.push_back(entry);
}

std::optional<ExprStackEntry> FormMapEvaluator::Pop() {
  if (values_.empty()) return std::nullopt;
  const ExprStackEntry top = values_.back();
  values_.pop_back();
  return top;
}

ExprStackEntry FormMapEvaluator::FormMapExprEvaluate(Bytes ifr, const Control& control) {
  values_.clear();
  ExprStackEntry working = ExprStackEntry::Bool(false);
  size_t offset = 0;
  ptrdiff_t depth = 0;
  while (const Result<IfrOpView> op = IfrOpAt(ifr, offset)) {
    size_t step = op->size();
    switch (op->code()) {
      case IfrOp::Map:
        // The pairs are taken here; the END that closes them comes next.
        step = IfrScopeContentsLength(ifr, offset);
        Map(ifr.subspan(offset + op->size(), step - op->size()), working, control);
        break;
      case IfrOp::Get: Get(*op, working, control); break;
      case IfrOp::Set: Set(*op, working, control); break;
      case IfrOp::Conditional: {
        const std::optional<ExprStackEntry> whenTrue = Pop();
        const std::optional<ExprStackEntry> whenFalse = Pop();
        const std::optional<ExprStackEntry> condition = Pop();
        if (!whenTrue || !whenFalse || !condition) break;
        working = condition->Truth() ? *whenTrue : *whenFalse;
        Push(working);
        break;
      }
      case IfrOp::This:
        working = ExprStackEntry::Uint64(0);
        if (Succeeded(expressions_.ExprReadQuestion(control.question, control.page, working))) Push(working);
        break;
      case IfrOp::Undefined: return ExprStackEntry::Undefined();
      case IfrOp::End: --depth; break;
      default: FormMapExprApplyOp(*op, working, control.hii); break;
    }
    if (op->code() != IfrOp::End && op->opensScope()) ++depth;
    offset += step;
    if (depth <= 0) break;
  }
  const std::optional<ExprStackEntry> result = Pop();
  return result ? *result : ExprStackEntry::Undefined();
}

bool FormMapEvaluator::FormMapExprApplyOp(const IfrOpView& op, ExprStackEntry& working, HiiHandle hii) {
  if (IsComparisonOp(op.code())) {
    const std::optional<ExprStackEntry> right = Pop();
    const std::optional<ExprStackEntry> left = Pop();
    if (!right || !left || !IsComparable(*right)) return true;
    const Result<int64_t> comparison = expressions_.ExprCompare(*left, *right, hii);
    if (!comparison) return true;
    working = ExprStackEntry::Uint8(ComparisonHolds(op.code(), *comparison) ? 1 : 0);
    Push(working);
    return true;
  }
  if (IsBinaryArithmeticOp(op.code())) {
    const std::optional<ExprStackEntry> right = Pop();
    const std::optional<ExprStackEntry> left = Pop();
    const bool numbers = right && left && right->IsNumeric() && left->IsNumeric();
    // A quotient by 0 has no value.
    working = numbers ? Arithmetic(op.code(), left->Bits(), right->Bits(), ExprStackEntry::Undefined())
                      : ExprStackEntry::Uint8(0);
    Push(working);
    return true;
  }
  switch (op.code()) {
    case IfrOp::Uint8:
    case IfrOp::Uint16:
    case IfrOp::Uint32:
    case IfrOp::Uint64: {
      static constexpr IfrType kTypes[] = {IfrType::Num8, IfrType::Num16, IfrType::Num32, IfrType::Num64};
      const IfrType type = kTypes[Raw(op.code()) - Raw(IfrOp::Uint8)];
      const Result<Bytes> value = Slice(op.bytes, kOperandOffset, ValueWidth(type));
      if (!value) return true;
      working = ExprStackEntry::Number(type, LoadLittleEndian(*value));
      Push(working);
      return true;
    }
    default: return false;
  }
}

// Maps a value through the pairs of constants in a MAP's scope. At the front of an expression nothing lies below the
// MAP, and the value it maps is the question's own.
void FormMapEvaluator::Map(Bytes contents, ExprStackEntry& working, const Control& control) {
  std::optional<ExprStackEntry> value = Pop();
  if (!value) {
    value = ExprStackEntry::Uint64(0);
    if (Failed(expressions_.ExprReadQuestion(control.question, control.page, *value))) return;
  }
  size_t offset = 0;
  while (const Result<IfrOpView> from = IfrOpAt(contents, offset)) {
    const Result<IfrOpView> to = IfrOpAt(contents, offset + from->size());
    if (!to) break;
    if (!FormMapExprApplyOp(*from, working, control.hii)) working = ExprStackEntry::Undefined();
    const Result<int64_t> c = expressions_.ExprCompare(working, *value, control.hii);
    if (c && *c == 0) {
      if (!FormMapExprApplyOp(*to, working, control.hii)) working = ExprStackEntry::Undefined();
      break;
    }
    offset += from->size() + to->size();
  }
  Push(working);
}

// The variable, place and width that a GET or SET names; none when the op is short or the store is not there.
std::optional<FormMapEvaluator::StoreAccess> FormMapEvaluator::AccessOf(const IfrOpView& op, const Control& control) {
  const Result<uint16_t> storeId = OperandOf<uint16_t>(op, kVarStoreIdOffset);
  const Result<uint16_t> place = OperandOf<uint16_t>(op, kVarStoreInfoOffset);
  const Result<uint8_t> type = OperandOf<uint8_t>(op, kVarStoreTypeOffset);
  if (!storeId || !place || !type) return std::nullopt;
  const Result<VariableIndex> variable = VarFindByStoreId(setup_, *storeId, control);
  if (!variable) return std::nullopt;
  const auto valueType = static_cast<IfrType>(*type);
  const size_t width = std::min(ValueWidth(valueType), kMaxValueWidth);
  // In a name/value store the VarStoreInfo names a value rather than giving a place in the store's bytes.
  if (setup_.variables[*variable].flags.nameValue) {
    const std::optional<VariableIndex> named = NameValueRecord(setup_, setup_.variables[*variable], *place);
    if (!named) return std::nullopt;
    return StoreAccess{*named, 0, valueType, width};
  }
  return StoreAccess{*variable, *place, valueType, width};
}

void FormMapEvaluator::Get(const IfrOpView& op, ExprStackEntry& working, const Control& control) {
  const std::optional<StoreAccess> access = AccessOf(op, control);
  if (!access) return;
  ExprStackEntry read{access->type, {}};
  if (Failed(variables_.GetValue(access->variable, access->place, MutableBytes(read.value).first(access->width)))) {
    return;
  }
  working = read;
  Push(working);
}

void FormMapEvaluator::Set(const IfrOpView& op, ExprStackEntry& working, const Control& control) {
  const std::optional<StoreAccess> access = AccessOf(op, control);
  if (!access) return;
  const std::optional<ExprStackEntry> value = Pop();
  if (!value) return;
  if (!value->Is(IfrType::Undefined)) {
    const Bytes bytes = Bytes(value->value).first(access->width);
    if (Failed(variables_.SetValue(access->variable, access->place, bytes))) return;
  }
  working = *value;
  Push(working);
}
