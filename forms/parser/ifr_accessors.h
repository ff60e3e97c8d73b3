// Small readers of a question's strings, limits, storage offset, width and options from its IFR op, by opcode, so
// that no caller depends on an op's layout. Each takes the bytes from the op to the end of its package (a control's
// `op.bytes`); an empty or damaged op yields 0.
#pragma once

#include <vector>

#include "forms/parser/suppress_condition.h"
#include "forms/setup_data.h"
#include "hii/ifr.h"

// The string ids of the engine's own package that a checkbox offers.
inline constexpr StringId kStrDisabled = 6;
inline constexpr StringId kStrEnabled = 5;

bool IfrIsQuestion(uint8_t opcode);

StringId IfrGetHelp(Bytes op);
StringId IfrGetPrompt(Bytes op);
StringId IfrGetTitle(Bytes op);
uint64_t IfrGetMinimum(Bytes op);
uint64_t IfrGetMaximum(Bytes op);
uint64_t IfrGetStep(Bytes op);
uint16_t IfrGetValueWidth(Bytes op);
// The question's offset in its store; 0 when the question names a name/value store of `owner` (there VarStoreInfo is
// a string id that names the value, never an offset). `owner` is the HII handle of the control's page.
uint16_t IfrGetVarOffset(Bytes op, const SetupData& data, HiiHandle owner);

struct OptionList {
  HiiHandle strings = nullptr;  // whose strings the tokens are
  std::vector<StringId> tokens;
  std::vector<uint64_t> values;
  bool callback = false;  // the owning driver is called back
  QuestionId question = 0;
};
// The options a one-of, ordered list or checkbox offers now: those under a SUPPRESS_IF that holds are left out.
Result<OptionList> IfrGetOptionList(const Control& control, HiiHandle engineStrings, SuppressCondition& conditions);

struct OrderedListType {
  hii::IfrType type;
  uint8_t size;
};
// The type of an ordered list's entries, from its first option that is not suppressed; none without such an option.
std::optional<OrderedListType> IfrOrderedListType(const Control& control, SuppressCondition& conditions);

// The value that the SUPPRESS_IF around a statement compares with: the first EQ_ID_VAL after the last SUPPRESS_IF
// met on the way from the condition to the statement; -1 when there is none.
int32_t IfrSuppressIfValue(const IfrPosition& condition, const IfrPosition& statement);
