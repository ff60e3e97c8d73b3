#include "board/test_forms/test_forms_driver.h"

#include <array>
#include <cstring>
#include <vector>

#include "board/test_forms/test_forms_publish.h"
#include "hii/browser_action.h"
#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/form_browser2.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/hii_config.h"
#include "uefi/hii_database.h"
#include "uefi/text.h"

namespace test_forms {
namespace {

constexpr uint16_t kStoreId = 1;
constexpr uint16_t kMainForm = 1;
constexpr uint8_t kCallbackFlag = 0x04;
constexpr size_t kStoreSize = 2;
// What a caller's request names when it names the whole store.
constexpr StringView kWholeStore = u"&OFFSET=0&WIDTH=2";

enum TestString : StringId {
  kLanguageNameString = 1,
  kTitleString,
  kHelpString,
  kFormTitleString,
  kValueString,
  kRefusedString,
};

constexpr hii::StringEntry kStrings[] = {
    {kLanguageNameString, u"English"},
    {kTitleString, u"Test forms"},
    {kHelpString, u"A form of the machine tests"},
    {kFormTitleString, u"Test form"},
    {kValueString, u"Test value"},
    {kRefusedString, u"The value FFFF cannot be saved"},
};

std::vector<uint8_t> PackageListBuild() {
  hii::FormSetBuilder set({.guid = kFormSetGuid, .title = kTitleString, .help = kHelpString});
  set.DefaultStore({.id = hii::kDefaultStoreStandard, .name = kTitleString});
  set.VarStore(hii::VarStoreInfo{.id = kStoreId, .guid = kStoreGuid, .name = kStoreFormName, .size = kStoreSize});
  set.Form({.id = kMainForm, .title = kFormTitleString}, [&] {
    set.Numeric({.question = kValueQuestion,
                 .prompt = kValueString,
                 .flags = kCallbackFlag,
                 .varStore = kStoreId,
                 .offset = 0,
                 .size = kStoreSize,
                 .display = hii::NumericDisplay::Hex,
                 .maximum = 0xFFFF});
    set.NoSubmitIf({.message = kRefusedString, .condition = hii::Question(kValueQuestion) == kRefusedValue});
  });
  return TestPackageList(kPackageListGuid, set, kLanguageNameString, kStrings);
}

// The driver's handle, its store and its package list; it stays for the rest of boot services.
class TestFormsDriver {
 public:
  Status Start() {
    routing_ = LocateProtocol<HiiConfigRoutingProtocol>();
    database_ = LocateProtocol<HiiDatabaseProtocol>();
    if (!routing_ || !database_) return EFI_NOT_FOUND;
    access_ = {{ExtractConfig, RouteConfig, Callback}, this};
    return TestFormsPublish(forms_, *database_, kStoreGuid, access_, PackageListBuild());
  }

 private:
  struct Access : HiiConfigAccessProtocol {
    TestFormsDriver* owner;
  };
  static TestFormsDriver& Of(const HiiConfigAccessProtocol* self) { return *static_cast<const Access*>(self)->owner; }

  // The store's name and its driver's path, as the configuration strings that reach it begin.
  bool NamesStore(StringView text) const {
    constexpr StringView kNameKey = u"&NAME=";
    String name;
    for (const char16_t unit : StringView(kStoreName)) name += StrFormat(u"%04x", unit);
    const size_t at = text.find(kNameKey);
    return at != StringView::npos && EqualIgnoringCase(text.substr(at + kNameKey.size(), name.size()), name);
  }

  static Status EFIAPI ExtractConfig(const HiiConfigAccessProtocol* self, const char16_t* request,
                                     const char16_t** progress, char16_t** results) {
    if (!progress || !results) return EFI_INVALID_PARAMETER;
    TestFormsDriver& driver = Of(self);
    DebugPrint("TestForms: ExtractConfig %s", request ? request : u"(the whole store)");
    if (!request || !driver.NamesStore(request)) {
      *progress = request;
      return EFI_NOT_FOUND;
    }
    String full(request);
    if (full.find(u"&OFFSET=") == String::npos) full += kWholeStore;
    const char16_t* inner = nullptr;
    const Status status = driver.routing_->BlockToConfig(driver.routing_, full.c_str(), driver.store_.data(),
                                                         kStoreSize, results, &inner);
    *progress = Failed(status) ? request : request + StringView(request).size();
    return status;
  }

  static Status EFIAPI RouteConfig(const HiiConfigAccessProtocol* self, const char16_t* configuration,
                                   const char16_t** progress) {
    if (!configuration || !progress) return EFI_INVALID_PARAMETER;
    TestFormsDriver& driver = Of(self);
    DebugPrint("TestForms: RouteConfig %s", configuration);
    if (!driver.NamesStore(configuration)) {
      *progress = configuration;
      return EFI_NOT_FOUND;
    }
    size_t size = kStoreSize;
    const Status status =
        driver.routing_->ConfigToBlock(driver.routing_, configuration, driver.store_.data(), &size, progress);
    DebugPrint("TestForms: store now %02x %02x: %r", driver.store_[0], driver.store_[1], status);
    return status;
  }

  static Status EFIAPI Callback(const HiiConfigAccessProtocol*, BrowserAction action, QuestionId question, IfrType type,
                                IfrTypeValue* value, BrowserActionRequest* request) {
    const uint64_t number = value ? value->u64 : 0;
    DebugPrint("TestForms: callback %a question %x type %u value %x", hii::BrowserActionName(action), question,
               static_cast<uint32_t>(type), number);
    if (request) *request = BrowserActionRequest::None;
    if (question != kValueQuestion || !value) return EFI_SUCCESS;
    if (action == BrowserAction::Changing) {
      BrowserCopyLog();
      if (value->u16 == kRewrittenValue) {
        value->u16 = kRewriteResult;
        DebugPrint("TestForms: rewrote the value to %x", kRewriteResult);
      }
    }
    return EFI_SUCCESS;
  }

  // What the form browser holds of the store while the driver is called.
  static void BrowserCopyLog() {
    FormBrowser2Protocol* browser = LocateProtocol<FormBrowser2Protocol>();
    if (!browser) {
      DebugPrint("TestForms: browser copy: no form browser");
      return;
    }
    size_t size = 0;
    Status status = browser->BrowserCallback(browser, &size, nullptr, true, &kStoreGuid, kStoreName);
    std::vector<char16_t> results(size / sizeof(char16_t) + 1);
    if (status == EFI_BUFFER_TOO_SMALL) {
      status = browser->BrowserCallback(browser, &size, results.data(), true, &kStoreGuid, kStoreName);
    }
    DebugPrint("TestForms: browser copy %r: %s", status, Succeeded(status) ? results.data() : u"");
  }

  HiiConfigRoutingProtocol* routing_ = nullptr;
  HiiDatabaseProtocol* database_ = nullptr;
  Access access_{};
  PublishedForms forms_;
  std::array<uint8_t, kStoreSize> store_{};
};

}  // namespace
}  // namespace test_forms

Status TestFormsDriverMain(Handle, SystemTable* system) {
  SystemTableAttach(system);
  static test_forms::TestFormsDriver driver;
  const Status status = driver.Start();
  DebugPrint("TestForms: started: %r", status);
  return status;
}
