// Reading one question's value again from its storage into the variable cache, as a refresh asks for.
#pragma once

#include "forms/config/config_storage.h"
#include "forms/config/question_callbacks.h"
#include "forms/config/question_fields.h"
#include "forms/config/variable_cache_access.h"

class ValueReload {
 public:
  ValueReload(SetupData& setup, ConfigStorage& storage, VariableCacheAccess& cache, QuestionFields& fields,
              QuestionCallbacks& callbacks);

  // A value that storage holds differently replaces the cached one; an unchanged value of a question with a
  // callback gets a RETRIEVE. EFI_UNSUPPORTED for a question that has no value to reload.
  Status ControlReloadValue(const Control& control);

 private:
  Result<PoolBuffer> ReadStored(const Control& control, uint32_t offset, uint32_t size);

  SetupData& setup_;
  ConfigStorage& storage_;
  VariableCacheAccess& cache_;
  QuestionFields& fields_;
  QuestionCallbacks& callbacks_;
};
