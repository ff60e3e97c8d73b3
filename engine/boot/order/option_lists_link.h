// The option lists over the engine: the form strings, the variable cache's changed-value flag, the engine's own
// package and the conditions' room for grown ops.
#pragma once

#include "engine/boot/order/option_lists.h"
#include "engine/variables/variable_cache.h"
#include "forms/expressions/control_conditions.h"
#include "forms/expressions/form_strings.h"

class EngineOptionListNeeds final : public OptionListNeeds {
 public:
  EngineOptionListNeeds(FormStrings& strings, VariableCache& cache, ControlConditions& conditions,
                        const HiiHandle& engine)
      : strings_(strings), cache_(cache), conditions_(conditions), engine_(engine) {}

  Result<String> StringGet(HiiHandle hii, StringId id) override { return strings_.Get(hii, id); }
  Result<StringId> StringAdd(HiiHandle hii, StringView text) override { return strings_.Add(hii, text); }
  Status StringUpdate(HiiHandle hii, StringId id, StringView text) override { return strings_.Update(hii, id, text); }
  HiiHandle EngineHandle() const override { return engine_; }
  bool CacheValueChanged() const override { return cache_.changesPending(); }
  Result<MutableBytes> ControlOpsGrow(size_t count, Control& control) override {
    return conditions_.ControlOpsGrow(count, control);
  }

 private:
  FormStrings& strings_;
  VariableCache& cache_;
  ControlConditions& conditions_;
  const HiiHandle& engine_;
};
