#include "engine/hdd/firmware_hdd_peers.h"

#include "engine/hdd/sata_settings.h"
#include "engine/setup_engine.h"
#include "forms/parser/ifr_accessors.h"
#include "forms/text/all_languages_string.h"
#include "protocols/post_manager.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/simple_text_input.h"
#include "uefi/system_table.h"

namespace {

// The post manager's box with an Ok button.
constexpr uint8_t kOkBox = 0;

}  // namespace

StringId EngineHddNeeds::HiiStringAddEveryLanguage(StringView text) {
  const StringId id = HiiNewStringAllLanguages(engine_.hii(), engine_.engineHiiHandle(), text);
  return id == EngineStrings::kInvalidStringId ? 0 : id;
}

String EngineHddNeeds::Text(StringId id) {
  Result<String> text = engine_.strings().HiiGetStringPlatformLang(engine_.engineHiiHandle(), id);
  return text ? *std::move(text) : String();
}

void EngineHddNeeds::PromptKeysPrepare() {
  HookCallArgs2(engine_, engine_.hooks().postKeyCheck, nullptr, nullptr, 0);
  if (gSystem->conIn) gSystem->conIn->Reset(gSystem->conIn, false);
}

void EngineHddNeeds::GraphicsSave() {
  Result<BltImage> capture = engine_.logo().gop().GopCaptureScreen();
  if (capture) saved_ = *std::move(capture);
}

void EngineHddNeeds::GraphicsRestore() {
  if (saved_) engine_.logo().gop().GopRestoreScreen(*std::exchange(saved_, std::nullopt));
}

void EngineHddNeeds::MessageBox(StringId message) {
  PostManagerProtocol* post = LocateProtocol<PostManagerProtocol>();
  const String title = Text(Str::WarningTitle);
  const String text = Text(message);
  uint8_t chosen = 0;
  if (!post || Failed(post->PostMsgBox(title.c_str(), text.c_str(), kOkBox, &chosen)))
    DebugPrint("Disk security: %s", text);
}

void EngineHddNeeds::StatusCodeReport(uint32_t type, uint32_t value) {
  DebugPrint("Disk security: status code %x of type %x", value, type);
}

size_t EngineHddNeeds::EngineVariableCount() { return engine_.setupData().variables.size(); }

std::optional<std::vector<uint8_t>> EngineHddNeeds::CachedState() {
  Result<PoolBuffer> copy = engine_.variableCache().VarCacheGetCopy(engine_variable::kHddSecurity);
  if (!copy) return std::nullopt;
  const Bytes bytes = *copy;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

Status EngineHddNeeds::CachedStateSet(Bytes state) {
  return engine_.variableCache().VarCacheSetValue(engine_variable::kHddSecurity, 0, state);
}

uint16_t EngineHddNeeds::VarOffset(const Control& control) {
  return IfrGetVarOffset(control.op.bytes, engine_.setupData(), control.hii);
}

uint64_t HddSecNotifyRegister(SetupEngine& engine) { return engine.hdd().HddSecNotifyRegister(); }

void SataSettingsPreservationOff(SetupEngine&) { SataSettingsPreservationOff(); }
