#include "board/forms/board_forms.h"

#include <string>

#include "board/flash/flash_chip.h"
#include "board/forms/board_strings.h"
#include "board/forms/user_profiles.h"
#include "hii/browser_action.h"
#include "protocols/board_stores.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/hii_string.h"
#include "uefi/text.h"

namespace board_forms {
namespace {

constexpr uint32_t kStoreAttributes = kVariableNvBootRuntime;
constexpr uint32_t kTenthsPerDegree = 10;

// The exit actions' rows and the language rows test variables of their own; they hold values that never match a
// row, so that no row is hidden.
constexpr Variable kExitActionVariable{u"ExitAction", "C5397B61-0FA5-441A-9D7C-6B4A44B6370E"_guid};
constexpr Variable kLanguageRowsVariable{u"PlatformLangCodes", "CD37B66A-D257-47B6-922F-8A5407861CDC"_guid};
constexpr uint16_t kNoExitAction = 0;
constexpr uint16_t kOneLanguageRow = 1;

// Every fan starts on PWM control with the standard curve and a warning below 300 RPM; the manual curve runs from
// 40 % at 40 C through 60 % at 55 C to 90 % at 70 C.
constexpr uint8_t kLowerLimitDefault = 2;
constexpr uint8_t kManualFirstTemperature = 40, kManualFirstDuty = 40;
constexpr uint8_t kManualSecondTemperature = 55, kManualSecondDuty = 60;
constexpr uint8_t kManualThirdTemperature = 70, kManualThirdDuty = 90;

std::array<uint8_t, kVentraSize> VentraDefault() {
  std::array<uint8_t, kVentraSize> store{};
  for (size_t fan = 0; fan < kVentraFanCount; ++fan) {
    uint8_t* entry = store.data() + fan * kVentraFanSize;
    entry[ventra::kControlType] = ventra::kControlPwm;
    entry[ventra::kProfileMode] = ventra::kModeStandard;
    entry[ventra::kLowerLimit] = kLowerLimitDefault;
    entry[ventra::kManualThirdTemperature] = kManualThirdTemperature;
    entry[ventra::kManualThirdDuty] = kManualThirdDuty;
    // Both variants have their own first and second points.
    for (size_t variant = 0; variant < 2; ++variant) {
      entry[ventra::kManualSecondTemperature + variant] = kManualSecondTemperature;
      entry[ventra::kManualSecondDuty + variant] = kManualSecondDuty;
      entry[ventra::kManualFirstTemperature + variant] = kManualFirstTemperature;
      entry[ventra::kManualFirstDuty + variant] = kManualFirstDuty;
    }
  }
  return store;
}

// The standard curves in chip duty steps (0-255), the same for every fan and variant, and five degrees of Turbo and
// Silent offset at every point.
constexpr std::array<uint8_t, kVentraProfileSize> kStandardProfile = {35, 45, 55, 65, 75, 77, 110, 150, 200};
constexpr uint8_t kProfileOffset = 5;

std::array<uint8_t, kVentraConfigSize> VentraConfigDefault() {
  std::array<uint8_t, kVentraConfigSize> store{};
  for (size_t profile = 0; profile < kVentraProfileCount; ++profile)
    std::copy(kStandardProfile.begin(), kStandardProfile.end(), store.begin() + profile * kVentraProfileSize);
  std::fill_n(store.begin() + kVentraTurboOffsets, 2 * kVentraOffsetsPerVariant, kProfileOffset);
  std::fill_n(store.begin() + kVentraSilentOffsets, 2 * kVentraOffsetsPerVariant, kProfileOffset);
  return store;
}

constexpr uint8_t kLightingBrightness = 80;
constexpr uint32_t kLightingColour = 0x1CECFE;  // the setup's accent

std::array<uint8_t, setup_led::kSize> LedDefault() {
  std::array<uint8_t, setup_led::kSize> store{};
  store[setup_led::kLightingOn] = 1;
  store[setup_led::kLightingOnCopy] = 1;
  store[setup_led::kBrightness] = kLightingBrightness;
  for (size_t byte = 0; byte < 3; ++byte) store[setup_led::kColour + byte] = (kLightingColour >> (8 * byte)) & 0xFF;
  return store;
}

Status SeedWhenMissing(const Variable& variable, Bytes value) {
  const Result<PoolBuffer> existing = variable.Read();
  if (existing || existing.status() != EFI_NOT_FOUND) return EFI_SUCCESS;
  return variable.Write(kStoreAttributes, value);
}

// The stores that this driver answers for, as the configuration strings that reach it name them.
enum class OwnStore { None, Readings, Setup };

// Whether a configuration string names `store`, whose name it carries as hex digits, and nothing longer.
bool Names(StringView text, std::string_view store) {
  constexpr StringView kNameKey = u"&NAME=";
  String name;
  for (const char ascii : store) name += StrFormat(u"%04x", uint32_t(ascii));
  const size_t at = text.find(kNameKey);
  if (at == StringView::npos) return false;
  const StringView named = text.substr(at + kNameKey.size());
  return EqualIgnoringCase(named.substr(0, name.size()), name) &&
         (named.size() == name.size() || named[name.size()] == u'&');
}

OwnStore StoreNamed(StringView text, const Guid& readingsVendor) {
  // The GUID comes first, as its bytes in hex.
  String guid = u"GUID=";
  for (const uint8_t byte : BytesOf(readingsVendor)) guid += StrFormat(u"%02x", uint32_t{byte});
  const bool readingsGuid = EqualIgnoringCase(text.substr(0, guid.size()), guid);
  if (readingsGuid && Names(text, kReadingsStoreName)) return OwnStore::Readings;
  if (!readingsGuid && Names(text, kSetupStoreName)) return OwnStore::Setup;
  return OwnStore::None;
}

// Room for whatever a browser's copy of the Setup variable spans; the variable keeps its own size.
constexpr size_t kSetupCopyLimit = 0x20000;

}  // namespace

Status BoardStoresSeed() {
  const auto ventra = VentraDefault();
  const auto config = VentraConfigDefault();
  const auto led = LedDefault();
  const std::array<uint8_t, ocmr::kSize> ocmr{};
  const std::array<uint8_t, kSetupHwmFeaturesSize> features{};
  TRY(SeedWhenMissing(kVentraVariable, ventra));
  TRY(SeedWhenMissing(kVentraConfigVariable, config));
  TRY(SeedWhenMissing(kSetupLedDataVariable, led));
  TRY(SeedWhenMissing(kOcmrSettingsVariable, ocmr));
  TRY(SeedWhenMissing(kSetupHwmFeaturesVariable, features));
  TRY(SeedWhenMissing(kExitActionVariable, BytesOf(kNoExitAction)));
  TRY(SeedWhenMissing(kLanguageRowsVariable, BytesOf(kOneLanguageRow)));
  return EFI_SUCCESS;
}

Status FanTuningRun() {
  // A fan's lowest running duty, rounded up to a whole percent, is where its calibrated curves start.
  constexpr uint32_t kPercent = 100;
  const uint8_t percent = static_cast<uint8_t>(
      (uint32_t{MonitorChip::kStallDuty} * kPercent + MonitorChip::kMaximumDuty - 1) / MonitorChip::kMaximumDuty);
  std::array<uint8_t, kVentraSize> ventra{};
  const bool haveVentra = Succeeded(kVentraVariable.ReadInto(ventra).status());
  std::array<uint8_t, kFanCalibrateDataSize> data{};
  std::array<uint32_t, kVentraFanCount> flags{};
  for (size_t fan = 0; fan < kVentraFanCount; ++fan) {
    // Each fan is measured on the control it runs on: PWM unless its store says DC.
    const bool dc = haveVentra && ventra[fan * kVentraFanSize + ventra::kControlType] == ventra::kControlDc;
    data[fan] = percent;
    flags[fan] = dc ? kFanCalibratedDc : kFanCalibratedPwm;
  }
  TRY(kFanCalibrateDataVariable.Write(kStoreAttributes, data));
  TRY(kFanCalibrateFlagVariable.Write(kStoreAttributes, BytesOf(flags)));
  DebugPrint("board: fans tuned, lowest running duty %u%%", uint32_t{percent});
  return EFI_SUCCESS;
}

std::array<uint16_t, reading::Count> ReadingsOf(BoardSensors& sensors) {
  MonitorChip& chip = sensors.chip();
  using Fan = MonitorChip::Fan;
  using Rail = MonitorChip::Rail;
  auto u16 = [](uint32_t value) { return static_cast<uint16_t>(std::min<uint32_t>(value, UINT16_MAX)); };
  std::array<uint16_t, reading::Count> readings{};
  readings[reading::CpuTemperature] = u16(chip.TemperatureTenths(true) / kTenthsPerDegree);
  readings[reading::BoardTemperature] = u16(chip.TemperatureTenths(false) / kTenthsPerDegree);
  readings[reading::CpuFan] = u16(chip.FanRpm(Fan::Cpu));
  readings[reading::Chassis1Fan] = u16(chip.FanRpm(Fan::Chassis1));
  readings[reading::Chassis2Fan] = u16(chip.FanRpm(Fan::Chassis2));
  readings[reading::CpuOptFan] = u16(chip.FanRpm(Fan::CpuOpt));
  readings[reading::CoreVoltage] = u16(chip.Millivolts(Rail::Core));
  readings[reading::Rail3v3] = u16(chip.Millivolts(Rail::V3v3));
  readings[reading::Rail5v] = u16(chip.Millivolts(Rail::V5));
  readings[reading::Rail12v] = u16(chip.Millivolts(Rail::V12));
  return readings;
}

Result<std::unique_ptr<BoardForms>> BoardForms::Start(Bytes strings, BoardSensors& sensors) {
  auto forms = std::make_unique<BoardForms>(sensors);
  forms->routing_ = LocateProtocol<HiiConfigRoutingProtocol>();
  forms->database_ = LocateProtocol<HiiDatabaseProtocol>();
  if (!forms->routing_ || !forms->database_) return EFI_NOT_FOUND;
  if (const Status seeded = BoardStoresSeed(); Failed(seeded)) DebugPrint("board: stores not seeded: %r", seeded);
  forms->list_ = TRY(MainFormSetPackageList(strings));
  forms->access_ = {{ExtractConfig, RouteConfig, Callback}, forms.get()};
  forms->path_.Append(path_node::kHardwareVendor, BytesOf(kMainFormSetGuid));
  TRY(gBoot->InstallMultipleProtocolInterfaces(&forms->handle_, &DevicePath::kGuid, forms->path_.get(),
                                               &HiiConfigAccessProtocol::kGuid, &forms->access_, nullptr));
  TRY(forms->database_->NewPackageList(forms->database_,
                                       reinterpret_cast<const HiiPackageListHeader*>(forms->list_.data()),
                                       forms->handle_, &forms->hii_));
  DebugPrint("board: main form set published, %u bytes", forms->list_.size());
  forms->ProcessorNameSet();
  if (!forms->FirmwareVersionSet()) {
    BoardForms* self = forms.get();
    // The watch stays until the driver ends; once the chip was read it has nothing more to do.
    auto watch = Event::OnProtocol(BlockIoProtocol::kGuid, Tpl::Callback, [self] { self->FirmwareVersionSet(); });
    if (watch) forms->chipWatch_ = *std::move(watch);
  }
  return forms;
}

// The package carries a placeholder for the processor's name; the name of the processor in this machine takes its
// place in every language of the package.
void BoardForms::ProcessorNameSet() {
  if (sensors_.Brand()) SetInEveryLanguage(BoardStr::ProcessorNameValue, ToUtf16(sensors_.Brand()));
}

bool BoardForms::FirmwareVersionSet() {
  if (firmwareShown_) return true;
  const auto chip = board::flash::FlashChip::Find();
  if (!chip) return false;
  const auto header = chip->Header();
  if (!header) return false;
  const auto field = [](const auto& text) {
    const std::string_view whole(text, sizeof text);
    return std::string(whole.substr(0, whole.find('\0')));
  };
  const std::string version = field(header->versionMajor) + field(header->versionMinor);
  const std::string date = field(header->date);
  DebugPrint("board: the Main page reads firmware %a of %a", version.c_str(), date.c_str());
  SetInEveryLanguage(BoardStr::BiosVersionValue, ToUtf16(version.c_str()));
  // The page gives dates year first; the image's header gives them as month/day/year.
  constexpr size_t kMonthDayYearLength = 10;
  constexpr size_t kYearAt = 6;
  constexpr size_t kMonthDayLength = 5;
  const bool monthDayYear = date.size() == kMonthDayYearLength && date[2] == '/' && date[5] == '/';
  const std::string shown = monthDayYear ? date.substr(kYearAt) + "/" + date.substr(0, kMonthDayLength) : date;
  SetInEveryLanguage(BoardStr::BuildDateValue, ToUtf16(shown.c_str()));
  firmwareShown_ = true;
  return true;
}

void BoardForms::SetInEveryLanguage(StringId id, const String& text) {
  auto* strings = LocateProtocol<HiiStringProtocol>();
  if (!strings) return;
  size_t size = 0;
  if (strings->GetLanguages(strings, hii_, nullptr, &size) != EFI_BUFFER_TOO_SMALL || size == 0) return;
  std::string languages(size, '\0');
  if (Failed(strings->GetLanguages(strings, hii_, languages.data(), &size))) return;
  languages.resize(std::min(languages.size(), languages.find('\0')));
  for (size_t start = 0; start < languages.size();) {
    const size_t end = std::min(languages.find(';', start), languages.size());
    const std::string language = languages.substr(start, end - start);
    if (!language.empty() && Failed(strings->SetString(strings, hii_, id, language.c_str(), text.c_str(), nullptr)))
      DebugPrint("board: string %u is not set in %a", static_cast<uint32_t>(id), language.c_str());
    start = end + 1;
  }
}

BoardForms::~BoardForms() {
  if (database_ && hii_) database_->RemovePackageList(database_, hii_);
  if (handle_) {
    gBoot->UninstallMultipleProtocolInterfaces(handle_, &DevicePath::kGuid, path_.get(),
                                               &HiiConfigAccessProtocol::kGuid, &access_, nullptr);
  }
}

Status EFIAPI BoardForms::ExtractConfig(const HiiConfigAccessProtocol* self, const char16_t* request,
                                        const char16_t** progress, char16_t** results) {
  if (!progress || !results) return EFI_INVALID_PARAMETER;
  BoardForms& forms = Of(self);
  const OwnStore store = request ? StoreNamed(request, kReadingsStoreGuid) : OwnStore::None;
  // The other stores are variables that the browser reads itself.
  if (store == OwnStore::None) {
    *progress = request;
    return EFI_NOT_FOUND;
  }
  std::vector<uint8_t> block;
  if (store == OwnStore::Readings) {
    const auto readings = ReadingsOf(forms.sensors_);
    const Bytes bytes = BytesOf(readings);
    block.assign(bytes.begin(), bytes.end());
  } else {
    // A request may reach past the variable's end; what lies there reads as zeros.
    block.assign(kSetupCopyLimit, 0);
    (void)kPlatformSetupVariable.ReadInto(MutableBytes(block).first(kPlatformSetupSize));
  }
  const size_t wholeSize = store == OwnStore::Readings ? kReadingsStoreSize : kPlatformSetupSize;
  String full(request);
  if (full.find(u"&OFFSET=") == String::npos) full += StrFormat(u"&OFFSET=0&WIDTH=%x", uint32_t(wholeSize));
  const char16_t* inner = nullptr;
  const Status status =
      forms.routing_->BlockToConfig(forms.routing_, full.c_str(), block.data(), block.size(), results, &inner);
  *progress = Failed(status) ? request : request + StringView(request).size();
  return status;
}

Status EFIAPI BoardForms::RouteConfig(const HiiConfigAccessProtocol* self, const char16_t* configuration,
                                      const char16_t** progress) {
  if (!configuration || !progress) return EFI_INVALID_PARAMETER;
  BoardForms& forms = Of(self);
  const OwnStore store = StoreNamed(configuration, kReadingsStoreGuid);
  *progress = configuration;
  if (store == OwnStore::None) return EFI_NOT_FOUND;
  // The readings are measured, never set: a save that names them changes nothing.
  if (store == OwnStore::Readings) {
    *progress = configuration + StringView(configuration).size();
    return EFI_SUCCESS;
  }
  // The browser's copy of Setup may have grown past the variable; the variable takes its own bytes of it.
  std::vector<uint8_t> block(kSetupCopyLimit, 0);
  (void)kPlatformSetupVariable.ReadInto(MutableBytes(block).first(kPlatformSetupSize));
  size_t size = block.size();
  TRY(forms.routing_->ConfigToBlock(forms.routing_, configuration, block.data(), &size, progress));
  const Status written = kPlatformSetupVariable.Write(kStoreAttributes, Bytes(block).first(kPlatformSetupSize));
  DebugPrint("board: Setup saved: %r", written);
  return written;
}

Status EFIAPI BoardForms::Callback(const HiiConfigAccessProtocol*, BrowserAction action, QuestionId question, IfrType,
                                   IfrTypeValue* value, BrowserActionRequest* request) {
  if (request) *request = BrowserActionRequest::None;
  // A reading is the chip's, not a setting: it has no default to load.
  if (question >= question::kFirstReading && question < question::kFirstReading + reading::Count) {
    const bool loadsDefault = action == BrowserAction::DefaultStandard || action == BrowserAction::DefaultManufacturing;
    return loadsDefault ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }
  const bool ours = question == question::kCpuFanProfile || question == question::kFanControlType ||
                    question == question::kLightingOn || question == question::kFanTuning ||
                    question == question::kUserProfile;
  if (!ours) return EFI_UNSUPPORTED;
  DebugPrint("board: callback %a for question %x, value %x", hii::BrowserActionName(action), uint32_t{question},
             value ? value->u64 : 0);
  if (question == question::kFanTuning && action == BrowserAction::Changed) return FanTuningRun();
  // A page that could not open has told the user why.
  if (question == question::kUserProfile && action == BrowserAction::Changed) (void)UserProfileLaunch();
  return EFI_SUCCESS;
}

}  // namespace board_forms
