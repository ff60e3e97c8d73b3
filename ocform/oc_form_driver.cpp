#include "ocform/oc_form_driver.h"

#include <memory>
#include <vector>

#include "ocform/apply.h"
#include "ocform/capabilities.h"
#include "ocform/form_set.h"
#include "ocform/processor.h"
#include "ocform/txr_setup.h"
#include "protocols/processor_services.h"
#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/form_browser2.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/hii_config.h"
#include "uefi/hii_database.h"
#include "uefi/text.h"

namespace ocform {
namespace {

constexpr QuestionId kEcoQuestion65 = 2003;
constexpr QuestionId kEcoQuestion45 = 2004;
constexpr StringView kOffsetKey = u"OFFSET";
constexpr StringView kPathKey = u"PATH";
constexpr StringView kGuidKey = u"GUID=";
constexpr StringView kNameKey = u"&NAME=";

// What an Eco mode sets on the Surgeline Overdrive form.
constexpr uint8_t kSgoAdvanced = 2;
constexpr uint8_t kSgoLimitsManual = 2;
struct EcoLimits {
  EcoMode mode;
  uint32_t ppt, tdc, edc;
};
constexpr EcoLimits kEcoLimits[] = {
    {EcoMode::Watts45, 60, 45, 65},
    {EcoMode::Watts65, 87, 60, 90},
};

String HexOf(Bytes bytes) {
  String text;
  for (const uint8_t byte : bytes) text += StrFormat(u"%02x", byte);
  return text;
}

// The varstore's routing header: "GUID=..&NAME=..&PATH=..", each part as the configuration strings write it.
String TxrConfigHeader(const OwnedDevicePath& path) {
  String name;
  for (const char16_t unit : StringView(kTxrSetupName)) name += StrFormat(u"%04x", unit);
  return String(kGuidKey) + HexOf(BytesOf(kTxrSetupGuid)) + String(kNameKey) + name + u"&PATH=" + HexOf(path.bytes());
}

// What a request appends to name the whole store.
String WholeStoreBlock() { return StrFormat(u"&OFFSET=0&WIDTH=%016lx", kTxrSetupSize); }

bool HeaderNamesStore(StringView text, StringView header) {
  // The header ends where the path's digits end; compare only GUID and NAME, which are the store's.
  const size_t nameEnd = header.find(u"&PATH=");
  return text.size() >= nameEnd && EqualIgnoringCase(text.substr(0, nameEnd), header.substr(0, nameEnd));
}

class OcFormDriver {
 public:
  explicit OcFormDriver(const OcFormProfile& profile) : profile_(profile) {
    access_ = {{ExtractConfig, RouteConfig, Callback}, this};
    path_.Append(path_node::kHardwareVendor, BytesOf(kOcFormSetGuid));
    header_ = TxrConfigHeader(path_);
  }
  ~OcFormDriver() {
    if (database_ && hii_) database_->RemovePackageList(database_, hii_);
    if (handle_) {
      gBoot->UninstallMultipleProtocolInterfaces(handle_, &DevicePath::kGuid, path_.get(),
                                                 &HiiConfigAccessProtocol::kGuid, &access_, nullptr);
    }
  }

  Status Start() {
    database_ = LocateProtocol<HiiDatabaseProtocol>();
    routing_ = LocateProtocol<HiiConfigRoutingProtocol>();
    if (!database_ || !routing_) return EFI_NOT_FOUND;
    TRY(gBoot->InstallMultipleProtocolInterfaces(&handle_, &DevicePath::kGuid, path_.get(),
                                                 &HiiConfigAccessProtocol::kGuid, &access_, nullptr));
    auto list = OcFormPackageList();
    if (!list) return EFI_OUT_OF_RESOURCES;
    list_ = std::move(list->list);
    rules_ = std::move(list->rules);
    if (Failed(database_->NewPackageList(database_, reinterpret_cast<const HiiPackageListHeader*>(list_.data()),
                                         handle_, &hii_))) {
      hii_ = nullptr;
      return EFI_OUT_OF_RESOURCES;
    }
    return EFI_SUCCESS;
  }

 private:
  struct Access : HiiConfigAccessProtocol {
    OcFormDriver* owner;
  };
  static OcFormDriver& Of(const HiiConfigAccessProtocol* self) { return *static_cast<const Access*>(self)->owner; }

  // The stored settings; the defaults of this processor only when none are stored, so that a failing read never
  // replaces what the user saved.
  Result<TxrSetup> Stored() const {
    auto stored = TxrSetupRead();
    if (stored.status() == EFI_NOT_FOUND) return TxrFreshSetup(profile_.tokens);
    return stored;
  }

