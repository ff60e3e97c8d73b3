#include "gui/nodes/engine_node_link.h"

#include "engine/engine_strings.h"
#include "uefi/system_table.h"

namespace {

// The callback code that a changed value is reported with.
constexpr uint32_t kValueChanged = 1;

}  // namespace

ControlState EngineNodeLink::EvalCondition(const Control& control) {
  return engine_.conditions().ControlEvalCondition(control);
}

uint16_t EngineNodeLink::VarOffset(const Control& control) {
  return IfrGetVarOffset(control.op.bytes, engine_.setupData(), control.hii);
}

uint16_t EngineNodeLink::ValueWidth(const Control& control) { return IfrGetValueWidth(control.op.bytes); }

Status EngineNodeLink::ReadValue(VariableIndex variable, uint32_t offset, MutableBytes out) {
  return engine_.variableCache().VarCacheGetValue(variable, offset, out);
}

Status EngineNodeLink::WriteValue(VariableIndex variable, uint32_t offset, Bytes value) {
  return engine_.variableCache().VarCacheSetValue(variable, offset, value);
}

Status EngineNodeLink::WriteValueRaw(VariableIndex variable, uint32_t offset, Bytes value) {
  return engine_.variableCache().VarCacheSetValueRaw(variable, offset, value);
}

Result<OptionList> EngineNodeLink::Options(const Control& control) {
  return IfrGetOptionList(control, engine_.engineHiiHandle(), engine_.conditions());
}

Result<String> EngineNodeLink::GetString(HiiHandle hii, StringId id) {
  return engine_.strings().HiiGetStringPlatformLang(hii ? hii : kEngineStrings, id);
}

Status EngineNodeLink::GetTime(Time& now) {
  if (!gRuntime) return EFI_NOT_READY;
  return gRuntime->GetTime(&now, nullptr);
}

Status EngineNodeLink::SetTime(const Time& time) {
  if (!gRuntime) return EFI_NOT_READY;
  return gRuntime->SetTime(&time);
}

void EngineNodeLink::BackupValue(const Control* control) {
  if (SetupEngine::FormUnits* forms = engine_.forms()) forms->callbacks.ControlBackupValue(control);
}

Status EngineNodeLink::ValueUpdate(const Control& control) {
  SetupEngine::FormUnits* forms = engine_.forms();
  if (!forms) return EFI_NOT_READY;
  return forms->callbacks.ControlValueUpdate(control, control.question, kValueChanged);
}
