// What a reload of the engine's data needs of the form layer: a fresh parse of every form set, and the callbacks
// that let the owning drivers see their forms opened and fill in their values.
#pragma once

#include "uefi/status.h"

class FormReload {
 public:
  virtual ~FormReload() = default;

  virtual Status HiiParseAllFormSets() = 0;
  // FORM_OPEN for every interactive question.
  virtual void FormOpenCallbacks() = 0;
  // RETRIEVE for every interactive question.
  virtual void RetrieveCallbacks() = 0;
};
