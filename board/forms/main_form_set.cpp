/*
 * Describes the board's whole setup menu as a UEFI HII form set and joins it with string packages
 * into one package list. MainFormSet feeds a single builder, set_, in a fixed order: default and
 * variable stores first, then the pages from the root form down, and last a hidden form of
 * counters. Stored questions name their variable by a Store id, and conditions name other
 * questions by number, so these ids must stay in step between the methods. Rows that the setup
 * program repeats are written once as templates, behind a condition that compares a counter
 * question with kTemplate. MainFormSetPackageList then puts the finished form package ahead of the
 * string packages that it picks out of the list it is given.
 */
#include "board/forms/main_form_set.h"

#include <algorithm>

#include "board/forms/board_strings.h"
#include "board/seeds/board_defaults.h"
#include "hii/form_set_builder.h"
#include "hii/package.h"
#include "protocols/board_stores.h"
#include "uefi/bytes.h"

namespace board_forms {
namespace {

using hii::Expr;
using hii::NumericDisplay;
using hii::Option;
using hii::Question;
namespace S = BoardStr;
namespace flag = hii::QuestionFlag;

// The setup program files the form set's pages under class 1.
constexpr uint16_t kSetupClass = 1;
constexpr uint16_t kManufacturingStore = hii::kDefaultStoreManufacturing;

// The ids start at 1 because IFR reserves variable store id 0; counting up from there makes
// kLanguage 22. An id has a meaning only inside this form set: Stores ties it to a variable and
// the questions repeat it. A new enumerator needs its own declaration in Stores, or the questions
// that use it point at a store that does not exist.
enum Store : hii::VarStoreId {
  kSetup = 1,
  kVentra,
  kVentraConfig,
  kLed,
  kOcmr,
  kReadings,
  kPasswords,
  kBootOptionCount,
  kBootEntryCount,
  kDriverOptionCount,
  kLegacyDeviceCount,
  kLanguageCodes,
  kDiskState,
  kOutsideFormSets,
  kHealthControllerCount,
  kExitActions,
  kBootOptionDelete,
  kDriverOptionDelete,
  kBootOrder,
  kDriverOrder,
  kLegacyDevOrder,
  kLanguage,
};

// The lists that the setup expands a template over, by the GUIDs of the variables that count them.
constexpr Guid kBootListGuid = "C5B92543-44AC-4924-A770-1738FC7B4EC0"_guid;
constexpr Guid kDriverListGuid = "36CA94E2-4ADF-4395-8699-2EE021BF803F"_guid;
constexpr Guid kLegacyGroupsGuid = "7D742DF1-7CC2-43BC-A736-750DAE5B5F4B"_guid;
constexpr Guid kLanguagesGuid = "CD37B66A-D257-47B6-922F-8A5407861CDC"_guid;
constexpr Guid kDiskStateGuid = "3DD0DE67-02D7-4129-914A-9F377CC34B0D"_guid;
constexpr Guid kOutsideFormSetsGuid = "B63BF800-F267-4F55-9217-E97FB3B69846"_guid;
constexpr Guid kHealthControllersGuid = "58279C2D-FB19-466E-B42E-CD437016DC25"_guid;
constexpr Guid kExitActionsGuid = "C5397B61-0FA5-441A-9D7C-6B4A44B6370E"_guid;
// Vendor of BootOptionDelete and DriverOptionDelete. A UEFI variable is found by its name and GUID
// together, so one GUID can serve both.
constexpr Guid kEngineVariablesGuid = "859F1E7A-CBAA-43C4-9AAE-E6394C73D436"_guid;
constexpr Guid kLegacyDevOrderGuid = "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid;
// Vendor of the variable that holds the setup passwords and the logo mode, so the security page
// and the boot page both store into it.
constexpr Guid kSetupPasswordsGuid = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid;

// The compare value that marks a template; each row of it gets its own number.
constexpr uint16_t kTemplate = 0xFFFF;
// The counters and the exit actions are never edited: their questions sit on a form that is never shown.
namespace counter {
// Question numbers must be unique in a form set. The counters take 0x2F01 to 0x2F09, and the
// numbers fixed inside MainFormSet start at 0x2F20. A template's condition and the question that
// Counter makes in ListsForm meet through these constants.
constexpr uint16_t kBootOptions = 0x2F01;
constexpr uint16_t kBootEntries = 0x2F02;
constexpr uint16_t kDriverOptions = 0x2F03;
constexpr uint16_t kLegacyDevices = 0x2F04;
constexpr uint16_t kLanguages = 0x2F05;
constexpr uint16_t kDisks = 0x2F06;
constexpr uint16_t kOutsideFormSets = 0x2F07;
constexpr uint16_t kHealthControllers = 0x2F08;
constexpr uint16_t kExitAction = 0x2F09;
}  // namespace counter

// The exit actions by their action codes.
namespace exit_action {
// The numbers have gaps, with nothing at 8 and a jump to 0x27, and must not be renumbered to close
// them: ExitAction writes the code into the row's condition, and the code is what tells one action
// from another.
constexpr uint16_t kSaveAndExit = 1, kExitWithoutSaving = 2, kSaveValues = 3, kPreviousValues = 4,
                   kOptimizedDefaults = 5, kSaveUserDefaults = 6, kRestoreUserDefaults = 7, kSaveAndReset = 9,
                   kResetWithoutSaving = 10, kFlashUtility = 0x27;
}

// Room for the orders that the boot page's rows edit; the variables keep their own sizes.
constexpr uint16_t kOrderEntries = 32;
// 32 entries of two bytes make 64 bytes, declared for BootOrder and DriverOrder alike.
constexpr uint16_t kOrderSize = kOrderEntries * sizeof(uint16_t);
constexpr uint16_t kLegacyDevOrderSize = 256;
constexpr uint16_t kCountSize = sizeof(uint16_t);
// Eight bytes are declared here, of which the counter question reads the first two.
constexpr uint16_t kDynamicPageCountSize = 8;
constexpr uint16_t kLanguageCodeSize = 16;
constexpr uint16_t kPasswordCharacters = 20;
// Characters are UTF-16, so 20 of them take 40 bytes. The user password fills bytes 0 to 39 and
// the administrator password starts at 40; a change of kPasswordCharacters therefore moves the
// second password and alters the layout of the variable.
constexpr uint16_t kPasswordBytes = kPasswordCharacters * sizeof(char16_t);
constexpr uint16_t kUserPasswordAt = 0;
constexpr uint16_t kAdministratorPasswordAt = kPasswordBytes;
// The disk record is addressed by fixed offsets. Four two-byte flags stand at 2, 4, 6 and 8. The
// user password of 32 UTF-16 characters runs from 18 to 81 and the master password from 82 to 145,
// which ends exactly at the size of 146.
constexpr uint16_t kDiskStateSize = 146;
constexpr uint16_t kDiskUserPasswordAt = 18;
constexpr uint16_t kDiskMasterPasswordAt = 82;
constexpr uint8_t kDiskPasswordCharacters = 32;
constexpr uint16_t kDiskSupported = 2, kDiskEnabled = 4, kDiskLocked = 6, kDiskFrozen = 8;
// One unit fewer than the field has, so that the longest tag still leaves room for its NUL.
constexpr uint8_t kAssetTagCharacters = board_setup::kAssetTagUnits - 1;
// A memory timing typed by hand: up to three digits, empty for Auto.
constexpr uint8_t kTimingCharacters = 3;
constexpr uint8_t kRefreshSeconds = 1;

// Each memory timing of the Setup variable holds its characters and a NUL.
constexpr size_t kTimingSize = (kTimingCharacters + 1) * sizeof(char16_t);

// One line of a one-of question before its default marks are known. The value is what reaches the
// variable; the text is only what is displayed.
struct Choice {
  StringId text;
  uint64_t value;
};

// Marks the choice whose value equals standard as the default of both default stores, so that the
// two cannot drift apart. With kAutoEnabledDisabled and 0, Auto gets both marks and the other two
// choices get none. If standard matches no choice, no option is marked and nothing reports it, so
// callers must pass a value from their own list.
std::vector<Option> Options(std::initializer_list<Choice> choices, uint64_t standard) {
  std::vector<Option> options;
  for (const Choice& choice : choices) {
    options.push_back({.text = choice.text,
                       .value = choice.value,
                       .standardDefault = choice.value == standard,
                       .manufacturingDefault = choice.value == standard});
  }
  return options;
}

// At namespace scope the array behind an initializer list lives as long as the list itself, so
// Options can read it on each call.
const std::initializer_list<Choice> kEnabledDisabled = {{S::Disabled, 0}, {S::Enabled, 1}};
// Enabled is 1 as in the two-way list, but Disabled is 2 because Auto takes 0. The lists cannot be
// swapped for a field: a stored 0 reads as Disabled under one and as Auto under the other.
const std::initializer_list<Choice> kAutoEnabledDisabled = {{S::Auto, 0}, {S::Enabled, 1}, {S::Disabled, 2}};

// An object is used for one Build, as MainFormPackage does, since the methods add to set_ and none
// of them clears it.
class MainFormSet {
 public:
  // Stores runs first so that the stores are declared before any question refers to them. RootForm
  // is the first page because a form browser that is given no form id opens the first form of the
  // set. No step before Finish is checked here, so its result is the one place where a failure
  // shows.
  Result<std::vector<uint8_t>> Build() {
    Stores();
    RootForm();
    PinboardForm();
    MainForm();
    SecurityForm();
    TuningForms();
    AdvancedForms();
    MonitorForms();
    BootForms();
    ToolsForms();
    ExitForm();
    ListsForm();
    return set_.Finish();
  }

