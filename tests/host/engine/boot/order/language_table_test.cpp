/*
 * Builds the language table from variables in host firmware and a string package in English and
 * French. The codes come from PlatformLangCodes, else from PlatformLang, else en-US alone, and the
 * package supplies each language's own name. Most tests write the variables first and then build
 * explicitly; the last one lets the first query trigger the build.
 */
#include "engine/boot/order/language_table.h"

#include <gtest/gtest.h>

#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/support/hii/host_hii.h"
#include "uefi/variable.h"

namespace {

// The engine's package with its first string, the language's own name, in two languages.
class LanguageTableTest : public testing::Test {
 protected:
  LanguageTableTest() {
    HiiServicesFind(services_);
    const std::vector<uint8_t> list = hii_fixture::PackageList(
        hii_fixture::kListGuid, {hii_fixture::StringsPackage("en-US", hii_fixture::StringBlocks({u"English"})),
                                 hii_fixture::StringsPackage("fr-FR", hii_fixture::StringBlocks({u"Français"}))});
    EXPECT_EQ(services_.database->NewPackageList(services_.database, hii_fixture::AsList(list), nullptr, &handle_),
              EFI_SUCCESS);
  }
  // Writes just the characters of the view; a terminator is stored only if the view includes one.
  void Global(StringView name, std::string_view value) {
    ASSERT_EQ(Variable(name.data(), kGlobalVariableGuid).Write(kVariableNvBootRuntime, BytesOfElements(value)),
              EFI_SUCCESS);
  }
  std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    for (const LanguageRecord& record : table_.Languages()) codes.push_back(record.code);
    return codes;
  }

  HostFirmware firmware_;
  HiiServices services_;
  HiiHandle handle_ = nullptr;
  EngineStrings strings_{services_, handle_};
  LanguageTable table_{strings_, handle_};
};

TEST_F(LanguageTableTest, FollowsPlatformLangCodesWithEachNameInItsLanguage) {
  // The 12 characters are the 11 of the list and its terminator, which must not end up in the last
  // code.
  Global(u"PlatformLangCodes", std::string_view("en-US;fr-FR\0", 12));
  table_.LanguageTableBuild();
  ASSERT_EQ(Codes(), (std::vector<std::string>{"en-US", "fr-FR"}));
  const LanguageRecord& french = table_.Languages()[1];
  EXPECT_EQ(french.code16, u"fr-FR");
  EXPECT_EQ(french.name, u"Français");
  ASSERT_NE(french.token, 0);
  // The name stands in every language of the engine's package under its token.
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(handle_, french.token, "en-US"), u"Français");
  EXPECT_EQ(table_.LanguageCode(1), "fr-FR");
  // An index past the last language gives an empty code.
  EXPECT_EQ(table_.LanguageCode(2), "");
}

TEST_F(LanguageTableTest, WhereTheCodesComeFrom) {
  struct Case {
    const char* what;
    std::string codes;  // empty: no PlatformLangCodes
    std::string lang;   // empty: no PlatformLang
    std::vector<std::string> expected;
  };
  // The package has no ja-JP strings, yet the first case expects that code: a language counts even
  // without a name of its own.
  const Case cases[] = {
      {"a last code without a separator counts", "en-US;fr-FR;ja-JP", "", {"en-US", "fr-FR", "ja-JP"}},
      {"empty items are no languages", ";en-US;;fr-FR;", "", {"en-US", "fr-FR"}},
      {"without the list, PlatformLang alone", "", "fr-FR", {"fr-FR"}},
      {"without either, English", "", "", {"en-US"}},
  };
  for (const Case& c : cases) {
    // Both variables go first, or a case would see what the one before it wrote.
    Variable(u"PlatformLangCodes", kGlobalVariableGuid).Delete();
    Variable(u"PlatformLang", kGlobalVariableGuid).Delete();
    if (!c.codes.empty()) Global(u"PlatformLangCodes", c.codes);
    if (!c.lang.empty()) Global(u"PlatformLang", c.lang);
    // The same table is built again for each case, so a build must replace the records: after
    // three codes the next case expects two.
    table_.LanguageTableBuild();
    EXPECT_EQ(Codes(), c.expected) << c.what;
  }
  // The last case left en-US alone in the table, so its name is the package's English one.
  EXPECT_EQ(table_.Languages()[0].name, u"English");
}

TEST_F(LanguageTableTest, IsBuiltOnFirstUse) {
  Global(u"PlatformLangCodes", "fr-FR");
  EXPECT_FALSE(table_.built());
  // Asking for the count is what builds the table here.
  EXPECT_EQ(table_.LanguageCount(), 1u);
  EXPECT_TRUE(table_.built());
}

}  // namespace