  static Status EFIAPI ExtractConfig(const HiiConfigAccessProtocol* self, const char16_t* request,
                                     const char16_t** progress, char16_t** results) {
    if (!self || !progress || !results) return EFI_INVALID_PARAMETER;
    *progress = request;
    OcFormDriver& driver = Of(self);
    String whole;
    const char16_t* query = request;
    if (!request) {
      whole = driver.header_ + WholeStoreBlock();
      query = whole.c_str();
    } else {
      const StringView text(request);
      if (!HeaderNamesStore(text, driver.header_)) return EFI_NOT_FOUND;
      if (text.find(kOffsetKey) == StringView::npos) {
        const size_t path = text.find(kPathKey);
        if (path == StringView::npos) return EFI_INVALID_PARAMETER;
        if (text.find(u'&', path) == StringView::npos) {
          whole = String(text) + WholeStoreBlock();
          query = whole.c_str();
        }
      }
    }
    driver.working_ = TRY(driver.Stored());
    const char16_t* inner = nullptr;
    const Status status = driver.routing_->BlockToConfig(
        driver.routing_, query, reinterpret_cast<uint8_t*>(&driver.working_), kTxrSetupSize, results, &inner);
    if (!request) {
      *progress = nullptr;
    } else if (StringView(request).find(kOffsetKey) == StringView::npos) {
      *progress = request + StringView(request).size();
    } else {
      *progress = inner;
    }
    return status;
  }

  static Status EFIAPI RouteConfig(const HiiConfigAccessProtocol* self, const char16_t* configuration,
                                   const char16_t** progress) {
    if (!self || !configuration || !progress) return EFI_INVALID_PARAMETER;
    *progress = configuration;
    OcFormDriver& driver = Of(self);
    if (!HeaderNamesStore(configuration, driver.header_)) return EFI_NOT_FOUND;
    // A configuration may carry only some of the fields: the rest keep what is stored.
    const TxrSetup stored = TRY(driver.Stored());
    TxrSetup setup = stored;
    size_t size = kTxrSetupSize;
    TRY(driver.routing_->ConfigToBlock(driver.routing_, configuration, reinterpret_cast<uint8_t*>(&setup), &size,
                                       progress));
    // The capability bytes are the driver's: a browser that loaded defaults over them, or another driver, must not
    // hide the menu or show what this processor lacks.
    TxrCapabilitiesCopy(stored, setup);
    TRY(TxrSetupWrite(setup));
    driver.working_ = setup;
    driver.BoardVddgOverrides();
    return TxrApplySettings(driver.working_, driver.profile_.revision, driver.rules_);
  }

  // The board's own VDDG voltages, applied whatever the user chose, and never stored.
  void BoardVddgOverrides() {
    auto* pcd = LocateProtocol<PcdProtocol>();
    if (!pcd) return;
    const uint32_t ccd = pcd->Get32(profile_.tokens.vddgCcdOverride);
    const uint32_t iod = pcd->Get32(profile_.tokens.vddgIodOverride);
    if (ccd) working_.vddgCcd = ccd;
    if (iod) working_.vddgIod = iod;
    if (ccd || iod) working_.vddgControl = 1;
  }

  static Status EFIAPI Callback(const HiiConfigAccessProtocol* self, BrowserAction action, QuestionId question,
                                IfrType type, IfrTypeValue* value, BrowserActionRequest* request) {
    if (action == BrowserAction::FormOpen || action == BrowserAction::FormClose) return EFI_SUCCESS;
    if (!self || !value || !request || (type == IfrType::String && value->string == 0)) return EFI_INVALID_PARAMETER;
    OcFormDriver& driver = Of(self);
    auto browser = driver.BrowserData();
    if (!browser) return EFI_NOT_FOUND;
    driver.working_ = *browser;
    const bool changing = action == BrowserAction::Changing || action == BrowserAction::Changed;
    if (changing && (question == kEcoQuestion65 || question == kEcoQuestion45)) {
      EcoModeChosen(driver.working_);
    } else if (action == BrowserAction::DefaultStandard) {
      driver.working_ = TRY(TxrFreshSetup(driver.profile_.tokens));
    }
    return driver.BrowserDataSet(driver.working_);
  }

  static void EcoModeChosen(TxrSetup& setup) {
    const EcoMode mode{setup.ecoMode};
    auto* chosen = reinterpret_cast<uint8_t*>(&setup.ecoWord) + sizeof(setup.ecoWord) - 1;
    if (mode == EcoMode::Disabled) {
      setup.surgelineOverdrive = setup.sgoLimits = kAutoOneOf;
      setup.pptLimit = setup.tdcLimit = setup.edcLimit = 0;
      *chosen = 0;
      return;
    }
    setup.surgelineOverdrive = kSgoAdvanced;
    setup.sgoLimits = kSgoLimitsManual;
    for (const EcoLimits& limits : kEcoLimits) {
      if (limits.mode != mode) continue;
      *chosen = static_cast<uint8_t>(mode);
      setup.pptLimit = limits.ppt;
      setup.tdcLimit = limits.tdc;
      setup.edcLimit = limits.edc;
    }
  }