 private:
  void Stores() {
    set_.DefaultStore({.id = hii::kDefaultStoreStandard, .name = S::StandardDefaults});
    set_.DefaultStore({.id = kManufacturingStore, .name = S::ManufacturingDefaults});
    set_.Class(kSetupClass);
    // The board's driver answers for the platform's Setup variable, so that a save writes the variable's own bytes
    // whatever the browser's copy of it holds beyond them.
    set_.VarStore(hii::VarStoreInfo{
        .id = kSetup, .guid = kPlatformSetupVariable.vendor, .name = kSetupStoreName, .size = kPlatformSetupSize});
    // Unlike Setup, the stores declared through Efi are UEFI variables, found by name and GUID.
    // The declared size has to cover each offset that a question uses in the store.
    Efi(kVentra, kBoardStoreVendor, "Ventra", kVentraSize);
    Efi(kVentraConfig, kBoardStoreVendor, "VentraConfig", kVentraConfigSize);
    Efi(kLed, kBoardStoreVendor, "SetupLedData", setup_led::kSize);
    Efi(kOcmr, kOcmrSettingsVariable.vendor, "OcmrSettings", ocmr::kSize);
    // A buffer store like Setup, since its values come from the driver that answers for it and not
    // from a UEFI variable.
    set_.VarStore(hii::VarStoreInfo{
        .id = kReadings, .guid = kReadingsStoreGuid, .name = kReadingsStoreName, .size = kReadingsStoreSize});
    Efi(kPasswords, kSetupPasswordsGuid, "KYRLYNSetup", kSetupPasswordsSize);
    Efi(kBootOptionCount, kBootListGuid, "BootOptionCount", kCountSize);
    Efi(kBootEntryCount, kBootListGuid, "BootEntryCount", kCountSize);
    Efi(kDriverOptionCount, kDriverListGuid, "DriverOptionCount", kCountSize);
    Efi(kLegacyDeviceCount, kLegacyGroupsGuid, "LegacyDeviceCount", kCountSize);
    // Two bytes are enough whatever the length of the variable, because the counter question at
    // offset 0 is the only one that uses this store.
    Efi(kLanguageCodes, kLanguagesGuid, "PlatformLangCodes", kCountSize);
    // Declared at the full record size, since one store serves the disk counter at offset 0 as
    // well as the flags and passwords of the disk page.
    Efi(kDiskState, kDiskStateGuid, "IDESecDev", kDiskStateSize);
    Efi(kOutsideFormSets, kOutsideFormSetsGuid, "DynamicPageCount", kDynamicPageCountSize);
    Efi(kHealthControllerCount, kHealthControllersGuid, "DrvHealthCtrlCnt", kCountSize);
    Efi(kExitActions, kExitActionsGuid, "ExitAction", kCountSize);
    Efi(kBootOptionDelete, kEngineVariablesGuid, "BootOptionDelete", kCountSize);
    Efi(kDriverOptionDelete, kEngineVariablesGuid, "DriverOptionDelete", kCountSize);
    Efi(kBootOrder, kGlobalVariableGuid, "BootOrder", kOrderSize);
    Efi(kDriverOrder, kGlobalVariableGuid, "DriverOrder", kOrderSize);
    Efi(kLegacyDevOrder, kLegacyDevOrderGuid, "LegacyDevOrder", kLegacyDevOrderSize);
    Efi(kLanguage, kGlobalVariableGuid, "PlatformLang", kLanguageCodeSize);
  }

  // An IFR store record keeps the size in 16 bits, hence the cast; callers must keep size at or
  // below 65535.
  void Efi(Store id, const Guid& guid, std::string_view name, size_t size) {
    set_.VarStore(hii::EfiVarStoreInfo{.id = id, .guid = guid, .name = name, .size = static_cast<uint16_t>(size)});
  }

  // The tabs are links of the root form; the setup shows each as a page of its own.
  void RootForm() {
    set_.Form({.id = form::kRoot, .title = S::FormSetTitle}, [&] {
      // The links are written in the order of this array, so moving a line moves the link.
      // Security is not among them: MainForm links to it, which makes it a page below the main
      // one.
      const std::pair<uint16_t, std::pair<StringId, StringId>> tabs[] = {
          {form::kPinboard, {S::PinboardTab, S::PinboardTabHelp}},
          {form::kMain, {S::MainTab, S::MainTabHelp}},
          {form::kTuning, {S::TuningTab, S::TuningTabHelp}},
          {form::kAdvanced, {S::AdvancedTab, S::AdvancedTabHelp}},
          {form::kMonitor, {S::MonitorTab, S::MonitorTabHelp}},
          {form::kBoot, {S::BootTab, S::BootTabHelp}},
          {form::kTools, {S::ToolsTab, S::ToolsTabHelp}},
          {form::kExit, {S::ExitTab, S::ExitTabHelp}},
      };
      for (const auto& [id, texts] : tabs) Link(id, texts.first, texts.second);
    });
  }

  // A plain jump to another page of this form set, without the Callback flag. A help of 0 means no
  // help text, as HII has no string with id 0.
  void Link(uint16_t target, StringId prompt, StringId help) {
    set_.Ref({.prompt = prompt, .help = help, .form = target});
  }

  void PinboardForm() {
    set_.Form({.id = form::kPinboard, .title = S::PinboardTab}, [&] {
      set_.Subtitle({.prompt = S::PinboardHeading});
      set_.Text({.prompt = S::PinboardHint, .help = 0});
    });
  }

