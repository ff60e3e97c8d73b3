#include "tools/setup_data/setup_data_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace setup_data {
namespace {

std::string FileText(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

constexpr std::string_view kMinimal = R"(
guid Engine = F72F4D95-DF24-4B05-BC03-24DC9936362C
engine-form-set Engine
form-set Engine class=0 subclass=0
variable 0 Setup EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9 size=462
page 0 form-set=0 form=0
  blank
  control compiled-submenu destination=0
)";

TEST(SetupDataSource, ReadsTheRecordsOfEachKind) {
  const SourceResult result = SetupDataSourceParse(std::string(kMinimal) + R"(
variables 1-2 reserved
variable 3 KYRLYNSetup C811FA38-42C8-4579-A9BB-60E94EDDFB34 size=81 attributes=3 flags=efi,never-written
special C5B92543-44AC-4924-A770-1738FC7B4EC0 action=1 flags=runs-action,boot-paths text="\A.EFI|\B.EFI"
form-set 7B59104A-C00D-4158-87FF-F04D6396A915 class=1 subclass=0 package-length=0x40
page 1 form-set=1 form=10004 title=7 flags=off-top-level
  control one-of variable=3 question=0x20 prompt=5 width=2 standard=0100 flags=callback
)");
  ASSERT_TRUE(result.errors.empty()) << result.errors[0].line << ": " << result.errors[0].message;
  const CompiledSetupData& data = result.data;
  ASSERT_EQ(data.variables.size(), 4u);
  EXPECT_TRUE(data.variables[1].flags.cacheOnly && data.variables[1].name.empty());
  EXPECT_EQ(data.variables[3].name, u"KYRLYNSetup");
  EXPECT_EQ(data.variables[3].attributes, 3u);
  EXPECT_TRUE(data.variables[3].flags.efiVarStore && data.variables[3].flags.neverWritten);
  ASSERT_EQ(data.specialRecords.size(), 1u);
  EXPECT_EQ(data.specialRecords[0].text, u"\\A.EFI|\\B.EFI");
  EXPECT_EQ(data.specialRecords[0].flags, special_record::kRunsAction | special_record::kBootListedPaths);
  EXPECT_EQ(data.packageLengths, std::vector<uint32_t>{0x40});
  ASSERT_EQ(data.pages.size(), 2u);
  EXPECT_EQ(data.pages[0].controls, (std::vector<ControlIndex>{0, 0}));
  EXPECT_TRUE(data.pages[1].flags.offTopLevel);
  ASSERT_EQ(data.controls.size(), 2u);
  EXPECT_EQ(data.controls[1].type, ControlType::PopupSel);
  EXPECT_EQ(data.controls[1].page, 1);
  EXPECT_EQ(data.controls[1].standardDefault, (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(data.controls[1].manufacturingDefault, (std::vector<uint8_t>{0, 0}));
  EXPECT_TRUE(data.controls[1].flags.callback);
}

TEST(SetupDataSource, ReportsEachMistakeWithItsLine) {
  const struct {
    std::string_view line;
    std::string_view message;
  } cases[] = {
      {"variable 5 Late EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9", "variable 5 where 1 comes next"},
      {"variable 1 Bad NotAGuid", "not a GUID or a GUID's name: NotAGuid"},
      {"variable 1 X EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9 colour=3", "unknown field colour"},
      {"special C5B92543-44AC-4924-A770-1738FC7B4EC0", "missing field action"},
      {"form-set 7B59104A-C00D-4158-87FF-F04D6396A915 class=1 subclass=0", "missing field package-length"},
      {"page 1 form-set=9 form=1", "page 1 names form set 9"},
      {"  control slider", "unknown control type slider"},
      {"  control text width=2 standard=01", "standard does not have the control's width"},
      {"variable 1 X EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9 size=70000", "not a number of its width: size=70000"},
      {"wibble", "unknown record wibble"},
  };
  for (const auto& mistake : cases) {
    const SourceResult result = SetupDataSourceParse(std::string(kMinimal) + std::string(mistake.line) + "\n");
    ASSERT_EQ(result.errors.size(), 1u) << mistake.line;
    EXPECT_EQ(result.errors[0].message, mistake.message);
    EXPECT_EQ(result.errors[0].line, 9u) << mistake.line;
  }
}

// The source that ships: the fixed engine variables where the engine looks for them, and what the boot flow opens.
TEST(SetupDataSource, TheShippedSourceHoldsTheFixedEngineTables) {
  const SourceResult result = SetupDataSourceParse(FileText(ENGINE_SETUP_DATA_SOURCE));
  ASSERT_TRUE(result.errors.empty()) << result.errors[0].line << ": " << result.errors[0].message;
  const CompiledSetupData& data = result.data;

  ASSERT_GE(data.variables.size(), 55u);
  const auto expectVariable = [&](VariableIndex index, StringView name, uint32_t attributes, uint16_t size) {
    EXPECT_EQ(data.variables[index].name, name) << index;
    EXPECT_EQ(data.variables[index].attributes, attributes) << index;
    EXPECT_EQ(data.variables[index].size, size) << index;
  };
  expectVariable(engine_variable::kLanguage, u"PlatformLang", 7, 16);
  expectVariable(engine_variable::kHotKeyWait, u"Timeout", 7, 2);
  expectVariable(engine_variable::kUserDefaults, u"UserDefaults", 3, 0);
  expectVariable(engine_variable::kPasswords, u"KYRLYNSetup", 3, 81);
  expectVariable(engine_variable::kHddSecurity, u"IDESecDev", 2, 146);
  expectVariable(engine_variable::kBootOrder, u"BootOrder", 7, 0);
  expectVariable(engine_variable::kLegacyDevOrder, u"LegacyDevOrder", 7, 0);
  expectVariable(engine_variable::kDynamicPageCount, u"DynamicPageCount", 2, 8);
  expectVariable(engine_variable::kDriverOrder, u"DriverOrder", 7, 0);
  EXPECT_TRUE(data.variables[engine_variable::kDynamicPageCount].flags.efiVarStore);

  // The boot-flow table opens form 10004 of a class-1 form set before anything is parsed.
  bool found = false;
  for (const Page& page : data.pages) {
    found |=
        page.form == 10004 && data.formSets[page.formSet].classId == 1 && data.formSets[page.formSet].subclass == 0;
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(data.pages[0].index, kRootPage);
  EXPECT_EQ(data.formSets[0].guid, data.engineFormSet);

  // The compiled blob that the build made is this source.
  const std::string blob = FileText(ENGINE_SETUP_DATA_FILE);
  const Result<std::vector<uint8_t>> expected = CompiledSetupDataBuild(data);
  ASSERT_TRUE(expected);
  EXPECT_TRUE(BytesEqual(BytesOfElements(blob), *expected));
}

}  // namespace
}  // namespace setup_data
