#include "board/devices/variable_answers.h"

#include "board/seeds/board_seeds.h"
#include "uefi/bytes.h"
#include "uefi/event.h"
#include "uefi/system_table.h"
#include "uefi/variable.h"

namespace {

constexpr uint64_t kOsIndicationBootToFirmwareUi = 0x1;
constexpr uint32_t kBootOptionSupportKey = 0x1;
constexpr uint32_t kBootOptionSupportApp = 0x2;
// Key#### options may hold up to this many keys besides the modifiers, in bits 8 and 9 of the value.
constexpr uint32_t kBootOptionKeyCountShift = 8;
constexpr uint32_t kBootOptionMaxKeys = 3;
constexpr std::string_view kPlatformLangCodes = "en-US;fr-FR;zh-cht;chs;ja-JP;de-DE;es-ES;ru-RU;ko-KR";

template <typename T>
std::vector<uint8_t> ValueBytes(const T& value) {
  const Bytes bytes = BytesOf(value);
  return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> TextBytes(std::string_view text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

}  // namespace

VariableAnswers::VariableAnswers() {
  answers_.push_back({u"OsIndicationsSupported", kVariableBootRuntime, ValueBytes(kOsIndicationBootToFirmwareUi)});
  const uint32_t bootOptionSupport =
      kBootOptionSupportKey | kBootOptionSupportApp | kBootOptionMaxKeys << kBootOptionKeyCountShift;
  answers_.push_back({u"BootOptionSupport", kVariableBootRuntime, ValueBytes(bootOptionSupport)});
  answers_.push_back({u"PlatformLangCodes", kVariableBootRuntime, TextBytes(kPlatformLangCodes)});
}

VariableAnswers::Answer* VariableAnswers::Find(StringView name, const Guid& vendor) {
  return const_cast<Answer*>(std::as_const(*this).Find(name, vendor));
}

const VariableAnswers::Answer* VariableAnswers::Find(StringView name, const Guid& vendor) const {
  if (vendor != kGlobalVariableGuid) return nullptr;
  for (const Answer& answer : answers_) {
    if (answer.name == name) return &answer;
  }
  return nullptr;
}

std::optional<Status> VariableAnswers::Get(StringView name, const Guid& vendor, uint32_t* attributes, size_t* size,
                                           void* data) const {
  const Answer* answer = Find(name, vendor);
  if (!answer) return std::nullopt;
  if (!size) return EFI_INVALID_PARAMETER;
  if (*size < answer->value.size()) {
    *size = answer->value.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  if (!data) return EFI_INVALID_PARAMETER;
  BytesCopy({static_cast<uint8_t*>(data), answer->value.size()}, answer->value);
  *size = answer->value.size();
  if (attributes) *attributes = answer->attributes;
  return EFI_SUCCESS;
}

std::optional<Status> VariableAnswers::Set(StringView name, const Guid& vendor, uint32_t attributes, Bytes data) {
  Answer* answer = Find(name, vendor);
  if (!answer) return std::nullopt;
  // They describe what the firmware can do: nobody may delete them or make them persistent.
  if (data.empty() || attributes != answer->attributes) return EFI_WRITE_PROTECTED;
  answer->value.assign(data.begin(), data.end());
  return EFI_SUCCESS;
}

namespace {

struct Installed {
  VariableAnswers answers;
  decltype(RuntimeServices::GetVariable) firmwareGet = nullptr;
  decltype(RuntimeServices::SetVariable) firmwareSet = nullptr;
  Event exitBootServices;
};

// The runtime services call without a context, so the one installation lives here.
Installed* gInstalled;

StringView NameOf(const char16_t* name) { return name ? StringView(name) : StringView(); }

Status EFIAPI AnsweredGetVariable(const char16_t* name, const Guid* vendor, uint32_t* attributes, size_t* size,
                                  void* data) {
  if (name && vendor) {
    if (auto status = gInstalled->answers.Get(NameOf(name), *vendor, attributes, size, data)) return *status;
  }
  return gInstalled->firmwareGet(name, vendor, attributes, size, data);
}

Status EFIAPI AnsweredSetVariable(const char16_t* name, const Guid* vendor, uint32_t attributes, size_t size,
                                  const void* data) {
  if (name && vendor && (data || size == 0)) {
    const Bytes bytes{static_cast<const uint8_t*>(data), data ? size : 0};
    if (auto status = gInstalled->answers.Set(NameOf(name), *vendor, attributes, bytes)) return *status;
  }
  const Status status = gInstalled->firmwareSet(name, vendor, attributes, size, data);
  // The firmware rewrites Timeout at every start; the board keeps the wait that was chosen and puts it back.
  if (Succeeded(status) && name && vendor && *vendor == kTimeoutVariable.vendor &&
      NameOf(name) == StringView(kTimeoutVariable.name)) {
    BoardTimeoutWritten({static_cast<const uint8_t*>(data), data ? size : 0});
  }
  // It puts its own language back at every start as well; the board keeps the one chosen.
  if (Succeeded(status) && name && vendor && *vendor == kPlatformLangVariable.vendor &&
      NameOf(name) == StringView(kPlatformLangVariable.name)) {
    BoardLanguageWritten({static_cast<const uint8_t*>(data), data ? size : 0});
  }
  return status;
}

void RestoreFirmwareFunctions() {
  gRuntime->GetVariable = gInstalled->firmwareGet;
  gRuntime->SetVariable = gInstalled->firmwareSet;
  TableChecksumUpdate(gRuntime->header);
}

}  // namespace

Status VariableAnswersInstall() {
  if (gInstalled) return EFI_ALREADY_STARTED;
  static Installed installed;
  installed.firmwareGet = gRuntime->GetVariable;
  installed.firmwareSet = gRuntime->SetVariable;
  installed.exitBootServices = TRY(Event::InGroup(kExitBootServicesEventGroup, Tpl::Notify, RestoreFirmwareFunctions));
  gInstalled = &installed;
  {
    TplGuard guard(Tpl::HighLevel);
    gRuntime->GetVariable = AnsweredGetVariable;
    gRuntime->SetVariable = AnsweredSetVariable;
    TableChecksumUpdate(gRuntime->header);
  }
  return EFI_SUCCESS;
}
