#include "gui/nodes/engine_node_link.h"

#include "engine/engine_strings.h"
#include "engine/support.h"
#include "forms/text/all_languages_string.h"
#include "resources/setup_strings.h"
#include "uefi/system_table.h"

namespace {

// The callback code that a changed value is reported with.
constexpr uint32_t kValueChanged = 1;
// The question id under which a list's driver hears that its list is about to be shown.
constexpr QuestionId kListAboutToShow = 0xFFFE;

// The BBS device type of PC Card devices, which the legacy side does not boot by itself.
constexpr uint16_t kBbsPcmcia = 4;
// A legacy hard-disk group of this name holds USB devices.
constexpr StringView kUsbGroupName = u"USB";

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

std::vector<uint8_t> EngineNodeLink::VariableCopy(VariableIndex variable) {
  Result<PoolBuffer> copy = engine_.variableCache().VarCacheGetCopy(variable);
  if (!copy) return {};
  return std::vector<uint8_t>(copy->begin(), copy->end());
}

std::optional<String> EngineNodeLink::BootOptionDisplayName(uint16_t number) {
  const BootOption* option = engine_.bootOptions().BootOptionFind(number);
  if (!option) return std::nullopt;
  const String* name = engine_.orderRows().BootOptionLegacyName(*option);
  if (!name) return std::nullopt;
  return *name;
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

Status EngineNodeLink::ReloadValue(const Control& control) {
  SetupEngine::FormUnits* forms = engine_.forms();
  if (!forms) return EFI_NOT_READY;
  return forms->valueReload.ControlReloadValue(control);
}

Status EngineNodeLink::CallbackAction(const Control& control) {
  SetupEngine::FormUnits* forms = engine_.forms();
  if (!forms) return EFI_NOT_READY;
  return forms->callbacks.ControlCallbackAction(control, control.question);
}

bool EngineNodeLink::AdoptCachedLanguage() {
  // The cache keeps the language as its code, ASCII and possibly NUL-terminated.
  Result<PoolBuffer> cached = engine_.variableCache().VarCacheGetCopy(engine_variable::kLanguage);
  if (!cached) return false;
  std::string_view code(reinterpret_cast<const char*>(cached->data()), cached->size());
  code = code.substr(0, code.find('\0'));
  if (code.empty() || code == engine_.strings().PlatformLanguage()) return false;
  return Succeeded(engine_.strings().PlatformLanguageSet(code));
}

Status EngineNodeLink::RouteActionConfig(const Control& control) {
  SetupEngine::FormUnits* forms = engine_.forms();
  if (!forms) return EFI_NOT_READY;
  return forms->callbacks.ControlRouteActionConfig(&control);
}

void EngineNodeLink::DeleteOption(VariableIndex kind, uint16_t number) {
  SetupEngine::FormUnits* forms = engine_.forms();
  if (!forms) return;
  if (kind == kBootOptionDeleteList) forms->save.BootOptionDelete(number);
  if (kind == kDriverOptionDeleteList) forms->save.DriverOptionDelete(number);
}

std::optional<TemplateCompare> EngineTemplateLink::CompareOf(const Control& control) {
  ControlConditions& conditions = engine_.conditions();
  VariableIndex variable = conditions.CondFindControlIndex(control);
  const std::optional<CompareOp> compare = conditions.CondFindCompareOp(control, variable);
  if (!compare) return std::nullopt;
  const Bytes condition = control.condition.bytes;
  const uint8_t* at = compare->op.bytes.data();
  if (at < condition.data() || at >= condition.data() + condition.size()) return std::nullopt;
  return TemplateCompare{.offset = static_cast<size_t>(at - condition.data()),
                         .code = compare->op.code(),
                         .variable = variable,
                         .record = compare->record};
}

const SpecialRecord* EngineTemplateLink::Special(size_t record) {
  const std::vector<SpecialRecord>& records = engine_.specialRecords();
  return record < records.size() ? &records[record] : nullptr;
}

void EngineTemplateLink::CallDriverFirst(const Control& control, const SpecialRecord& record) {
  if (SetupEngine::FormUnits* forms = engine_.forms())
    forms->callbacks.ConfigAccessCall(control.hii, kListAboutToShow, reinterpret_cast<uintptr_t>(&record));
}

void EngineTemplateLink::ReloadVariable(VariableIndex variable) { engine_.variableCache().VarCacheLoad(variable); }

std::vector<uint8_t> EngineTemplateLink::VariableBytes(VariableIndex variable) {
  return EngineNodeLink(engine_).VariableCopy(variable);
}

bool EngineTemplateLink::BootEntryDisabled(size_t index) {
  return engine_.orderRows().BootEntryDisabled(index, /*fromCache=*/true);
}

StringId EngineTemplateLink::NewString(HiiHandle hii, StringView text) {
  return HiiNewStringAllLanguages(engine_.hii(), hii, text);
}

void EngineTemplateLink::FillOptions(uint32_t code, Control& instance, uint16_t number) {
  OrderOptionLists& lists = engine_.optionLists();
  // A list that cannot be made leaves the row with the template's options.
  switch (code) {
    case template_list::kBootOptions: (void)lists.OptionRowList(OrderKind::Boot, instance, number); return;
    case template_list::kLanguages: (void)lists.LanguageOptionList(instance); return;
    case template_list::kLegacyGroups: (void)lists.LegacyGroupOrderOptionList(instance, number); return;
    case template_list::kDriverOptions: (void)lists.OptionRowList(OrderKind::Driver, instance, number); return;
    default: return;
  }
}

std::optional<String> EngineTemplateLink::InstancePrompt(uint32_t code, uint16_t number) {
  switch (code) {
    case template_list::kBootOptions:
      if (const String* name = engine_.orderRows().BootOptionName(number)) return *name;
      return std::nullopt;
    case template_list::kLegacyGroups: return LegacyGroupTitle(number);
    case template_list::kDisks: return DiskPrompt(number);
    case template_list::kDriverHealthItems: return engine_.driverHealth().DrvHealthEnumerate(number);
    case template_list::kDriverHealthControllers: return engine_.driverHealth().DrvHealthListControllers(number);
    default: return std::nullopt;
  }
}

std::optional<uint16_t> EngineTemplateLink::FormSetSubclass(HiiHandle hii) {
  const Result<FormSetClass> found = FormSetGetClass(engine_.setupData(), hii);
  if (!found) return std::nullopt;
  return found->subclass;
}

void EngineTemplateLink::PlaceOutsidePage(PageIndex page, PageIndex parent) {
  std::vector<Page>& pages = engine_.setupData().pages;
  if (page < pages.size() && pages[page].flags.outsideTop) pages[page].parent = parent;
}

String EngineTemplateLink::EngineText(StringId id) {
  Result<String> text = engine_.strings().HiiGetStringPlatformLang(kEngineStrings, id);
  return text ? std::move(*text) : String();
}

std::optional<String> EngineTemplateLink::LegacyGroupTitle(uint16_t group) {
  // Legacy groups are counted as the selection of a group counts them, among the legacy options in boot order.
  const BootOption* option = nullptr;
  uint16_t seen = 0;
  for (const BootOption& candidate : engine_.bootOptions().bootOptions()) {
    if (!candidate.legacy()) continue;
    if (seen++ == group) {
      option = &candidate;
      break;
    }
  }
  if (!option) return std::nullopt;
  switch (BbsDeviceTypeOf(*option)) {
    case bbs::kFloppy: return EngineText(Str::LegacyGroupFloppy);
    case bbs::kHardDisk:
      // Memory sticks that the BIOS boots as hard disks carry this name.
      return EngineText(option->name == kUsbGroupName ? Str::LegacyGroupUsb : Str::LegacyGroupHardDisk);
    case bbs::kCdDvd: return EngineText(Str::LegacyGroupCdDvd);
    case kBbsPcmcia: return EngineText(Str::LegacyGroupPcmcia);
    case bbs::kUsb: return EngineText(Str::LegacyGroupUsb);
    case bbs::kEmbeddedNetwork: return EngineText(Str::LegacyGroupNetwork);
    case bbs::kBev: return EngineText(Str::LegacyGroupBev);
    default: return EngineText(Str::LegacyGroupUnknown);
  }
}

std::optional<String> EngineTemplateLink::DiskPrompt(uint16_t disk) {
  HddSecurity& hdd = engine_.hdd();
  const StringId prompt = hdd.IdeSecDevUpdate(disk);
  if (prompt == 0) return std::nullopt;
  // The disk just read is the current one: the cached security state follows it.
  hdd.HddSecPageRefresh();
  return EngineText(prompt);
}