  void MainForm() {
    set_.Form({.id = form::kMain, .title = S::MainTab}, [&] {
      set_.Subtitle({.prompt = S::BiosInformation});
      // The value beside each prompt is a string id too, so what a row shows can change in the
      // string package without any change to the form.
      set_.Text({.prompt = S::BoardName, .text = S::BoardNameValue});
      set_.Text({.prompt = S::BiosVersion, .text = S::BiosVersionValue});
      set_.Text({.prompt = S::BuildDate, .text = S::BuildDateValue});
      set_.Subtitle({.prompt = S::ProcessorInformation});
      set_.Text({.prompt = S::ProcessorName, .text = S::ProcessorNameValue});
      set_.Text({.prompt = S::TotalMemory, .text = S::TotalMemoryValue});
      set_.Subtitle({.prompt = S::SystemSettings});
      // The language rows are the setup's own list of the firmware's languages.
      set_.SuppressIf(hii::EqIdVal(counter::kLanguages, kTemplate), [&] {
        // The one option keeps the one-of from being empty. It is marked as the standard default
        // by hand, whereas Options would mark the manufacturing default as well.
        set_.OneOf({.prompt = S::SystemLanguage,
                    .help = S::SystemLanguageHelp,
                    .varStore = kLanguage,
                    .offset = 0,
                    .options = {{.text = S::English, .value = 0, .standardDefault = true}}});
      });
      // Date and time go straight to the real-time clock, which is why these two rows name no
      // store, offset or default. The wake-up rows on the power page are stored in Setup and need
      // all three.
      set_.Date({.prompt = S::SystemDate, .help = S::SystemDateHelp, .storage = hii::TimeStorage::RealTimeClock});
      set_.Time({.prompt = S::SystemTime, .help = S::SystemTimeHelp, .storage = hii::TimeStorage::RealTimeClock});
      set_.String({.prompt = S::AssetTag,
                   .help = S::AssetTagHelp,
                   .varStore = kSetup,
                   .offset = board_setup::kAssetTag,
                   .maxSize = kAssetTagCharacters});
      Link(form::kSecurity, S::SecurityMenu, S::SecurityMenuHelp);
      // The template counters' form hangs under this one, hidden, so that it never stands as a tab of its own.
      set_.SuppressIf(Expr::True(), [&] { Link(form::kLists, S::FormSetTitle, 0); });
    });
  }

  void SecurityForm() {
    set_.Form({.id = form::kSecurity, .title = S::SecurityMenu}, [&] {
      set_.Text({.prompt = S::SecurityIntro});
      // The two passwords share one variable, this one at byte 40 and the user's at byte 0.
      // Callback hands the entry to a driver, which is where a password can be checked, and a
      // minimum of 0 lets an empty one through.
      set_.Password({.prompt = S::AdministratorPassword,
                     .help = S::AdministratorPasswordHelp,
                     .flags = flag::Callback,
                     .varStore = kPasswords,
                     .offset = kAdministratorPasswordAt,
                     .minSize = 0,
                     .maxSize = kPasswordCharacters});
      set_.Password({.prompt = S::UserPassword,
                     .help = S::UserPasswordHelp,
                     .flags = flag::Callback,
                     .varStore = kPasswords,
                     .offset = kUserPasswordAt,
                     .minSize = 0,
                     .maxSize = kPasswordCharacters});
      Link(form::kDiskSecurity, S::DiskSecurityMenu, 0);
    });
    // One row a disk that can be locked; each opens its own password page.
    set_.Form({.id = form::kDiskSecurity, .title = S::DiskSecurityMenu}, [&] {
      set_.Text({.prompt = S::DiskSecurityIntro});
      set_.SuppressIf(hii::EqIdVal(counter::kDisks, kTemplate),
                      [&] { set_.Ref({.prompt = S::DiskEntry, .form = form::kDiskPasswords}); });
    });
    // The page has a single set of offsets, so it shows one disk at a time: the one whose record
    // the store holds.
    set_.Form({.id = form::kDiskPasswords, .title = S::DiskSecurityMenu}, [&] {
      DiskStateText(S::DiskSupported, kDiskSupported);
      DiskStateText(S::DiskEnabled, kDiskEnabled);
      DiskStateText(S::DiskLocked, kDiskLocked);
      DiskStateText(S::DiskFrozen, kDiskFrozen);
      // A frozen disk refuses changes to its passwords, so both rows go grey while the flag reads
      // 1. The condition finds the flag through the number that DiskStateText gives to the last
      // row above, so that row has to stay in the form set for the condition to work.
      set_.GrayOutIf(Question(kDiskFrozenQuestion) == 1, [&] {
        set_.Password({.prompt = S::DiskUserPassword,
                       .help = S::DiskPasswordHelp,
                       .flags = flag::Callback,
                       .varStore = kDiskState,
                       .offset = kDiskUserPasswordAt,
                       .maxSize = kDiskPasswordCharacters});
        set_.Password({.prompt = S::DiskMasterPassword,
                       .help = S::DiskPasswordHelp,
                       .flags = flag::Callback,
                       .varStore = kDiskState,
                       .offset = kDiskMasterPasswordAt,
                       .maxSize = kDiskPasswordCharacters});
      });
    });
  }

  // Fixed by hand because a condition has to name it. Member bodies see the whole class, so its
  // use above the declaration compiles.
  static constexpr uint16_t kDiskFrozenQuestion = 0x2F20;

  // A disk's state is shown as a read-only yes/no.
  void DiskStateText(StringId prompt, uint16_t offset) {
    // The offset doubles as the key. For 8, the frozen flag, the row gets 0x2F20; the rows at 2, 4
    // and 6 pass 0, since no condition names them.
    const uint16_t id = offset == kDiskFrozen ? kDiskFrozenQuestion : 0;
    set_.GrayOutIf(Expr::True(), [&] {
      // The flag is a two-byte word that is expected to hold 0 or 1; another value would match
      // neither option. No default is marked, because the row reports a state and is not a
      // setting.
      set_.OneOf({.question = id,
                  .prompt = prompt,
                  .flags = flag::ReadOnly,
                  .varStore = kDiskState,
                  .offset = offset,
                  .size = 2,
                  .options = {{.text = S::No, .value = 0}, {.text = S::Yes, .value = 1}}});
    });
  }

