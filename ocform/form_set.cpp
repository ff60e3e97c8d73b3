#include "ocform/form_set.h"

#include "hii/form_set_builder.h"
#include "hii/package.h"
#include "ocform/oc_form_driver.h"
#include "ocform/txr_setup.h"

namespace ocform {
namespace {

constexpr hii::VarStoreId kTxrStore = 1;
constexpr hii::DefaultStoreId kManufacturingStore = 1;
constexpr hii::FormId kWarningForm = 11;
constexpr hii::FormId kMenuForm = 12;
constexpr hii::FormId kDeclineForm = 13;
constexpr hii::QuestionId kAcceptQuestion = 1;
constexpr hii::QuestionId kDeclineQuestion = 2;
constexpr char kEnglish[] = "en-US";

enum OcString : StringId {
  kLanguageName = 1,
  kTitle,
  kHelp,
  kWarningTitle,
  kWarning,
  kAccept,
  kAcceptHelp,
  kDecline,
  kDeclineHelp,
  kBlank,
};

constexpr hii::StringEntry kStrings[] = {
    {kLanguageName, u"English"},
    {kTitle, u"ZEB Overclocking"},
    {kHelp, u"ZEB Overclocking Setup Page"},
    {kWarningTitle, u"ZEB Overclocking Option"},
    {kWarning,
     u"DAMAGE CAUSED BY OPERATING THE PROCESSOR OUTSIDE ITS SPECIFICATION OR ABOVE ITS FACTORY SETTINGS IS NOT "
     u"COVERED BY THE PROCESSOR MAKER'S WARRANTY AND MAY NOT BE COVERED BY THE SYSTEM MAKER'S WARRANTY.\n"
     u"Operating the processor this way, overclocking included, may damage it or other components or shorten "
     u"their life, and may cause instability such as lost data or corrupted images, or in extreme cases the failure "
     u"of the whole system. The processor maker gives no support for problems that it causes."},
    {kAccept, u"Accept"},
    {kAcceptHelp, u"Accept the risks above and open the overclocking settings"},
    {kDecline, u"Decline"},
    {kDeclineHelp, u"Leave the processor at its factory settings"},
    {kBlank, u" "},
};

}  // namespace

Result<std::vector<uint8_t>> OcFormPackageList() {
  hii::FormSetBuilder set({.guid = kOcFormSetGuid, .title = kTitle, .help = kHelp});
  set.DefaultStore({.id = hii::kDefaultStoreStandard});
  set.DefaultStore({.id = kManufacturingStore});
  set.VarStore(
      hii::VarStoreInfo{.id = kTxrStore, .guid = kTxrSetupGuid, .name = kTxrSetupFormName, .size = sizeof(TxrSetup)});
  set.Form({.id = kWarningForm, .title = kWarningTitle}, [&] {
    set.Subtitle({.prompt = kWarning});
    set.Ref({.question = kAcceptQuestion, .prompt = kAccept, .help = kAcceptHelp, .form = kMenuForm});
    set.Ref({.question = kDeclineQuestion, .prompt = kDecline, .help = kDeclineHelp, .form = kDeclineForm});
  });
  set.Form({.id = kDeclineForm, .title = kDecline}, [&] {
    set.Subtitle({.prompt = kDecline});
    set.Subtitle({.prompt = kBlank});
  });
  set.Form({.id = kMenuForm, .title = kTitle}, [&] {
    set.Subtitle({.prompt = kTitle});
    set.Subtitle({.prompt = kBlank});
  });
  const auto form = TRY(set.Finish());
  const auto strings = TRY(hii::StringPackage(kEnglish, kLanguageName, kStrings));
  const Bytes packages[] = {form, strings};
  return hii::PackageList(kOcFormSetGuid, packages);
}

}  // namespace ocform
