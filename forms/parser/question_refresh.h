// What a refresh event group needs when it is signalled: the question is read again from its store (and through its
// driver's callback when it has one), and its page is redrawn when it is shown.
#pragma once

#include "forms/setup_data.h"

class QuestionRefresh {
 public:
  virtual ~QuestionRefresh() = default;
  virtual void QuestionRefreshed(ControlIndex control) = 0;
};