  void TuningForms() {
    set_.Form({.id = form::kTuning, .title = S::TuningTab}, [&] {
      set_.Text({.prompt = S::TargetSpeed, .text = S::TargetSpeedValue});
      // The tuner is kept in the kOcmr store while the base clock that it governs is kept in
      // Setup. A condition can span stores because it names the question, 2026, and not the
      // variable. ResetRequired tells the browser that a change needs a restart to take effect.
      set_.OneOf(
          {.question = 2026,
           .prompt = S::OverclockTuner,
           .help = S::OverclockTunerHelp,
           .flags = flag::ResetRequired,
           .varStore = kOcmr,
           .offset = ocmr::kMemoryProfile,
           .options = Options({{S::Auto, 0}, {S::Manual, 1}, {S::MemoryProfile1, 2}, {S::MemoryProfile2, 3}}, 0)});
      set_.SuppressIf(Question(2026) == 0, [&] {
        // Only Auto, 0, hides the row, so Manual and both memory profiles show it. The value
        // counts tenths of a MHz: 900 to 1500 is 90.0 to 150.0 MHz, and a step of 5 is half a MHz.
        set_.Numeric({.question = 1884,
                      .prompt = S::BaseClock,
                      .help = S::BaseClockHelp,
                      .flags = flag::ResetRequired,
                      .varStore = kSetup,
                      .offset = board_setup::kBaseClock,
                      .size = 2,
                      .minimum = 900,
                      .maximum = 1500,
                      .step = 5,
                      .defaults = {{.value = kBoardBaseClockTenthsMhz},
                                   {.store = kManufacturingStore, .value = kBoardBaseClockTenthsMhz}}});
      });
      // The values are the speeds themselves, 3200 for Ddr3200, with 0 kept for Auto. They do not
      // fit one byte, hence the size of 2.
      set_.OneOf({.question = 2072,
                  .prompt = S::MemoryFrequency,
                  .help = S::MemoryFrequencyHelp,
                  .flags = flag::ResetRequired,
                  .varStore = kSetup,
                  .offset = board_setup::kDramFrequency,
                  .size = 2,
                  .options = Options({{S::Auto, 0},
                                      {S::Ddr2133, 2133},
                                      {S::Ddr2400, 2400},
                                      {S::Ddr2666, 2666},
                                      {S::Ddr2933, 2933},
                                      {S::Ddr3200, 3200},
                                      {S::Ddr3600, 3600}},
                                     0)});
      // Ratios are stored in thousandths, so 36250 stands for 36.25. The largest choice, 42000,
      // still fits the two-byte field, whose limit of 65535 would be reached just above a ratio of
      // 65.5.
      set_.OneOf({.question = 1885,
                  .prompt = S::CoreRatio,
                  .help = S::CoreRatioHelp,
                  .flags = flag::ResetRequired,
                  .varStore = kSetup,
                  .offset = board_setup::kCpuRatio,
                  .size = 2,
                  .options = Options({{S::Auto, 0},
                                      {S::Ratio32, 32000},
                                      {S::Ratio34, 34000},
                                      {S::Ratio3625, 36250},
                                      {S::Ratio38, 38000},
                                      {S::Ratio40, 40000},
                                      {S::Ratio42, 42000}},
                                     0)});
      set_.OneOf({.question = 1888,
                  .prompt = S::PerformanceEnhancer,
                  .varStore = kOcmr,
                  .offset = ocmr::kCoreBoost,
                  .options = Options({{S::Auto, 0}, {S::Level1, 1}, {S::Level2, 2}, {S::Level3, 3}}, 0)});
      set_.OneOf({.question = 1891,
                  .prompt = S::PrecisionBoost,
                  .varStore = kOcmr,
                  .offset = ocmr::kPrecisionBoost,
                  .options = Options(kAutoEnabledDisabled, 0)});
      // Only Enabled, 1, shows the link; Auto, 0, and Disabled, 2, both hide the page behind it.
      set_.SuppressIf(Question(1891) != 1, [&] { Link(form::kPrecisionBoost, S::PrecisionBoostMenu, 0); });
      Link(form::kDramTimings, S::DramTimingMenu, 0);
      set_.Subtitle({.prompt = S::VoltageHeading});
      // Each rail needs a question number and a Setup field of its own. Two calls with the same
      // offset would make one choice overwrite the other.
      Voltage(1881, S::CoreVoltage, S::VoltageHelp, board_setup::kCoreVoltage);
      Voltage(1907, S::SocVoltage, S::VoltageHelp, board_setup::kSocVoltage);
      Voltage(1989, S::DramVoltage, S::VoltageHelp, board_setup::kDramVoltage);
      Voltage(1992, S::VddpVoltage, S::VoltageHelp, board_setup::kVddpVoltage);
      Voltage(1995, S::VddgCcdVoltage, S::VoltageHelp, board_setup::kVddgCcdVoltage);
      Voltage(1998, S::VddgIodVoltage, S::VoltageHelp, board_setup::kVddgIodVoltage);
      Voltage(2002, S::Pll18Voltage, S::VoltageHelp, board_setup::kPll18Voltage);
      Voltage(2010, S::ChipsetVoltage, S::VoltageHelp, board_setup::kChipsetVoltage);
      Voltage(2012, S::VppVoltage, S::VoltageHelp, board_setup::kVppVoltage);
    });

    set_.Form({.id = form::kPrecisionBoost, .title = S::PrecisionBoostMenu}, [&] {
      set_.OneOf({.prompt = S::BoostLimits,
                  .varStore = kOcmr,
                  .offset = ocmr::kEcoMode,
                  .options = Options({{S::Auto, 0}, {S::EcoMode, 1}, {S::Motherboard, 2}}, 0)});
      // A range of 0 to 200 in steps of 25 gives nine settings: 0, 25, 50 and so on.
      set_.Numeric({.question = 195,
                    .prompt = S::BoostOverride,
                    .help = S::BoostOverrideHelp,
                    .varStore = kOcmr,
                    .offset = 2,
                    .size = 2,
                    .minimum = 0,
                    .maximum = 200,
                    .step = 25,
                    .defaults = {{.value = 0}}});
    });

    set_.Form({.id = form::kDramTimings, .title = S::DramTimingMenu}, [&] {
      // This one question governs all the timing rows below: at 0, Auto, they disappear together.
      set_.OneOf({.question = kTimingModeQuestion,
                  .prompt = S::TimingMode,
                  .varStore = kSetup,
                  .offset = board_setup::kDramTimingMode,
                  .options = Options({{S::Auto, 0}, {S::Manual, 1}}, 0)});
      set_.SuppressIf(Question(kTimingModeQuestion) == 0, [&] {
        // The order of the table is the order in storage, as each row takes the next field.
        // Inserting or moving a line shifts the fields of the rows after it and changes what an
        // already saved variable means. The question numbers play no part in the offsets and so
        // need not rise.
        const std::pair<uint16_t, StringId> timings[] = {
            {2058, S::TimingCl},  {2060, S::TimingRcdRd}, {2062, S::TimingRp},  {2064, S::TimingRas},
            {2126, S::TimingRc},  {2070, S::TimingRrdS},  {2250, S::TimingWr},  {2203, S::TimingRtp},
            {2066, S::TimingFaw}, {2068, S::TimingWtrS},  {2074, S::TimingCwl},
        };
        // Moves on by 8 bytes a row, which is three characters and a NUL at two bytes each. The
        // second row is at +8 and the eleventh at +80, so the block takes 88 bytes.
        size_t at = board_setup::kDramTimings;
        for (const auto& [id, prompt] : timings) {
          set_.String({.question = id,
                       .prompt = prompt,
                       .help = S::TimingHelp,
                       .varStore = kSetup,
                       .offset = static_cast<uint16_t>(at),
                       .maxSize = kTimingCharacters});
          at += kTimingSize;
        }
      });
      set_.Subtitle({.prompt = S::OdtHeading});
      const std::pair<uint16_t, StringId> processorOdt[] = {
          {2128, S::ProcOdt}, {2129, S::ClockDrive}, {2130, S::AddressDrive}, {2131, S::ChipSelectDrive}};
      // The offset grows by one for each row, so the four processor rows stand at kDramOdt + 0 to
      // + 3 in table order.
      for (size_t index = 0; const auto& [id, prompt] : processorOdt) {
        // The values are not positions in the list. As the resistance falls from 120 to 20 ohm
        // each value gains one more low bit: 1, 3, 7, 15, 31, 63. A new choice therefore cannot
        // simply take the next integer.
        set_.OneOf({.question = id,
                    .prompt = prompt,
                    .varStore = kSetup,
                    .offset = static_cast<uint16_t>(board_setup::kDramOdt + index++),
                    .options = Options({{S::Auto, 0},
                                        {S::Ohm120, 1},
                                        {S::Ohm60, 3},
                                        {S::Ohm40, 7},
                                        {S::Ohm30, 15},
                                        {S::Ohm24, 31},
                                        {S::Ohm20, 63}},
                                       0)});
      }
      const std::pair<uint16_t, StringId> dramOdt[] = {{2132, S::RttNom}, {2133, S::RttWr}, {2134, S::RttPark}};
      // Carries on where the processor rows ended: std::size(processorOdt) is 4, so these rows
      // stand at + 4, + 5 and + 6. Adding a processor row would move all three.
      for (size_t index = std::size(processorOdt); const auto& [id, prompt] : dramOdt) {
        // The same label has another value here than in the processor rows: Ohm60 is 48 and not 3,
        // Ohm40 is 112 and not 7. The two option lists must stay separate.
        set_.OneOf({.question = id,
                    .prompt = prompt,
                    .varStore = kSetup,
                    .offset = static_cast<uint16_t>(board_setup::kDramOdt + index++),
                    .options = Options({{S::Auto, 0},
                                        {S::Ohm240, 4},
                                        {S::Ohm120, 12},
                                        {S::Ohm80, 15},
                                        {S::Ohm60, 48},
                                        {S::Ohm48, 52},
                                        {S::Ohm40, 112}},
                                       0)});
      }
    });
  }

