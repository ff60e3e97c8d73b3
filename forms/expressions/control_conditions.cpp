#include "forms/expressions/control_conditions.h"

#include <algorithm>

namespace {

constexpr size_t kEqIdQuestionOffset = 2;
constexpr size_t kEqIdValueOffset = 4;
constexpr size_t kEqIdListFirstValueOffset = 6;
constexpr size_t kCheckErrorOffset = 2;

// Where `inner` begins within `outer`, when it does.
std::optional<size_t> OffsetWithin(Bytes outer, Bytes inner) {
  const auto start = reinterpret_cast<uintptr_t>(outer.data());
  const auto at = reinterpret_cast<uintptr_t>(inner.data());
  if (inner.empty() || at < start || at - start >= outer.size()) return std::nullopt;
  return at - start;
}

// What a true condition of each kind makes of the controls in its scope.
ControlState KindOf(IfrOp op) {
  switch (op) {
    case IfrOp::SuppressIf:
    case IfrOp::DisableIf: return ControlState::Hidden;
    case IfrOp::GrayOutIf: return ControlState::Greyed;
    case IfrOp::InconsistentIf: return ControlState::Inconsistent;
    case IfrOp::NoSubmitIf: return ControlState::NoSubmit;
    default: return ControlState::Normal;
  }
}

bool IsCheck(ControlState kind) { return kind == ControlState::Inconsistent || kind == ControlState::NoSubmit; }

bool IsCompareOp(IfrOp op) { return op == IfrOp::EqIdVal || op == IfrOp::EqIdValList; }

}  // namespace

ControlConditions::ControlConditions(SetupData& setup, QuestionIndex& questions, ExpressionEvaluator& expressions,
                                     FormMapEvaluator& formMaps, AccessLevelSource& access, CheckMessages& messages)
    : setup_(setup),
      questions_(questions),
      expressions_(expressions),
      formMaps_(formMaps),
      access_(access),
      messages_(messages) {}

ControlConditions::Evaluated ControlConditions::EvaluateAt(const Control& control, Bytes at) {
  const Result<ExprOutcome> outcome = expressions_.ExprEvaluate({control.hii, control.question, control.page, at});
  if (!outcome) return {false, CondScopeLength(at), false};
  return {ExprTruth(outcome->value), outcome->length, outcome->closedScope};
}

ControlState ControlConditions::ControlEvalCondition(const Control& control) {
  if (control.flags.formMapAccess) ReadPass(control);
  if (!control.condition) return ApplyAccess(control, ControlState::Normal);

  const Evaluated first = EvaluateAt(control, control.condition.bytes);
  // A true condition whose scope holds the control decides at once; a scope that its expression already closed
  // holds nothing. A check is about itself.
  const ControlState kind = KindOf(static_cast<IfrOp>(control.condition.opcode()));
  if (first.truth && (!first.closedScope || IsCheck(kind))) {
    if (kind != ControlState::Normal && kind != ControlState::Greyed) return ApplyAccess(control, kind);
  }
  return ApplyAccess(control, Walk(control, first));
}

bool ControlConditions::Holds(const Control& control, const IfrPosition& suppressIf) {
  return EvaluateAt(control, suppressIf.bytes).truth;
}

ControlState ControlConditions::ControlEvalConditionAt(const Control& control, const IfrPosition& condition,
                                                       const IfrPosition& op) {
  Control head;
  head.hii = control.hii;
  head.page = control.page;
  head.question = control.question;
  head.condition = condition;
  head.op = op;
  return ControlEvalCondition(head);
}

