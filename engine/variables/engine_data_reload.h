// Reloads everything that setup knows of the forms and their values before a boot: the forms are parsed again,
// their drivers see them opened, the defaults and the cache are rebuilt, and the drivers fill in their values.
#pragma once

#include "engine/variables/form_reload.h"
#include "engine/variables/variable_defaults.h"

class EngineReload {
 public:
  EngineReload(FormReload& forms, VariableCache& cache, VariableDefaults& defaults);

  // The first failure of the parse, the defaults or the cache; the later steps run all the same.
  Status EngineDataReload();

 private:
  void GrowStoredPasswords();

  FormReload& forms_;
  VariableCache& cache_;
  VariableDefaults& defaults_;
};