  // Given to the timing mode row and tested by the condition that hides the manual timings.
  static constexpr uint16_t kTimingModeQuestion = 0x2F21;

  // A voltage is Auto or set in mV; the setup shows beside it what the rail reads now.
  void Voltage(uint16_t question, StringId prompt, StringId help, size_t offset) {
    // What is saved is the number of the choice, 0 to 3, in a two-byte field; the amounts in the
    // labels do not reach the variable.
    set_.OneOf({.question = question,
                .prompt = prompt,
                .help = help,
                .flags = flag::ResetRequired,
                .varStore = kSetup,
                .offset = static_cast<uint16_t>(offset),
                .size = 2,
                .options = Options({{S::Auto, 0}, {S::Minus25, 1}, {S::Plus25, 2}, {S::Plus50, 3}}, 0)});
  }

  void AdvancedForms() {
    set_.Form({.id = form::kAdvanced, .title = S::AdvancedTab}, [&] {
      set_.OneOf({.question = 537,
                  .prompt = S::SvmMode,
                  .varStore = kSetup,
                  .offset = board_setup::kSvmMode,
                  .options = Options(kEnabledDisabled, 1)});
      set_.OneOf({.question = 3091,
                  .prompt = S::ResizableBar,
                  .flags = flag::ResetRequired,
                  .varStore = kSetup,
                  .offset = board_setup::kResizableBar,
                  .options = Options(kEnabledDisabled, 0)});
      Link(form::kCpuConfiguration, S::CpuConfiguration, 0);
      Link(form::kStorage, S::StorageConfiguration, 0);
      Link(form::kOnboardDevices, S::OnboardDevices, 0);
      Link(form::kUsb, S::UsbConfiguration, 0);
      Link(form::kNetworkStack, S::NetworkStack, 0);
      Link(form::kPowerManagement, S::PowerManagement, 0);
      Link(form::kDriverHealth, S::DriverHealth, 0);
      // Every other driver's form set follows as a row of its own.
      set_.Subtitle({.prompt = S::DeviceFormsHeading});
      // The template's target is the page that it stands on, so the link names a form that exists
      // in this form set.
      set_.SuppressIf(hii::EqIdVal(counter::kOutsideFormSets, kTemplate),
                      [&] { set_.Ref({.prompt = S::DeviceForm, .form = form::kAdvanced}); });
    });

    set_.Form({.id = form::kCpuConfiguration, .title = S::CpuConfiguration}, [&] {
      set_.Text({.prompt = S::ProcessorName, .text = S::ProcessorNameValue});
      // Disabled is 1 here, so kAutoEnabledDisabled would not do: it gives 1 to Enabled.
      set_.OneOf({.prompt = S::SmtMode,
                  .flags = flag::ResetRequired,
                  .varStore = kSetup,
                  .offset = board_setup::kSmtMode,
                  .options = Options({{S::Auto, 0}, {S::Disabled, 1}}, 0)});
      set_.OneOf({.prompt = S::GlobalCState,
                  .varStore = kSetup,
                  .offset = board_setup::kGlobalCState,
                  .options = Options(kAutoEnabledDisabled, 0)});
      set_.OneOf({.prompt = S::Iommu,
                  .varStore = kSetup,
                  .offset = board_setup::kIommu,
                  .options = Options(kAutoEnabledDisabled, 0)});
    });

    set_.Form({.id = form::kStorage, .title = S::StorageConfiguration}, [&] {
      set_.OneOf({.question = kSataModeQuestion,
                  .prompt = S::SataMode,
                  .flags = flag::ResetRequired,
                  .varStore = kSetup,
                  .offset = board_setup::kSataMode,
                  .options = Options({{S::Ahci, 0}, {S::Raid, 1}}, 0)});
      set_.CheckBox({.prompt = S::HideSataLines, .varStore = kSetup, .offset = board_setup::kHideSataLines});
      const StringId ports[] = {S::SataPort1, S::SataPort2, S::SataPort3, S::SataPort4, S::M2Socket};
      // Each port has one byte, so S::SataPort4, index 3, is at kSataPortEnable + 3. The prompt
      // array has five entries and the loop runs to kSataPortCount, so the count must not exceed
      // the prompts; raising it calls for a new prompt in the array.
      for (size_t port = 0; port < board_setup::kSataPortCount; ++port) {
        set_.CheckBox({.prompt = ports[port],
                       .varStore = kSetup,
                       .offset = static_cast<uint16_t>(board_setup::kSataPortEnable + port),
                       .standardDefault = true,
                       .manufacturingDefault = true});
      }
    });

    set_.Form({.id = form::kOnboardDevices, .title = S::OnboardDevices}, [&] {
      set_.OneOf({.prompt = S::OnboardAudio,
                  .varStore = kSetup,
                  .offset = board_setup::kOnboardAudio,
                  .options = Options(kEnabledDisabled, 1)});
      set_.OneOf({.question = kLanQuestion,
                  .prompt = S::OnboardLan,
                  .varStore = kSetup,
                  .offset = board_setup::kOnboardLan,
                  .options = Options(kEnabledDisabled, 1)});
      // With the controller at 0 the boot ROM row turns grey instead of vanishing, so its setting
      // can still be read. The stored value is left alone.
      set_.GrayOutIf(Question(kLanQuestion) == 0, [&] {
        set_.OneOf({.prompt = S::LanBootRom,
                    .varStore = kSetup,
                    .offset = board_setup::kLanBootRom,
                    .options = Options(kEnabledDisabled, 0)});
      });
      // The value is the PCIe generation itself, 1 to 4, with 0 for Auto.
      set_.OneOf({.prompt = S::PcieSpeed,
                  .flags = flag::ResetRequired,
                  .varStore = kSetup,
                  .offset = board_setup::kPcieSpeed,
                  .options = Options({{S::Auto, 0}, {S::Gen1, 1}, {S::Gen2, 2}, {S::Gen3, 3}, {S::Gen4, 4}}, 0)});
      set_.OneOf({.prompt = S::AboveFourG,
                  .flags = flag::ResetRequired,
                  .varStore = kSetup,
                  .offset = board_setup::kAboveFourGDecoding,
                  .options = Options(kEnabledDisabled, 1)});
    });

    set_.Form({.id = form::kUsb, .title = S::UsbConfiguration}, [&] {
      // Enabled is 0 and Disabled is 1, the reverse of kEnabledDisabled, so the field needs its
      // own list. Code that reads the byte must not take a nonzero value for on.
      set_.OneOf({.prompt = S::UsbLegacy,
                  .varStore = kSetup,
                  .offset = board_setup::kUsbLegacy,
                  .options = Options({{S::Enabled, 0}, {S::Disabled, 1}, {S::Auto, 2}}, 0)});
    });

    set_.Form({.id = form::kNetworkStack, .title = S::NetworkStack}, [&] {
      set_.OneOf({.prompt = S::NetworkStack,
                  .varStore = kSetup,
                  .offset = board_setup::kNetworkStack,
                  .options = Options(kEnabledDisabled, 0)});
    });

    set_.Form({.id = form::kPowerManagement, .title = S::PowerManagement}, [&] {
      set_.OneOf({.prompt = S::ErpReady,
                  .varStore = kSetup,
                  .offset = board_setup::kErpReady,
                  .options = Options(kEnabledDisabled, 0)});
      set_.OneOf({.prompt = S::RestoreOnAcLoss,
                  .varStore = kSetup,
                  .offset = board_setup::kRestoreOnAcLoss,
                  .options = Options({{S::PowerOff, 0}, {S::PowerOn, 1}, {S::LastState, 2}}, 0)});
      set_.CheckBox(
          {.question = kWakeQuestion, .prompt = S::WakeOnRtc, .varStore = kSetup, .offset = board_setup::kWakeOnRtc});
      // The checkbox reads 0 while it is clear, so the date and time appear only once waking is
      // switched on.
      set_.SuppressIf(Question(kWakeQuestion) == 0, [&] {
        // The default goes in as one value that hii::DateValue packs from year, month and day. The
        // time below is packed the same way and falls on the full hour, as its minutes and seconds
        // are 0.
        set_.Date({.prompt = S::WakeDate,
                   .varStore = kSetup,
                   .offset = board_setup::kWakeDate,
                   .defaults = {{.value = hii::DateValue(kBoardWakeYear, kBoardWakeMonth, kBoardWakeDay)}}});
        set_.Time({.prompt = S::WakeTime,
                   .varStore = kSetup,
                   .offset = board_setup::kWakeTime,
                   .defaults = {{.value = hii::TimeValue(kBoardWakeHour, 0, 0)}}});
      });
    });

    set_.Form({.id = form::kDriverHealth, .title = S::DriverHealth}, [&] {
      set_.Text({.prompt = S::DriverHealthIntro});
      set_.SuppressIf(hii::EqIdVal(counter::kHealthControllers, kTemplate),
                      [&] { set_.Ref({.prompt = S::HealthController, .form = form::kHealthControllers}); });
    });
    // The controller rows above link here, so this id has to exist as a form even though it holds
    // only the introduction.
    set_.Form({.id = form::kHealthControllers, .title = S::DriverHealth},
              [&] { set_.Text({.prompt = S::DriverHealthIntro}); });
  }

