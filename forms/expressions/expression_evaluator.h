// Evaluates the IFR expressions behind conditions and VALUE ops: a stack machine over the ops that follow the
// condition or VALUE op, reading question values from the variable cache and texts from the HII strings. The result is
// one typed value and the number of IFR bytes that the expression spans.
#pragma once

#include <vector>

#include "forms/expressions/expr_stack_entry.h"
#include "forms/expressions/form_strings.h"
#include "forms/expressions/ifr_ops.h"
#include "forms/expressions/question_index.h"
#include "forms/expressions/text_collation.h"
#include "forms/expressions/variable_values.h"
#include "forms/parser/device_path_texts.h"
#include "forms/setup_data.h"

// Whose expression is evaluated: the control's package list, question and page, and the op to start from.
struct ExprContext {
  HiiHandle hii = nullptr;
  QuestionId question = 0;
  PageIndex page = 0;
  Bytes start;  // from the condition or VALUE op to the end of its package

  static ExprContext Of(const Control& control) {
    return {control.hii, control.question, control.page, control.condition.bytes};
  }
};

struct ExprOutcome {
  ExprStackEntry value;
  size_t length = 0;         // from the start op to the first op after the expression
  bool closedScope = false;  // the expression ended at the END that closes the start op's scope
};

class ExpressionEvaluator {
 public:
  // The value type VERSION gives.
  static constexpr uint16_t kIfrVersion = 0x0231;
  // More values than an expression of a form package can sensibly stack.
  static constexpr size_t kMaxStackedValues = 0x10000;
  // How deep rules may refer to rules.
  static constexpr uint32_t kMaxRuleNesting = 16;

  ExpressionEvaluator(SetupData& setup, QuestionIndex& questions, VariableValues& variables, FormStrings& strings,
                      TextCollation& collation, DevicePathTexts& paths);

  // Evaluates the expression after a SUPPRESS_IF, NO_SUBMIT_IF, INCONSISTENT_IF, GRAY_OUT_IF, DISABLE_IF or VALUE op;
  // any other start op gives an OTHER value and length 0. A STRING result names a string of the package list that
  // stays valid until the next evaluation.
  Result<ExprOutcome> ExprEvaluate(const ExprContext& context);
  Result<ExprOutcome> ExprEvaluate(const Control& control) { return ExprEvaluate(ExprContext::Of(control)); }

  // Places a question's current value in the first eight value bytes of `entry`, whose type is left as it was; a
  // question that no control carries leaves `entry` as it was.
  Status ExprReadQuestion(QuestionId question, PageIndex page, ExprStackEntry& entry);
  // Writes the first value bytes of `entry` into a question's storage, up to eight.
  Status ExprWriteQuestion(QuestionId question, PageIndex page, const ExprStackEntry& entry);
  // Negative, 0 or positive as `left` is below, equal to or above `right`; EFI_INVALID_PARAMETER when the two cannot
  // be compared.
  Result<int64_t> ExprCompare(const ExprStackEntry& left, const ExprStackEntry& right, HiiHandle hii);
  // The first page of the form set with a GUID.
  Result<PageIndex> ExprFindFormSetPage(const Guid& formSet);

  // Forgets the strings kept for computed texts: for when package lists go away.
  void ForgetScratchStrings() { scratch_.clear(); }

 private:
  struct ScratchStrings {
    HiiHandle hii;
    std::vector<StringId> ids;
    size_t used = 0;
  };
  class CheckScope;

  Result<size_t> Run(const ExprContext& context, Bytes ifr, size_t offset, uint32_t nesting);
  // False for an op that is not part of an expression.
  Result<bool> Execute(const IfrOpView& op, const ExprContext& context, uint32_t nesting);

  Status Push(const ExprStackEntry& entry);
  Result<ExprStackEntry> Pop();
  Result<uint64_t> PopInteger(Status wrongType);

  Result<String> ReadString(HiiHandle hii, const ExprStackEntry& entry, Status missing);
  Result<ExprStackEntry> NewString(HiiHandle hii, StringView text);
  Status ReadStoredValue(const Control& control, ExprStackEntry& entry);
  Status ReadCheckOwner(const IndexedControl& check, PageIndex page, ExprStackEntry& entry);
  const IndexedControl* FindQuestion(QuestionId question, const Page& page, bool honourCheck);

  Status ExecuteQuestionRef3(const IfrOpView& op, const ExprContext& context);
  Status ExecuteRuleRef(const IfrOpView& op, const ExprContext& context, uint32_t nesting);
  Status ExecuteThis(const ExprContext& context);
  Status ExecuteStringOp(const IfrOpView& op, const ExprContext& context);

  SetupData& setup_;
  QuestionIndex& questions_;
  VariableValues& variables_;
  FormStrings& strings_;
  TextCollation& collation_;
  DevicePathTexts& paths_;

  std::vector<ExprStackEntry> values_;
  // While a check is evaluated, its op: question look-ups then prefer the controls under that check.
  const uint8_t* checkOp_ = nullptr;
  std::vector<ScratchStrings> scratch_;
};

// A value as a condition: a number, BOOLEAN, DATE or TIME that is not 0.
bool ExprTruth(const ExprStackEntry& value);