ControlState ControlConditions::Walk(const Control& control, const Evaluated& first) {
  const Bytes ifr = control.condition.bytes;
  const std::optional<size_t> ownOp = OffsetWithin(ifr, control.op.bytes);
  std::vector<OpenScope> scopes;
  Evaluated current = first;
  size_t offset = 0;
  while (const Result<IfrOpView> x = IfrOpAt(ifr, offset)) {
    const ControlState kind = KindOf(x->code());
    const bool isOwnOp = ownOp && *ownOp == offset;
    const bool isCheck = IsCheck(kind);
    size_t step = x->size();
    if (x->code() == IfrOp::End) {
      if (!scopes.empty()) scopes.pop_back();
    } else if (x->code() == IfrOp::Form || x->code() == IfrOp::FormMap) {
      // Its scope is entered.
    } else if (current.length != 0) {
      step = std::max(current.length, x->size());
    } else {
      step = IfrScopeContentsLength(ifr, offset);
      // A scope that holds the control's op is entered rather than stepped over.
      if (ownOp && *ownOp > offset && *ownOp < offset + step) step = x->size();
    }
    const bool holdsNothing = current.length != 0 && current.closedScope && !isCheck;
    if (x->opensScope() && x->code() != IfrOp::End && !holdsNothing) {
      scopes.push_back({current.truth ? kind : ControlState::Normal, Raw(x->code())});
    }
    if (isOwnOp || isCheck) break;
    offset += step;
    if (ownOp && offset > *ownOp) break;
    current = EvaluateAt(control, ifr.subspan(std::min(offset, ifr.size())));
  }

  ControlState state = ControlState::Normal;
  for (auto scope = scopes.rbegin(); scope != scopes.rend() && state != ControlState::Hidden; ++scope) {
    if (state != ControlState::Greyed || scope->state != ControlState::Normal) state = scope->state;
  }
  return state;
}

ControlState ControlConditions::ApplyAccess(const Control& control, ControlState evaluated) const {
  const ControlAccess access = control.flags.access;
  if (access == ControlAccess::Conditions) return evaluated;
  if (access_.Granted() != AccessLevel::User) return ControlState::Normal;
  if (access == ControlAccess::GreyedForUser) return ControlState::Greyed;
  if (access == ControlAccess::HiddenForUser) return ControlState::Hidden;
  return ControlState::Normal;
}

// Gives a form-map question the value its READ expression computes; WRITE and DEFAULT VALUE expressions run for
// their effects on other questions.
void ControlConditions::ReadPass(const Control& control) {
  const Bytes scope = control.op.bytes.first(IfrScopeLength(control.op.bytes, 0));
  const Result<IfrOpView> own = IfrOpAt(scope, 0);
  if (!own) return;
  size_t offset = own->size();
  while (const Result<IfrOpView> op = IfrOpAt(scope, offset)) {
    offset += op->size();
    const Bytes rest = scope.subspan(offset);
    if (op->code() == IfrOp::Read) {
      const ExprStackEntry value = formMaps_.FormMapExprEvaluate(rest, control);
      if (!value.Is(IfrType::Undefined)) (void)expressions_.ExprWriteQuestion(control.question, control.page, value);
    } else if (op->code() == IfrOp::Write) {
      (void)formMaps_.FormMapExprEvaluate(rest, control);
    } else if (op->code() == IfrOp::Default) {
      const Result<IfrOpView> value = IfrOpAt(scope, offset);
      if (value && value->code() == IfrOp::Value) {
        offset += value->size();
        (void)formMaps_.FormMapExprEvaluate(scope.subspan(offset), control);
      }
    }
  }
}

bool ControlConditions::FormCheckNoSubmit() {
  for (const Page& page : setup_.pages) {
    if (page.hii == nullptr || page.life != PageLife::Live || page.controls.empty()) continue;
    for (const ControlIndex index : page.controls) {
      if (index >= setup_.controls.size()) continue;
      const Control& control = setup_.controls[index];
      if (control.type != ControlType::NoSubmitIf || ControlEvalCondition(control) != ControlState::NoSubmit) continue;
      // The check holds whether or not its message can be shown: nothing may be saved.
      const Result<IfrOpView> check = IfrOpAt(control.condition.bytes, 0);
      const StringId text = check ? OperandOf<uint16_t>(*check, kCheckErrorOffset).ValueOr(0) : 0;
      messages_.Show({kSubmitErrorTitle, control.hii, text});
      return true;
    }
  }
  return false;
}