  // These continue the run that kDiskFrozenQuestion, 0x2F20, and kTimingModeQuestion, 0x2F21,
  // began, clear of the counters' 0x2F01 to 0x2F09.
  static constexpr uint16_t kSataModeQuestion = 0x2F22;
  static constexpr uint16_t kLanQuestion = 0x2F23;
  static constexpr uint16_t kWakeQuestion = 0x2F24;

  void MonitorForms() {
    set_.Form({.id = form::kMonitor, .title = S::MonitorTab}, [&] {
      set_.Subtitle({.prompt = S::TemperatureHeading});
      Reading(reading::CpuTemperature, S::CpuTemperature);
      Reading(reading::BoardTemperature, S::BoardTemperature);
      set_.Subtitle({.prompt = S::FanSpeedHeading});
      Reading(reading::CpuFan, S::CpuFanSpeed);
      Reading(reading::Chassis1Fan, S::Chassis1FanSpeed);
      Reading(reading::Chassis2Fan, S::Chassis2FanSpeed);
      Reading(reading::CpuOptFan, S::CpuOptFanSpeed);
      set_.Subtitle({.prompt = S::VoltageHeading});
      Reading(reading::CoreVoltage, S::CoreVoltageReading);
      Reading(reading::Rail3v3, S::Rail3v3);
      Reading(reading::Rail5v, S::Rail5v);
      Reading(reading::Rail12v, S::Rail12v);
      set_.Subtitle({.prompt = S::FanControlHeading});
      // Callback lets the driver act when the choice changes, without waiting for a save. The
      // default comes from a named constant, which has to equal one of the values 0 to 3 for
      // Options to mark it.
      set_.OneOf({.question = question::kFanControlType,
                  .prompt = S::FanControlType,
                  .help = S::FanControlTypeHelp,
                  .flags = flag::Callback,
                  .varStore = kVentra,
                  .offset = ventra::kControlType,
                  .options = Options({{S::FullSpeed, 0}, {S::AutoDetect, 1}, {S::DcMode, 2}, {S::PwmMode, 3}},
                                     ventra::kControlPwm)});
      set_.SuppressIf(Question(question::kFanControlType) == 0, [&] {
        // Hidden at full speed, 0, where a profile has nothing to steer. Its value 3, the manual
        // profile, is what opens the curve on the fan control page for editing.
        set_.OneOf({.question = question::kCpuFanProfile,
                    .prompt = S::CpuFanProfile,
                    .help = S::CpuFanProfileHelp,
                    .flags = flag::Callback,
                    .varStore = kVentra,
                    .offset = ventra::kProfileMode,
                    .options = Options({{S::Standard, 0}, {S::Silent, 1}, {S::Turbo, 2}, {S::ManualProfile, 3}},
                                       ventra::kModeStandard)});
      });
      set_.Numeric({.prompt = S::CpuFanLowerLimit,
                    .help = S::CpuFanLowerLimitHelp,
                    .varStore = kVentra,
                    .offset = ventra::kLowerLimit,
                    .minimum = 0,
                    .maximum = 20,
                    .defaults = {{.value = 1}}});
      // The stored value is the threshold itself, with 0 for off, so the default of 90 must stay
      // among the choices.
      set_.OneOf(
          {.prompt = S::TemperatureWarning,
           .varStore = kSetup,
           .offset = board_setup::kTempWarning,
           .options = Options({{S::Disabled, 0}, {S::Celsius70, 70}, {S::Celsius80, 80}, {S::Celsius90, 90}}, 90)});
      Link(form::kFanControl, S::FanControlMenu, 0);
      // The board's driver measures the fans when this is taken.
      set_.Action({.question = question::kFanTuning,
                   .prompt = S::FanTuning,
                   .help = S::FanTuningHelp,
                   .flags = flag::Callback});
    });

    // The manual curve of the processor fan; the setup's fan page draws the same points.
    set_.Form({.id = form::kFanControl, .title = S::FanControlMenu}, [&] {
      // The profile question stands on the monitor page, but its number holds for the whole form
      // set, so it can be tested from here. While the profile is not 3 the points are grey but
      // still visible.
      set_.GrayOutIf(Question(question::kCpuFanProfile) != 3, [&] {
        // The last three arguments are minimum, maximum and default. The defaults make a rising
        // curve: a duty of 40 at 40 degrees, 60 at 55 and 90 at 70.
        CurvePoint(S::FirstTemperature, ventra::kManualFirstTemperature, 20, 60, 40);
        CurvePoint(S::FirstDuty, ventra::kManualFirstDuty, 20, 100, 40);
        CurvePoint(S::SecondTemperature, ventra::kManualSecondTemperature, 20, 75, 55);
        CurvePoint(S::SecondDuty, ventra::kManualSecondDuty, 20, 100, 60);
        CurvePoint(S::ThirdTemperature, ventra::kManualThirdTemperature, 20, ventra::kMaximumTemperature, 70);
        CurvePoint(S::ThirdDuty, ventra::kManualThirdDuty, 20, 100, 90);
      });
    });
  }

  void CurvePoint(StringId prompt, size_t offset, uint64_t minimum, uint64_t maximum, uint64_t standard) {
    // The standard value is given once for each default store, so that loading either one brings
    // back the same curve. It has to lie between minimum and maximum.
    set_.Numeric({.prompt = prompt,
                  .help = S::CurvePointHelp,
                  .varStore = kVentra,
                  .offset = static_cast<uint16_t>(offset),
                  .minimum = minimum,
                  .maximum = maximum,
                  .defaults = {{.value = standard}, {.store = kManufacturingStore, .value = standard}}});
  }

