// Evaluates the READ, WRITE and DEFAULT VALUE expressions of form-map questions: one op, or one op with its scope,
// over a working value that each op replaces. Nothing stops it: an op that cannot be carried out pushes nothing, and
// an UNDEFINED result tells the caller to leave the question as it is.
#pragma once

#include "forms/expressions/expression_evaluator.h"

class FormMapEvaluator {
 public:
  static constexpr size_t kMaxStackedValues = ExpressionEvaluator::kMaxStackedValues;

  FormMapEvaluator(SetupData& setup, ExpressionEvaluator& expressions, VariableValues& variables);

  // Evaluates the expression whose first op begins `ifr`, for `control`.
  ExprStackEntry FormMapExprEvaluate(Bytes ifr, const Control& control);
  // Applies a constant, comparison or arithmetic op: the working entry becomes its result, which is pushed. False
  // for any other op.
  bool FormMapExprApplyOp(const IfrOpView& op, ExprStackEntry& working, HiiHandle hii);

 private:
  struct StoreAccess {
    VariableIndex variable;
    uint16_t place;
    IfrType type;
    size_t width;
  };

  std::optional<StoreAccess> AccessOf(const IfrOpView& op, const Control& control);
  void Push(const ExprStackEntry& entry);
  std::optional<ExprStackEntry> Pop();
  void Map(Bytes contents, ExprStackEntry& working, const Control& control);
  void Get(const IfrOpView& op, ExprStackEntry& working, const Control& control);
  void Set(const IfrOpView& op, ExprStackEntry& working, const Control& control);

  SetupData& setup_;
  ExpressionEvaluator& expressions_;
  VariableValues& variables_;
  std::vector<ExprStackEntry> values_;
};
