// What the defaults need of the IFR accessors: where a question's value lies in its variable. The answer can
// depend on the page being processed, whose form set decides which name/value stores are its own.
#pragma once

#include "forms/setup_data.h"

class QuestionOffsets {
 public:
  virtual ~QuestionOffsets() = default;

  virtual uint32_t IfrGetVarOffset(const Control& control, PageIndex currentPage) const = 0;
};
