#include "widgets/dialogs/engine_passwords.h"

#include <algorithm>

#include "forms/parser/ifr_accessors.h"

namespace {
// The callback's reason when a question's value changed.
constexpr uint32_t kValueChanged = 1;
}  // namespace

uint16_t EnginePasswords::ValueWidth(const Control& question) { return IfrGetValueWidth(question.op.bytes); }

uint16_t EnginePasswords::MinimumLength(const Control& question) {
  return static_cast<uint16_t>(std::min<uint64_t>(IfrGetMinimum(question.op.bytes), UINT16_MAX));
}

uint16_t EnginePasswords::MaximumLength(const Control& question) {
  return static_cast<uint16_t>(std::min<uint64_t>(IfrGetMaximum(question.op.bytes), UINT16_MAX));
}

Status EnginePasswords::ReadStored(const Control& question, MutableBytes out) {
  const uint16_t offset = IfrGetVarOffset(question.op.bytes, engine_.setupData(), question.hii);
  return engine_.variableCache().VarCacheGetValue(question.variable, offset, out);
}

Status EnginePasswords::WriteStored(const Control& question, Bytes value) {
  const uint16_t offset = IfrGetVarOffset(question.op.bytes, engine_.setupData(), question.hii);
  return engine_.variableCache().VarCacheSetValue(question.variable, offset, value);
}

bool EnginePasswords::CaseInsensitive(const Control& question) {
  return question.variable == engine_variable::kPasswords || question.variable == engine_variable::kHddSecurity;
}

bool EnginePasswords::StoresEncoded(const Control& question) {
  SetupEngine::FormUnits* forms = engine_.forms();
  return forms && forms->callbacks.ControlIsPasswordStore(question);
}

Result<std::vector<uint8_t>> EnginePasswords::Encode(Bytes password) {
  return engine_.passwords().PasswordEncodeCopy(password);
}

bool EnginePasswords::IsDiskQuestion(const Control& question) {
  return question.variable == engine_variable::kHddSecurity;
}

bool EnginePasswords::DiskCheck(const Control& question, StringView password, bool final) {
  return Succeeded(engine_.hdd().HddPasswordCheck(question, password, final));
}

Status EnginePasswords::DiskTake(const Control& question, StringView password) {
  if (!IsDiskQuestion(question)) return EFI_UNSUPPORTED;
  return engine_.hdd().HddPasswordEntered(question, password);
}

void EnginePasswords::DiskPageRefresh() { engine_.hdd().HddSecPageRefresh(); }

void EnginePasswords::BackupValues(const Control& question, Bytes newValue) {
  SetupEngine::FormUnits* forms = engine_.forms();
  if (!forms) return;
  forms->callbacks.ControlBackupNewValue(question, newValue);
  forms->callbacks.ControlBackupValue(&question);
}

void EnginePasswords::ValueUpdate(const Control& question) {
  SetupEngine::FormUnits* forms = engine_.forms();
  if (forms && question.flags.callback) forms->callbacks.ControlValueUpdate(question, question.question, kValueChanged);
}

void EnginePasswords::RefreshWorkPage() {
  SetupTreeNode* page = tree_.CurrentRoot();
  if (page && page->firstChild) tree_.RefreshPageValues(*page->firstChild);
}
