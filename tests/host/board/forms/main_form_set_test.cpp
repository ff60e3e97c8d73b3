// The board's main form set as the setup engine reads it: built with its nine string packages, parsed against the
// engine's shipped setup data, every form is a page, every store lands on the variable that the engine and the
// pages expect, and every template's condition tests a variable that counts its list.
#include "board/forms/main_form_set.h"

#include <algorithm>
#include <set>

#include "board/forms/board_strings.h"
#include "board/seeds/board_defaults.h"
#include "forms/compiled_setup_data.h"
#include "forms/config/ifr_fields.h"
#include "forms/parser/ifr_accessors.h"
#include "protocols/board_stores.h"
#include "tests/host/forms/expressions/expression_rig.h"
#include "tests/host/forms/parser/parser_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hii/host_hii.h"
#include "uefi/hii_string.h"

namespace {

using parser_fixture::ParserTest;
namespace form = board_forms::form;

constexpr FormId kEveryForm[] = {form::kRoot,
                                 form::kPinboard,
                                 form::kMain,
                                 form::kLists,
                                 form::kTuning,
                                 form::kAdvanced,
                                 form::kCpuConfiguration,
                                 form::kOnboardDevices,
                                 form::kMonitor,
                                 form::kStorage,
                                 form::kBoot,
                                 form::kNetworkStack,
                                 form::kTools,
                                 form::kExit,
                                 form::kSecureBoot,
                                 form::kPowerManagement,
                                 form::kUsb,
                                 form::kDriverHealth,
                                 form::kHealthControllers,
                                 form::kDiskSecurity,
                                 form::kDiskPasswords,
                                 form::kSecurity,
                                 form::kPrecisionBoost,
                                 form::kLighting,
                                 form::kMemoryInformation,
                                 form::kFanControl,
                                 form::kCompatibility,
                                 form::kLegacyDevices,
                                 form::kDramTimings};

class MainFormSetTest : public ParserTest {
 protected:
  MainFormSetTest() {
    const auto compiled = CompiledSetupDataParse(FileBytes(ENGINE_SETUP_DATA_FILE));
    EXPECT_TRUE(compiled);
    if (compiled) SetupDataFixup(*compiled, data);
    strings_ = FileBytes(BOARD_FORM_STRINGS);
  }

  HiiHandle PublishAndParse() {
    const auto list = board_forms::MainFormSetPackageList(strings_);
    EXPECT_TRUE(list);
    if (!list) return nullptr;
    HiiHandle handle = nullptr;
    EXPECT_EQ(db->NewPackageList(db, reinterpret_cast<const HiiPackageListHeader*>(list->data()), nullptr, &handle),
              EFI_SUCCESS);
    EXPECT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
    return handle;
  }

  // The controls of the list whose question has this id.
  const Control* Question(HiiHandle list, QuestionId id) const {
    for (const Control& control : data.controls)
      if (control.hii == list && control.question == id) return &control;
    return nullptr;
  }

  std::vector<uint8_t> strings_;
};

TEST_F(MainFormSetTest, EveryFormIsAPageAndTheTabsHangFromTheRoot) {
  const HiiHandle list = PublishAndParse();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(box.messages.empty());
  std::set<FormId> pages;
  const Page* root = nullptr;
  for (const Page& page : data.pages) {
    if (page.hii != list) continue;
    pages.insert(page.form);
    if (page.form == form::kRoot) root = &page;
    EXPECT_FALSE(page.controls.empty()) << "form " << page.form << " has no control";
  }
  EXPECT_EQ(pages, std::set<FormId>(std::begin(kEveryForm), std::end(kEveryForm)));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->controls.size(), std::size(board_forms::kTabs)) << "one link a tab";
}

