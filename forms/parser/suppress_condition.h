// What the question accessors need of the condition code: whether a SUPPRESS_IF inside a question's scope holds,
// which leaves the options under it out of the question's option list.
#pragma once

#include "forms/setup_data.h"

class SuppressCondition {
 public:
  virtual ~SuppressCondition() = default;
  // `suppressIf` is the SUPPRESS_IF op inside the scope of `control`'s question.
  virtual bool Holds(const Control& control, const IfrPosition& suppressIf) = 0;
};
