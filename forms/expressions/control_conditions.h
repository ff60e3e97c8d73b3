// What the conditions around a control say now: hidden, greyed, or a check that fires. The walk goes from the
// control's outermost condition op down to its own op, evaluating every condition on the way, and keeps the scopes
// that enclose the control. The same unit runs the READ pass of form-map questions, the no-submit check before a save,
// and the look-ups of the value that a list page's condition compares with.
#pragma once

#include <optional>

#include "forms/expressions/access_level.h"
#include "forms/expressions/check_messages.h"
#include "forms/expressions/expression_evaluator.h"
#include "forms/expressions/form_map_evaluator.h"
#include "forms/parser/suppress_condition.h"

enum class ControlState : uint8_t {
  Normal = 0,
  Hidden = 1,
  Greyed = 3,
  Inconsistent = 4,  // an INCONSISTENT_IF check holds
  NoSubmit = 5,      // a NO_SUBMIT_IF check holds
};

// The EQ_ID_VAL or EQ_ID_VAL_LIST op that a list page's condition tests, and the entry of
// `SetupData::variableGuids` whose variable that question belongs to.
struct CompareOp {
  IfrOpView op;
  size_t record;
};

class ControlConditions : public SuppressCondition {
 public:
  static constexpr uint16_t kNoCompareValue = 0xFFFE;
  // The engine's string "Submit error".
  static constexpr StringId kSubmitErrorTitle = 77;
  // Room that `ControlOpsGrow` makes for each op that the caller appends.
  static constexpr size_t kGrownOpSize = 28;
  static constexpr size_t kGrownSpare = 40;

  ControlConditions(SetupData& setup, QuestionIndex& questions, ExpressionEvaluator& expressions,
                    FormMapEvaluator& formMaps, AccessLevelSource& access, CheckMessages& messages);

  ControlState ControlEvalCondition(const Control& control);
  // Whether the expression of a SUPPRESS_IF in the scope of the control's question holds: for its options.
  bool Holds(const Control& control, const IfrPosition& suppressIf) override;
  // The conditions of any op of a control's package list: `condition` is the outermost condition op around `op`.
  ControlState ControlEvalConditionAt(const Control& control, const IfrPosition& condition, const IfrPosition& op);

  // True when a no-submit check holds; its message is shown when a message box can be.
  bool FormCheckNoSubmit();

  // The variable of the question that a simple condition of the control tests; 0 when none.
  VariableIndex CondFindControlIndex(const Control& control);
  // The compare op of the first condition around the control that tests a question of a variable of
  // `SetupData::variableGuids`. `variable` is the variable of the question tested, and follows the search.
  std::optional<CompareOp> CondFindCompareOp(const Control& control, VariableIndex& variable);
  // The value that condition compares with; `kNoCompareValue` when there is none.
  uint16_t CondGetCompareValue(const Control& control, size_t* record = nullptr);

  // Copies the control's ops from its condition op to its own op into a buffer with room for `count` more ops after
  // its own op, and points the control at the copy, which it keeps. Gives the bytes from the control's op to the
  // buffer's end.
  Result<MutableBytes> ControlOpsGrow(size_t count, Control& control);

 private:
  struct Evaluated {
    bool truth = false;
    size_t length = 0;
    bool closedScope = false;
  };
  struct OpenScope {
    ControlState state;
    uint8_t opcode;
  };

  Evaluated EvaluateAt(const Control& control, Bytes at);
  ControlState Walk(const Control& control, const Evaluated& first);
  ControlState ApplyAccess(const Control& control, ControlState evaluated) const;
  void ReadPass(const Control& control);

  SetupData& setup_;
  QuestionIndex& questions_;
  ExpressionEvaluator& expressions_;
  FormMapEvaluator& formMaps_;
  AccessLevelSource& access_;
  CheckMessages& messages_;
};