  // A reading that the driver answers afresh each second. Its driver is called for the defaults, so that loading
  // them leaves the reading as the chip gave it.
  void Reading(uint16_t index, StringId prompt) {
    // The index sets both the number and the place: index 2 becomes question kFirstReading + 2 at
    // byte 4. The maximum covers all 16 bits, so no reading falls outside the question's range.
    // The refresh is written inside the question's own scope, through the lambda, so that it
    // applies to this row alone.
    set_.Numeric({.question = static_cast<uint16_t>(question::kFirstReading + index),
                  .prompt = prompt,
                  .help = S::ReadingHelp,
                  .flags = static_cast<uint8_t>(flag::ReadOnly | flag::Callback),
                  .varStore = kReadings,
                  .offset = static_cast<uint16_t>(index * sizeof(uint16_t)),
                  .size = 2,
                  .maximum = UINT16_MAX},
                 [&] { set_.Refresh(kRefreshSeconds); });
  }

  void BootForms() {
    set_.Form({.id = form::kBoot, .title = S::BootTab}, [&] {
      set_.OneOf({.question = 38,
                  .prompt = S::FastBoot,
                  .varStore = kSetup,
                  .offset = board_setup::kFastBoot,
                  .options = Options(kEnabledDisabled, 0)});
      set_.OneOf({.prompt = S::BootNumLock,
                  .varStore = kSetup,
                  .offset = board_setup::kBootNumLock,
                  .options = Options({{S::Off, 0}, {S::On, 1}}, 1)});
      // The logo mode is saved in the same variable as the setup passwords, hence kPasswords and
      // not kSetup here.
      set_.OneOf({.question = 2485,
                  .prompt = S::BootLogo,
                  .varStore = kPasswords,
                  .offset = kSetupPasswordsLogoMode,
                  .options = Options(
                      {{S::Disabled, kLogoModeText}, {S::Enabled, kLogoModeShown}, {S::NativeLogo, kLogoModeNative}},
                      kLogoModeShown)});
      Link(form::kCompatibility, S::CompatibilityMenu, 0);
      Link(form::kSecureBoot, S::SecureBootMenu, 0);

      set_.Subtitle({.prompt = S::BootPriorities});
      set_.SuppressIf(hii::EqIdVal(counter::kBootOptions, kTemplate), [&] {
        // Stands for one position in BootOrder, an array of 16-bit option numbers, so the size
        // must be 2. The template itself points at entry 0.
        set_.OneOf({.question = 1250,
                    .prompt = S::BootOptionRow,
                    .help = S::BootOptionRowHelp,
                    .varStore = kBootOrder,
                    .offset = 0,
                    .size = 2,
                    .options = {{.text = S::Disabled, .value = 0}}});
      });
      set_.SuppressIf(hii::EqIdVal(counter::kBootOptions, kTemplate), [&] {
        // Tests the same counter as the priority row but stores into BootOptionDelete, so a choice
        // made here does not write to BootOrder.
        set_.OneOf({.prompt = S::DeleteBootOption,
                    .varStore = kBootOptionDelete,
                    .offset = 0,
                    .size = 2,
                    .options = {{.text = S::SelectOne, .value = 0}}});
      });
      set_.Subtitle({.prompt = S::DriverPriorities});
      set_.SuppressIf(hii::EqIdVal(counter::kDriverOptions, kTemplate), [&] {
        // The driver options follow the pattern of the boot options above, with DriverOrder and a
        // counter of their own.
        set_.OneOf({.prompt = S::DriverOptionRow,
                    .varStore = kDriverOrder,
                    .offset = 0,
                    .size = 2,
                    .options = {{.text = S::Disabled, .value = 0}}});
      });
      set_.SuppressIf(hii::EqIdVal(counter::kDriverOptions, kTemplate), [&] {
        set_.OneOf({.prompt = S::DeleteDriverOption,
                    .varStore = kDriverOptionDelete,
                    .offset = 0,
                    .size = 2,
                    .options = {{.text = S::SelectOne, .value = 0}}});
      });
      // Each entry boots at once, whatever the order says.
      set_.Subtitle({.prompt = S::BootOverride});
      // The link names no form, as the row is there to boot an entry and not to open a page. Its
      // counter is kBootEntries and not kBootOptions, so this list may differ in length from the
      // priorities.
      set_.SuppressIf(hii::EqIdVal(counter::kBootEntries, kTemplate),
                      [&] { set_.Ref({.prompt = S::BootOverrideEntry, .help = S::BootOverrideHelp}); });
    });

    set_.Form({.id = form::kCompatibility, .title = S::CompatibilityMenu}, [&] {
      set_.OneOf({.question = 36,
                  .prompt = S::LaunchCsm,
                  .flags = flag::ResetRequired,
                  .varStore = kSetup,
                  .offset = board_setup::kCsmSupport,
                  .options = Options(kEnabledDisabled, 0)});
      // With question 36 at 0 both the device policy and the link to the legacy order vanish,
      // since neither matters without legacy support.
      set_.SuppressIf(Question(36) == 0, [&] {
        set_.OneOf({.question = 1809,
                    .prompt = S::BootDeviceControl,
                    .varStore = kSetup,
                    .offset = board_setup::kCsmPolicy,
                    .options = Options({{S::UefiAndLegacy, 0}, {S::LegacyOnly, 1}, {S::UefiOnly, 2}}, 0)});
        Link(form::kLegacyDevices, S::LegacyDeviceOrder, 0);
      });
    });

    // The devices of the legacy group chosen last, one row a position.
    set_.Form({.id = form::kLegacyDevices, .title = S::LegacyDeviceOrder}, [&] {
      set_.SuppressIf(hii::EqIdVal(counter::kLegacyDevices, kTemplate), [&] {
        // Positions are two bytes wide, so the 256 bytes declared for the store have room for 128
        // of them.
        set_.OneOf({.prompt = S::LegacyDeviceRow,
                    .varStore = kLegacyDevOrder,
                    .offset = 0,
                    .size = 2,
                    .options = {{.text = S::Disabled, .value = 0}}});
      });
    });

    set_.Form({.id = form::kSecureBoot, .title = S::SecureBootMenu}, [&] {
      set_.OneOf({.prompt = S::SecureBootMode,
                  .varStore = kSetup,
                  .offset = board_setup::kSecureBootMode,
                  .options = Options({{S::Standard, 0}, {S::Custom, 1}}, 0)});
    });
  }

