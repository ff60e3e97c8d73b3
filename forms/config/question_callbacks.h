// The callbacks that the engine sends for single questions and for whole passes, as saving and reloading use them.
#pragma once

#include "forms/config/callback_state.h"

class QuestionCallbacks {
 public:
  virtual ~QuestionCallbacks() = default;
  // Calls the question's driver with the action that the caller's code names, and keeps the cache in step.
  virtual Status ControlValueUpdate(const Control& control, QuestionId question, uint32_t code) = 0;
  // One callback for every question with a callback, in page and list order.
  virtual void FormRefreshCallbacks(uint32_t code) = 0;
  virtual CallbackState& state() = 0;
};