VariableIndex ControlConditions::CondFindControlIndex(const Control& control) {
  const Bytes ifr = control.condition.bytes;
  const Result<IfrOpView> condition = IfrOpAt(ifr, 0);
  if (!condition || (condition->code() != IfrOp::SuppressIf && condition->code() != IfrOp::GrayOutIf)) return 0;
  size_t offset = condition->size();
  Result<IfrOpView> test = IfrOpAt(ifr, offset);
  if (test && test->code() == IfrOp::Not) test = IfrOpAt(ifr, offset + test->size());
  if (!test || !IsCompareOp(test->code())) return 0;
  const Result<uint16_t> question = OperandOf<uint16_t>(*test, kEqIdQuestionOffset);
  if (!question) return 0;
  const std::span<const IndexedControl> onPage = questions_.OnPage(control.page, *question);
  const IndexedControl* found = onPage.empty() ? questions_.InPackageList(control.hii, *question) : &onPage.front();
  return found ? setup_.controls[found->control].variable : 0;
}

std::optional<CompareOp> ControlConditions::CondFindCompareOp(const Control& control, VariableIndex& variable) {
  Control head = control;
  while (true) {
    const Bytes ifr = head.condition.bytes;
    const std::optional<size_t> ownOp = OffsetWithin(ifr, head.op.bytes);
    if (!ownOp || *ownOp == 0) return std::nullopt;

    const Result<IfrOpView> condition = IfrOpAt(ifr, 0);
    if (!condition) return std::nullopt;
    std::optional<IfrOpView> compare;
    if (condition->code() == IfrOp::SuppressIf || condition->code() == IfrOp::GrayOutIf) {
      size_t depth = 1;
      for (size_t offset = condition->size(); const Result<IfrOpView> op = IfrOpAt(ifr, offset); offset += op->size()) {
        if (IsCompareOp(op->code())) {
          compare = *op;
          break;
        }
        if (op->code() == IfrOp::End && --depth == 0) return std::nullopt;
        if (op->code() != IfrOp::End && op->opensScope()) ++depth;
      }
      if (!compare) return std::nullopt;
    } else {
      compare = *condition;
    }

    if (variable < setup_.variables.size()) {
      const Guid& vendor = setup_.variables[variable].vendor;
      const auto& guids = setup_.variableGuids;
      const auto record = std::find(guids.begin(), guids.end(), vendor);
      if (record != guids.end()) return CompareOp{*compare, static_cast<size_t>(record - guids.begin())};
    }

    const size_t next = CondScopeLength(ifr);
    if (next == 0 || next >= *ownOp) return std::nullopt;
    head.condition = {ifr.subspan(next), head.condition.packageOffset + static_cast<uint32_t>(next)};
    variable = CondFindControlIndex(head);
  }
}

uint16_t ControlConditions::CondGetCompareValue(const Control& control, size_t* record) {
  VariableIndex variable = CondFindControlIndex(control);
  const std::optional<CompareOp> compare = CondFindCompareOp(control, variable);
  if (!compare) return kNoCompareValue;
  if (record != nullptr) *record = compare->record;
  const size_t offset = compare->op.code() == IfrOp::EqIdVal ? kEqIdValueOffset : kEqIdListFirstValueOffset;
  if (!IsCompareOp(compare->op.code())) return kNoCompareValue;
  return OperandOf<uint16_t>(compare->op, offset).ValueOr(kNoCompareValue);
}

Result<MutableBytes> ControlConditions::ControlOpsGrow(size_t count, Control& control) {
  const IfrOpView op = TRY(IfrOpAt(control.op.bytes, 0));
  const Bytes from = control.condition ? control.condition.bytes : control.op.bytes;
  const std::optional<size_t> distance = OffsetWithin(from, control.op.bytes);
  if (!distance) return EFI_INVALID_PARAMETER;

  // The control owns the copy, as it shares its package; the old bytes stay with whoever else points into them.
  const auto copy = std::make_shared<std::vector<uint8_t>>(*distance + op.size() + kGrownSpare + count * kGrownOpSize);
  std::copy_n(from.begin(), *distance + op.size(), copy->begin());
  const MutableBytes grown(*copy);
  if (control.condition) control.condition = {grown, control.condition.packageOffset, copy};
  control.op = {grown.subspan(*distance), control.op.packageOffset, copy};
  return grown.subspan(*distance);
}