  // The browser's copy of the store, read through its callback.
  Result<TxrSetup> BrowserData() const {
    auto* browser = LocateProtocol<FormBrowser2Protocol>();
    if (!browser) return EFI_NOT_FOUND;
    size_t size = 0;
    Status status = browser->BrowserCallback(browser, &size, nullptr, true, &kTxrSetupGuid, kTxrSetupName);
    if (status != EFI_BUFFER_TOO_SMALL) return EFI_NOT_FOUND;
    std::vector<char16_t> text(size / sizeof(char16_t) + 1);
    TRY(browser->BrowserCallback(browser, &size, text.data(), true, &kTxrSetupGuid, kTxrSetupName));
    String response = header_;
    if (text[0] != u'&') response += u'&';
    response += text.data();
    // Fields that the browser's copy does not name keep what the driver last held.
    TxrSetup setup = working_;
    size_t blockSize = kTxrSetupSize;
    const char16_t* progress = nullptr;
    TRY(routing_->ConfigToBlock(routing_, response.c_str(), reinterpret_cast<uint8_t*>(&setup), &blockSize, &progress));
    return setup;
  }

  Status BrowserDataSet(const TxrSetup& setup) const {
    auto* browser = LocateProtocol<FormBrowser2Protocol>();
    if (!browser) return EFI_NOT_FOUND;
    const String query = header_ + WholeStoreBlock();
    char16_t* config = nullptr;
    const char16_t* progress = nullptr;
    TRY(routing_->BlockToConfig(routing_, query.c_str(), reinterpret_cast<const uint8_t*>(&setup), kTxrSetupSize,
                                &config, &progress));
    const PoolPtr<char16_t> owned(config);
    // The browser takes the blocks without the routing header.
    StringView blocks(config);
    const size_t first = blocks.find(u"&OFFSET=");
    if (first == StringView::npos) return EFI_PROTOCOL_ERROR;
    const String body(blocks.substr(first + 1));
    size_t size = (body.size() + 1) * sizeof(char16_t);
    return browser->BrowserCallback(browser, &size, const_cast<char16_t*>(body.c_str()), false, &kTxrSetupGuid,
                                    kTxrSetupName);
  }

  OcFormProfile profile_;
  Access access_{};
  OwnedDevicePath path_;
  String header_;
  Handle handle_ = nullptr;
  HiiHandle hii_ = nullptr;
  HiiDatabaseProtocol* database_ = nullptr;
  HiiConfigRoutingProtocol* routing_ = nullptr;
  std::vector<uint8_t> list_;
  ValueRules rules_;
  TxrSetup working_{};
};

}  // namespace

Status TxrSetupPrepare(const PcdTokens& tokens) {
  auto stored = TxrSetupRead();
  TxrSetup setup{};
  if (stored) {
    setup = *stored;
  } else if (stored.status() == EFI_NOT_FOUND) {
    TxrSetupDefaults(setup);
  } else {
    // The user's settings are there but cannot be read: defaults would overwrite them.
    return stored.status();
  }
  TRY(TxrUpdateCapabilities(setup, tokens));
  TRY(TxrSetupWrite(setup));
  if (setup.layoutLength >= kTxrLayoutLength) return EFI_SUCCESS;
  // An older, shorter layout takes the fields it lacks from the defaults.
  const TxrSetup fresh = TRY(TxrFreshSetup(tokens));
  const size_t from = setup.layoutLength;
  BytesCopy(MutableBytesOf(setup).subspan(from, kTxrLayoutLength - from), BytesOf(fresh).subspan(from));
  setup.layoutLength = kTxrLayoutLength;
  return TxrSetupWrite(setup);
}

Status TxrFormDriverInit(const OcFormProfile& profile) {
  if (!ProcessorSupported(TxrDetectProcessor())) return EFI_UNSUPPORTED;
  TRY(TxrSetupPrepare(profile.tokens));
  auto driver = std::make_unique<OcFormDriver>(profile);
  const Status status = driver->Start();
  DebugPrint("OcForm: %a started: %r", profile.name, status);
  if (Failed(status)) return status;
  // Resident for the rest of boot services: the browser calls it until the machine boots.
  static std::vector<std::unique_ptr<OcFormDriver>> resident;
  resident.push_back(std::move(driver));
  return EFI_SUCCESS;
}

}  // namespace ocform