TEST_F(MainFormSetTest, StoresLandOnTheVariablesThatTheEngineAndThePagesName) {
  const HiiHandle list = PublishAndParse();
  ASSERT_NE(list, nullptr);
  struct Case {
    QuestionId question;
    VariableIndex variable;
    const char16_t* name;
  };
  // The Tuning page's rails, the boot page's fast boot and logo, the language and the passwords.
  constexpr VariableIndex kPlatformSetup = 0;
  for (const Case& c : {Case{1881, kPlatformSetup, u"Setup"}, Case{38, kPlatformSetup, u"Setup"},
                        Case{2485, engine_variable::kPasswords, u"KYRLYNSetup"}}) {
    const Control* control = Question(list, c.question);
    ASSERT_NE(control, nullptr) << c.question;
    EXPECT_EQ(control->variable, c.variable) << c.question;
    EXPECT_EQ(data.variables[control->variable].name, c.name);
  }
  // The fan, lighting and overclock stores are variables of their own, as the pages look them up by name.
  for (const Variable& store : {kVentraVariable, kVentraConfigVariable, kSetupLedDataVariable, kOcmrSettingsVariable}) {
    const auto found = std::find_if(data.variables.begin(), data.variables.end(), [&](const VariableRecord& record) {
      return record.name == store.name && record.vendor == store.vendor;
    });
    EXPECT_NE(found, data.variables.end()) << String(store.name).size();
  }
}

// A new machine's Setup variable and the default store hold what the forms give as their standard values.
TEST_F(MainFormSetTest, TheBoardsSetupDefaultIsTheFormsStandardValues) {
  const HiiHandle list = PublishAndParse();
  ASSERT_NE(list, nullptr);
  const auto seeded = BoardPlatformSetupDefault();
  size_t compared = 0;
  for (const Control& control : data.controls) {
    if (control.hii != list || control.variable != 0 || control.type == ControlType::String) continue;
    if (control.standardDefault.empty() || control.op.bytes.empty()) continue;
    const uint16_t offset = ReadAt<uint16_t>(control.op.bytes, ifr_field::kVarStoreInfoAt).ValueOr(UINT16_MAX);
    ASSERT_LE(offset + control.standardDefault.size(), seeded.size()) << control.question;
    EXPECT_TRUE(std::equal(control.standardDefault.begin(), control.standardDefault.end(), seeded.begin() + offset))
        << "question " << control.question << " at " << offset;
    ++compared;
  }
  EXPECT_GT(compared, 30u);
}

TEST_F(MainFormSetTest, EveryTemplateTestsAVariableThatCountsItsList) {
  const HiiHandle list = PublishAndParse();
  ASSERT_NE(list, nullptr);
  // The counters' questions, by the engine variable that each must land on.
  struct Case {
    QuestionId counter;
    VariableIndex variable;
  };
  constexpr VariableIndex kBootOptionCount = 11, kBootEntryCount = 12, kLegacyDeviceCount = 15, kDriverOptionCount = 22,
                          kDynamicPageCount = 18, kDiskState = engine_variable::kHddSecurity;
  for (const Case& c : {Case{0x2F01, kBootOptionCount}, Case{0x2F02, kBootEntryCount}, Case{0x2F03, kDriverOptionCount},
                        Case{0x2F04, kLegacyDeviceCount}, Case{0x2F06, kDiskState}, Case{0x2F07, kDynamicPageCount}}) {
    const Control* control = Question(list, c.counter);
    ASSERT_NE(control, nullptr) << c.counter;
    EXPECT_EQ(control->variable, c.variable) << c.counter;
  }
  // Every counter's and every action list's variable is named by a special record, which makes its rows a list.
  for (QuestionId counter = 0x2F01; counter <= 0x2F09; ++counter) {
    const Control* control = Question(list, counter);
    ASSERT_NE(control, nullptr) << counter;
    const Guid& vendor = data.variables[control->variable].vendor;
    EXPECT_NE(std::find(data.variableGuids.begin(), data.variableGuids.end(), vendor), data.variableGuids.end())
        << "counter " << counter;
  }
}