  void ToolsForms() {
    set_.Form({.id = form::kTools, .title = S::ToolsTab}, [&] {
      // Uses the same mechanism as the exit page, although it stands on the tools page: the code
      // 0x27 decides what the row does, not the page.
      ExitAction(exit_action::kFlashUtility, S::FlashUtility, S::FlashUtilityHelp);
      // The board's driver opens the setup's user-profile page when this is taken.
      set_.Action({.question = question::kUserProfile,
                   .prompt = S::UserProfile,
                   .help = S::UserProfileHelp,
                   .flags = flag::Callback});
      Link(form::kMemoryInformation, S::MemoryInformation, 0);
      Link(form::kLighting, S::LightingMenu, 0);
      set_.CheckBox({.prompt = S::StartInBrisk,
                     .varStore = kSetup,
                     .offset = board_setup::kStartInBrisk,
                     .standardDefault = true,
                     .manufacturingDefault = true});
      set_.CheckBox({.prompt = S::NoPageSlide, .varStore = kSetup, .offset = board_setup::kNoPageSlide});
      // The default is a named constant that has to equal one of the values 0 to 3, or Options
      // marks none.
      set_.OneOf({.prompt = S::TuningProfile,
                  .varStore = kSetup,
                  .offset = board_setup::kTuningProfile,
                  .options = Options({{S::PowerSaving, 0}, {S::Normal, 1}, {S::Optimal, 2}, {S::Customized, 3}},
                                     board_setup::kTuningNormal)});
    });

    set_.Form({.id = form::kMemoryInformation, .title = S::MemoryInformation}, [&] {
      // Each slot is paired with a string id, so what a row shows depends on the strings alone and
      // not on a question or a variable.
      const std::pair<StringId, StringId> slots[] = {
          {S::SlotA1, S::SlotEmpty}, {S::SlotA2, S::SlotModule}, {S::SlotB1, S::SlotEmpty}, {S::SlotB2, S::SlotModule}};
      for (const auto& [slot, value] : slots) set_.Text({.prompt = slot, .text = value});
    });

    set_.Form({.id = form::kLighting, .title = S::LightingMenu}, [&] {
      // The question number serves twice: the driver is called with it when the box changes, and
      // the condition below greys the other lighting rows while the box is clear.
      set_.CheckBox({.question = question::kLightingOn,
                     .prompt = S::LightingOn,
                     .flags = flag::Callback,
                     .varStore = kLed,
                     .offset = setup_led::kLightingOn,
                     .standardDefault = true,
                     .manufacturingDefault = true});
      set_.GrayOutIf(Question(question::kLightingOn) == 0, [&] {
        set_.OneOf({.prompt = S::LightingEffect,
                    .varStore = kLed,
                    .offset = setup_led::kEffect,
                    .options = Options({{S::Static, 0}, {S::Breathing, 1}, {S::ColourCycle, 2}}, 0)});
        set_.Numeric({.prompt = S::LightingBrightness,
                      .varStore = kLed,
                      .offset = setup_led::kBrightness,
                      .minimum = 0,
                      .maximum = 100,
                      .step = 10,
                      .defaults = {{.value = 80}, {.store = kManufacturingStore, .value = 80}}});
        // The colour needs 24 bits, and IFR numbers come in 1, 2, 4 or 8 bytes, hence the size of
        // 4. The maximum keeps the top byte zero.
        set_.Numeric({.prompt = S::LightingColour,
                      .varStore = kLed,
                      .offset = setup_led::kColour,
                      .size = 4,
                      .display = NumericDisplay::Hex,
                      .maximum = 0xFFFFFF,
                      .defaults = {{.value = 0x1CECFE}, {.store = kManufacturingStore, .value = 0x1CECFE}}});
      });
    });
  }

  // A row that runs one of the setup's exit actions.
  void ExitAction(uint16_t code, StringId prompt, StringId help) {
    // The action's code stands where other templates have kTemplate, so the flash row's condition
    // compares the exit action question with 0x27. The link names no form, which leaves the code
    // as the only thing that identifies the action.
    set_.SuppressIf(hii::EqIdVal(counter::kExitAction, code), [&] { set_.Ref({.prompt = prompt, .help = help}); });
  }

  void ExitForm() {
    set_.Form({.id = form::kExit, .title = S::ExitTab}, [&] {
      // The rows are written in the order wanted on the page, which has nothing to do with the
      // codes: 9 comes first, then 1, then 3.
      ExitAction(exit_action::kSaveAndReset, S::SaveAndReset, 0);
      ExitAction(exit_action::kSaveAndExit, S::SaveAndExit, 0);
      ExitAction(exit_action::kSaveValues, S::SaveValues, 0);
      ExitAction(exit_action::kExitWithoutSaving, S::ExitWithoutSaving, 0);
      ExitAction(exit_action::kResetWithoutSaving, S::ResetWithoutSaving, 0);
      ExitAction(exit_action::kPreviousValues, S::PreviousValues, 0);
      ExitAction(exit_action::kOptimizedDefaults, S::OptimizedDefaults, 0);
      ExitAction(exit_action::kSaveUserDefaults, S::SaveUserDefaults, 0);
      ExitAction(exit_action::kRestoreUserDefaults, S::RestoreUserDefaults, 0);
    });
  }

  // The counters that the templates test, on a form that the setup never shows.
  void ListsForm() {
    set_.Form({.id = form::kLists, .title = S::FormSetTitle}, [&] {
      set_.SuppressIf(Expr::True(), [&] {
        // EqIdVal names a question and not a variable, so each variable that a template tests
        // needs a question here. A new list takes a number in counter, a store declared in Stores
        // and a line in this form; without that line its condition names a question that does not
        // exist.
        Counter(counter::kBootOptions, kBootOptionCount);
        Counter(counter::kBootEntries, kBootEntryCount);
        Counter(counter::kDriverOptions, kDriverOptionCount);
        Counter(counter::kLegacyDevices, kLegacyDeviceCount);
        Counter(counter::kLanguages, kLanguageCodes);
        // The disk record has no separate count variable: the counter reads its first word, and
        // the flags begin right after it at offset 2.
        Counter(counter::kDisks, kDiskState);
        Counter(counter::kOutsideFormSets, kOutsideFormSets);
        Counter(counter::kHealthControllers, kHealthControllerCount);
        Counter(counter::kExitAction, kExitActions);
      });
    });
  }

  void Counter(uint16_t id, Store store) {
    // Reads the first two bytes of the store as one number. The maximum has to stay at 65535,
    // because kTemplate is 0xFFFF and a lower limit would put that value outside the question's
    // range.
    set_.Numeric({.question = id,
                  .prompt = S::FormSetTitle,
                  .flags = flag::ReadOnly,
                  .varStore = store,
                  .offset = 0,
                  .size = sizeof(uint16_t),
                  .maximum = UINT16_MAX});
  }

  // Gathers what the methods write until Finish is called. The GUID given here names the form set;
  // the package list that carries it has another, kPackageListGuid.
  hii::FormSetBuilder set_{{.guid = kMainFormSetGuid, .title = S::FormSetTitle, .help = S::FormSetHelp}};
};

}  // namespace

// Gives the bare form package, without list header or strings. Each call builds from a new
// MainFormSet, so calls share no state.
Result<std::vector<uint8_t>> MainFormPackage() {
  MainFormSet set;
  return set.Build();
}

// Makes a new package list with the form package first and then the string packages of strings, in
// the order found. Packages of other kinds are left out. TRY returns early with the error when
// building the form or reading the list fails.
Result<std::vector<uint8_t>> MainFormSetPackageList(Bytes strings) {
  const std::vector<uint8_t> form = TRY(MainFormPackage());
  // Holds views and not copies: the first points into form and the others into strings. Both must
  // stay alive until hii::PackageList has built its result.
  std::vector<Bytes> packages = {form};
  // The string packages of the list that the image carries, as they stand.
  ByteReader list(strings);
  // The incoming list's own header is passed over, as the result is made under kPackageListGuid.
  TRY(list.Skip(hii::kPackageListHeaderSize));
  // Fewer bytes than a package header cannot begin another package, so the walk also ends when the
  // list has no End package.
  while (list.Remaining() >= hii::kPackageHeaderSize) {
    // Taken before the header is read, so that it marks the first byte of the package. After the
    // 20-byte list header the first package is at 20; if it is 100 bytes long, U32 moves the
    // reader to 24, the Skip at the bottom adds 96, and the next round starts at 120.
    const size_t at = strings.size() - list.Remaining();
    const uint32_t word = TRY(list.U32());
    const HiiPackageHeader header{word};
    // The End package is only a terminator and is not gathered with the others.
    if (header.type() == HiiPackageType::End) break;
    // The length includes the header. A smaller value would make the subtraction in the Skip below
    // wrap round, and one that runs past the end would take subspan outside strings. A length
    // equal to the header size passes, as an empty package.
    if (header.length() < hii::kPackageHeaderSize || at + header.length() > strings.size()) return EFI_VOLUME_CORRUPTED;
    if (header.type() == HiiPackageType::Strings) packages.push_back(strings.subspan(at, header.length()));
    // The reader already stands behind the header, so only the rest is skipped. This is needed for
    // the kept packages too, because subspan does not move the reader.
    TRY(list.Skip(header.length() - hii::kPackageHeaderSize));
  }
  return hii::PackageList(kPackageListGuid, packages);
}

}  // namespace board_forms
