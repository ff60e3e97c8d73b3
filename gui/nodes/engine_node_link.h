// The setup engine behind the nodes' values and the widget events: its conditions, variable cache, question
// accessors, strings, the runtime clock and the callbacks of the drivers that own the questions.
#pragma once

#include "engine/setup_engine.h"
#include "gui/nodes/node_engine.h"

class EngineNodeLink final : public NodeEngine {
 public:
  explicit EngineNodeLink(SetupEngine& engine) : engine_(engine) {}

  const SetupData& Setup() override { return engine_.setupData(); }
  ControlState EvalCondition(const Control& control) override;
  uint16_t VarOffset(const Control& control) override;
  uint16_t ValueWidth(const Control& control) override;
  Status ReadValue(VariableIndex variable, uint32_t offset, MutableBytes out) override;
  Status WriteValue(VariableIndex variable, uint32_t offset, Bytes value) override;
  Status WriteValueRaw(VariableIndex variable, uint32_t offset, Bytes value) override;
  Result<OptionList> Options(const Control& control) override;
  Result<String> GetString(HiiHandle hii, StringId id) override;
  Status GetTime(Time& now) override;
  Status SetTime(const Time& time) override;
  void BackupValue(const Control* control) override;
  Status ValueUpdate(const Control& control) override;

 private:
  SetupEngine& engine_;
};