TEST_F(MainFormSetTest, TheFixedPromptsReadAsThePinboardExpectsInEveryLanguage) {
  const HiiHandle list = PublishAndParse();
  ASSERT_NE(list, nullptr);
  // The firmware's own database answers for the strings.
  const auto packages = board_forms::MainFormSetPackageList(strings_);
  ASSERT_TRUE(packages);
  HiiDatabaseProtocol* firmwareDb = HostHii::Of(firmware).database().protocol();
  HiiHandle published = nullptr;
  ASSERT_EQ(firmwareDb->NewPackageList(firmwareDb, reinterpret_cast<const HiiPackageListHeader*>(packages->data()),
                                       nullptr, &published),
            EFI_SUCCESS);
  auto* strings = LocateProtocol<HiiStringProtocol>();
  ASSERT_NE(strings, nullptr);
  // Prompts that the Pinboard's default list names by id, with the forms they must stand on.
  const std::pair<StringId, FormId> pinned[] = {
      {2026, form::kTuning},        {2072, form::kTuning},  {1881, form::kTuning},      {1989, form::kTuning},
      {195, form::kPrecisionBoost}, {537, form::kAdvanced}, {3091, form::kAdvanced},    {38, form::kBoot},
      {2485, form::kBoot},          {1250, form::kBoot},    {36, form::kCompatibility}, {1809, form::kCompatibility}};
  for (const auto& [prompt, onForm] : pinned) {
    const auto found = std::find_if(data.controls.begin(), data.controls.end(), [&](const Control& control) {
      return control.hii == list && control.prompt == prompt;
    });
    ASSERT_NE(found, data.controls.end()) << prompt;
    EXPECT_EQ(data.pages[found->page].form, onForm) << prompt;
    for (const char* language : {"en-US", "fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR"}) {
      char16_t text[128] = {};
      size_t size = sizeof(text);
      ASSERT_EQ(strings->GetString(strings, language, published, prompt, text, &size, nullptr), EFI_SUCCESS)
          << language << " " << prompt;
      EXPECT_NE(text[0], u'\0');
    }
  }
  EXPECT_EQ(BoardStr::CoreVoltage, 1881) << "the voltage indicators find the rail by the prompt's question";
}

// The rows of the Exit and Tools tabs run the setup's actions: each row's condition names its action code through a
// variable that a special record lists, so the engine finds the code and the record.
TEST_F(MainFormSetTest, EveryActionRowGivesItsActionCode) {
  const HiiHandle list = PublishAndParse();
  ASSERT_NE(list, nullptr);
  expression_rig::Rig rig(data);
  // The action codes of the rows of each tab, in their order.
  const std::pair<FormId, std::vector<uint16_t>> tabs[] = {{form::kTools, {0x27}},
                                                           {form::kExit, {9, 1, 3, 2, 10, 4, 5, 6, 7}}};
  for (const auto& [formId, codes] : tabs) {
    std::vector<uint16_t> found;
    for (const Page& page : data.pages) {
      if (page.hii != list || page.form != formId) continue;
      for (const ControlIndex index : page.controls) {
        const Control& control = data.controls[index];
        if (control.type != ControlType::Submenu || !control.condition) continue;
        size_t record = SIZE_MAX;
        const uint16_t code = rig.conditions.CondGetCompareValue(control, &record);
        EXPECT_NE(code, ControlConditions::kNoCompareValue) << "form " << formId;
        ASSERT_LT(record, data.variableGuids.size());
        found.push_back(code);
      }
    }
    EXPECT_EQ(found, codes) << "form " << formId;
  }
}

}  // namespace

// The engine keeps the language question's value as a position of two bytes, and its list of every language replaces
// the row's options only where each option holds such a position: a narrower row keeps its one English option, and
// showing it writes English back over any language picked.
TEST_F(MainFormSetTest, TheLanguageRowHoldsALanguagePositionOfTheEnginesWidth) {
  const HiiHandle list = PublishAndParse();
  ASSERT_NE(list, nullptr);
  const auto language = std::ranges::find_if(data.controls, [&](const Control& control) {
    return control.hii == list && control.variable == engine_variable::kLanguage;
  });
  ASSERT_NE(language, data.controls.end());
  EXPECT_EQ(IfrGetValueWidth(language->op.bytes), sizeof(uint16_t));
}
